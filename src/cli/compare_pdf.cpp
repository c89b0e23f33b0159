#include "cli/compare_pdf.h"

#include <ostream>
#include <stdexcept>

#include "cli/command.h"
#include "core/format_settings.h"
#include "report/month_report.h"
#ifdef QUIRAL_HAVE_PDF_REPORT
#include "report/pdf_report.h"
#endif

namespace quiral::cli {

inline constexpr const char* kPdfUnavailable =
    "Relatório PDF indisponível: esta ferramenta foi compilada sem Qt (--pdf precisa da versão com janelas)";

ComparePdfOption::ComparePdfOption(const std::optional<std::string>& file) {
    if (!file) return;
    file_ = std::filesystem::path(std::u8string(file->begin(), file->end()));
#ifndef QUIRAL_HAVE_PDF_REPORT
    throw UsageError(kPdfUnavailable);
#endif
}

void ComparePdfOption::attach(HeadlessComparisonOptions& options) {
    if (!file_) return;
    options.completed = [this](const reconcile::Reconciliation& result, const std::string& companyName) {
#ifdef QUIRAL_HAVE_PDF_REPORT
        const FormatSettings fs = FormatSettings::brazilian();
        try {
            const report::MonthReport content =
                report::buildMonthReport(report::reportInputFor(result, companyName, report::nowText(fs)), fs);
            report::writeMonthReportPdf(content, *file_, fs);
        } catch (const std::exception& e) {
            error_ = e.what();
        }
#else
        (void)result;
        (void)companyName;
        error_ = kPdfUnavailable;
#endif
    };
}

int ComparePdfOption::finish(int status, std::ostream& err) const {
    if (!file_ || status != 0) return status;
    if (!error_.empty()) {
        err << error_ << "\n";
        return 1;
    }
    return status;
}

} // namespace quiral::cli
