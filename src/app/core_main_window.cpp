/*
 * Start-up helpers for the main window: today's local date, the previous calendar month, the saved
 * period from the settings file, an import flag and the company name.
 */
#include "app/core_main_window.h"

#include <ctime>
#include <stdexcept>

namespace quiral::app {

Date systemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon counts from 0, hence the two offsets.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Period previousMonth(const Date& today) {
    // January wraps to December of the year before, so a day in January of year Y gives 1 to 31
    // December of Y-1.
    if (today.month == 1) return {Date{today.year - 1, 12, 1}, Date{today.year - 1, 12, 31}};
    const int month = today.month - 1;
    // The end is the last day of that month as given by daysInMonth, so a leap-year February ends
    // on the 29th.
    return {Date{today.year, month, 1}, Date{today.year, month, daysInMonth(today.year, month)}};
}

void applySavedPeriod(Period& period, const IniFile& settings, const FormatSettings& fs) {
    auto apply = [&](const char* key, Date& target) {
        const std::string text = settings.readString("NFE", key);
        if (text.empty()) return;
        const auto date = parseShortDate(text, fs);
        if (!date) throw std::runtime_error("'" + text + "' não é uma data válida");
        target = *date;
    };
    apply("DATA_INI", period.start);
    apply("DATA_FIN", period.end);
}

bool readImportFlag(db::ErpSession& erp, std::string_view sigla) { return erp.importFlag(sigla); }

std::string companyName(db::ErpSession& erp) {
    try {
        const auto company = erp.company();
        return company ? company->name : std::string();
    } catch (...) {
        return {};
    }
}

} // namespace quiral::app
