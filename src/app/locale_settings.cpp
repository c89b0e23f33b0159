/*
 * Builds FormatSettings from a QLocale. It starts from the Brazilian defaults and replaces each
 * field only when the locale gives a usable value.
 */
#include "app/locale_settings.h"

namespace quiral::app {
namespace {

// Only a single ASCII character is taken; a multi-character or non-ASCII text keeps the fallback.
char singleChar(const QString& text, char fallback) {
    if (text.size() != 1 || text.at(0).unicode() > 0x7F) return fallback;
    return static_cast<char>(text.at(0).unicode());
}

} // namespace

FormatSettings formatSettingsFor(const QLocale& locale) {
    FormatSettings fs = FormatSettings::brazilian();
    // The C locale keeps the Brazilian settings unchanged.
    if (locale.language() == QLocale::C) return fs;

    fs.decimalSeparator = singleChar(locale.decimalPoint(), fs.decimalSeparator);
    const QString group = locale.groupSeparator();
    // Non-breaking or narrow spaces group digits in several locales; a plain blank stands in.
    fs.thousandSeparator = group.size() == 1 && group.at(0).isSpace() ? ' '
                                                                       : singleChar(group, fs.thousandSeparator);

    // Tokens of the short date format; the first other character is the separator.
    const QString qtFormat = locale.dateFormat(QLocale::ShortFormat);
    std::string tokens;
    char separator = 0;
    // Each pass consumes a run of equal characters; for example "dd/MM/yyyy" gives the tokens
    // dd/mm/yyyy and '/' as the separator.
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar ch = qtFormat.at(i);
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat.at(i + run) == ch) ++run;
        if (ch == QLatin1Char('d')) {
            // Runs of three or more d are day names and add no token.
            if (run <= 2) tokens += run == 1 ? "d" : "dd";
        } else if (ch == QLatin1Char('M')) {
            tokens += run == 1 ? "m" : "mm";
        } else if (ch == QLatin1Char('y')) {
            tokens += run <= 2 ? "yy" : "yyyy";
        } else if (ch == QLatin1Char('\'')) {
            // Quoted literal text: skipped.
        } else if (!ch.isLetter()) {
            if (!separator && ch.unicode() < 0x80 && ch != QLatin1Char(' ')) separator = static_cast<char>(ch.unicode());
            // A non-letter ends a token with a single '/'; it never adds a leading or doubled '/',
            // and the real separator is kept apart in separator.
            if (!tokens.empty() && tokens.back() != '/') tokens += '/';
        }
        i += run;
    }
    while (!tokens.empty() && tokens.back() == '/') tokens.pop_back();
    const bool hasDay = tokens.find('d') != std::string::npos;
    const bool hasMonth = tokens.find('m') != std::string::npos;
    const bool hasYear = tokens.find('y') != std::string::npos;
    // The tokens replace the defaults only when day, month, year and a separator were all found; a
    // format whose only separators are blanks keeps the Brazilian format.
    if (hasDay && hasMonth && hasYear && separator) {
        fs.shortDateFormat = tokens;
        fs.dateSeparator = separator;
    }
    return fs;
}

} // namespace quiral::app
