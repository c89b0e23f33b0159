#pragma once

// Small pieces for writing the generated NF-e, NFC-e and event files.

#include <initializer_list>
#include <string>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral::datagen {

// Text with the XML special characters escaped.
std::string escaped(const std::string& text);
// <name>escaped value</name>
std::string tag(const char* name, const std::string& value);
// The amount with `decimals` places and '.' as decimal point, as the layout writes it.
std::string amount(Money value, int decimals = 2);
// The date-time in ISO form with the Brasília offset.
std::string stamp(const DateTime& value);

// One record of the NF-e TXT layout appended to `out`: the fields joined by '|', then the
// closing '|' and a line break.
void appendTxtRecord(std::string& out, std::initializer_list<std::string> fields);

// An XML text built element by element.
class XmlText {
public:
    XmlText& tag(const char* name, const std::string& value);
    XmlText& open(const std::string& nameAndAttributes);
    XmlText& close(const char* name);
    XmlText& raw(const std::string& text);
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

} // namespace quiral::datagen
