/*
 * Builds the text pieces of the generated documents: escaped XML elements, amounts with a '.'
 * decimal point, timestamps with a fixed offset, and '|'-separated TXT records. XmlText appends
 * the same pieces to one string that take hands over, so a document is written by chaining tag,
 * open, close and raw in document order.
 */
#include "datagen/xml_text.h"

#include "core/format_settings.h"

namespace quiral::datagen {
namespace {

const FormatSettings& dotSettings() {
    // Built once on the first call and shared by every later amount call, so amounts always use
    // '.' whatever the program's own format settings are.
    static const FormatSettings fs = [] {
        FormatSettings s;
        s.decimalSeparator = '.';
        s.thousandSeparator = ',';
        return s;
    }();
    return fs;
}

} // namespace

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string tag(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + escaped(value) + "</" + name + ">";
}

std::string amount(Money value, int decimals) { return formatFixed(value, decimals, dotSettings()); }

// The offset is fixed text that is added to every value, not worked out from it.
std::string stamp(const DateTime& value) { return value.toIsoString() + "-03:00"; }

XmlText& XmlText::tag(const char* name, const std::string& value) {
    text_ += datagen::tag(name, value);
    return *this;
}

XmlText& XmlText::open(const std::string& nameAndAttributes) {
    // The caller writes the name and any attributes; this text is not escaped, and nothing checks
    // that close later gets the same name.
    text_ += '<' + nameAndAttributes + '>';
    return *this;
}

XmlText& XmlText::close(const char* name) {
    text_ += "</";
    text_ += name;
    text_ += '>';
    return *this;
}

XmlText& XmlText::raw(const std::string& text) {
    text_ += text;
    return *this;
}

// The fields are written as given, without escaping. For example, {"C", "1"} gives "C|1|\n", and
// an empty list gives "|\n".
void appendTxtRecord(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) out += '|';
        out += field;
        first = false;
    }
    out += "|\n";
}

} // namespace quiral::datagen
