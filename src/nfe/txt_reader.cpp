/*
 * Turns the lines of an NF-e TXT file into NFe documents. Bytes, a file or text become lines, and
 * read() checks the header and the version in the second line. It then prefixes each line with
 * "§", appends "|" and hands every line after the header to readRecord. readRecord splits the line
 * into views held in fields_, chooses the layout record to look fields up in, and calls the
 * record's registered reader. That reader pulls values through the read* methods, which map a tag
 * to a field index through the layout of the current document's version.
 */
#include "nfe/txt_reader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "core/text_helpers.h"
#include "nfe/NFe.h"
#include "nfe/document_list.h"
#include "nfe/file_bytes.h"
#include "nfe/txt_reading_context.h"
#include "nfe/txt_records.h"
#include "nfe/txt_reform_form.h"
#include "nfe/txt_text.h"
#include "nfe/txt_values.h"

namespace quiral::nfe {
namespace {

// Marks the start of a prepared line. fields_[0] of a prepared line begins with it, so rawValue
// can tell a layout miss (position 0) from a real field.
constexpr std::string_view kLineStart = "§";

// The number of notes the header line announces ("NOTAFISCAL|2"); 0 when it gives none.
int announcedDocuments(std::string_view header) {
    // "NOTAFISCAL|2" gives "2" and so 2, and "NOTAFISCAL|3|x" gives 3. No bar, or a count that
    // does not parse, gives 0.
    std::size_t barra = header.find('|');
    if (barra == std::string_view::npos) return 0;
    std::string_view rest = header.substr(barra + 1);
    rest = trimText(rest.substr(0, rest.find('|')));
    return txt::parseInteger(rest).value_or(0);
}

std::out_of_range indexError(long long index) {
    return std::out_of_range("Índice de lista fora dos limites (" + std::to_string(index) + ")");
}

} // namespace

TxtReader::TxtReader(NFe& NFe) : document_(&NFe) {}

// Continues in the list's last document, adding one if the list is empty. nextDocument_ appends a
// fresh document for each further A record.
TxtReader::TxtReader(DocumentList& documents)
    : document_(documents.count() == 0 ? &documents.add().document : &documents.at(documents.count() - 1).document),
      nextDocument_([&documents]() -> NFe& { return documents.add().document; }) {}

bool TxtReader::loadFile(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing, so it yields
    // false.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    loadBytes(readFileBytes(path));
    return true;
}

void TxtReader::loadBytes(std::string_view Bytes) {
    if (!txt::hasTxtHeader(Bytes)) {
        // Without the TXT header nothing is kept, so a following read() returns false.
        lines_.clear();
        return;
    }
    loadText(txt::decodeFileText(Bytes));
}

void TxtReader::loadText(std::string_view text) { lines_ = txt::splitLines(text); }

void TxtReader::selectLayout(std::string_view version) {
    layoutLines_.clear();
    for (const std::string& line : txtLayout(version)) layoutLines_.push_back(prepareLayoutLine(line));
    // Built after layoutLines_ is complete. An unknown version leaves the layout empty, so every
    // position is 0 and every field reads as empty.
    layoutIndex_ = TxtLayoutIndex(layoutLines_);
}

// Characters 3 to 6 of the A record are the version, everything from the 8th the Id.
void TxtReader::startDocument(std::string_view lineA, bool newDocument) {
    // "A|4.00|NFe35..." gives version "4.00" and Id "NFe35...". The min() keeps short lines from
    // throwing in substr.
    std::string version(lineA.substr(std::min<std::size_t>(2, lineA.size()), 4));
    if (newDocument) {
        // Only A records after the first are checked here. The first one's version is checked by
        // read() before this call.
        if (!isKnownTxtLayoutVersion(version))
            throw std::runtime_error("Versão do layout TXT não suportada: " + version);
        document_ = &nextDocument_();
    }
    selectLayout(version);
    document_->infNFe.Id = std::string(lineA.substr(std::min<std::size_t>(7, lineA.size())));
    double number = 0;
    // "4.00" parses to 4.0. If the text does not parse, number stays 0 and the version counts as
    // older than 4.
    std::from_chars(version.data(), version.data() + version.size(), number);
    version_ = number;
    document_->infNFe.versao = number;
}

bool TxtReader::read() {
    if (lines_.empty()) return false;
    const std::string& header = lines_[0];
    if (!header.starts_with("NOTAFISCAL") && !header.starts_with("NOTA FISCAL") &&
        header.find("NOTAFISCAL|") == std::string::npos)
        return false;
    // A header with no A line after it reports the missing second line as index 1.
    if (lines_.size() < 2) throw indexError(1);
    const std::string version = lines_[1].substr(std::min<std::size_t>(2, lines_[1].size()), 4);
    // An unsupported version in the A line makes read() return false rather than throw.
    if (std::string_view("|1.10|2.00|3.10|4.00|").find("|" + version + "|") == std::string_view::npos) return false;

    // Splitting into several documents needs a list to append to and a header announcing more than
    // one note.
    const bool severalDocuments = nextDocument_ && announcedDocuments(header) > 1;
    // Called on the unprepared line, since the prefix and final bar are only added below.
    startDocument(lines_[1], false);
    // "A|4.00|NFe1" becomes "§A|4.00|NFe1|". The header is prepared too but never read as a
    // record.
    for (std::string& line : lines_) line = std::string(kLineStart) + line + "|";

    for (std::size_t i = 1; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (severalDocuments && i > 1 && upperAscii(line.substr(kLineStart.size(), 2)) == "A|") {
            // The prepared line without its "§" and its final "|" is the A record as written.
            std::string_view original(line);
            // "§A|4.00|NFe1|" gives back "A|4.00|NFe1", the form startDocument expects.
            original = original.substr(kLineStart.size(), original.size() - kLineStart.size() - 1);
            startDocument(original, true);
            continue;
        }
        readRecord(line);
    }
    return true;
}

std::string_view TxtReader::rawValue(std::string_view tag) const {
    // A tag missing from the layout gives 0, which indexes fields_[0], the "§"+id piece. The check
    // below turns that piece into an empty value.
    std::size_t n = static_cast<std::size_t>(layoutIndex_.position(layoutId_, tag));
    std::string_view value = n < fields_.size() ? fields_[n] : std::string_view{};
    if (value.starts_with(kLineStart)) value = {};
    return txt::withoutLeadingBlanks(value);
}

bool TxtReader::hasField(std::string_view tag) const { return layoutIndex_.position(layoutId_, tag) > 0; }

// Entities are decoded only when the value may hold them, so plain text skips the extra copy.
std::string TxtReader::readText(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    if (value.find('&') == std::string_view::npos && value.find("<![CDATA[") == std::string_view::npos)
        return std::string(trimText(value));
    return std::string(trimText(txt::decodeEntities(std::string(value))));
}

// Keeps trailing blanks and any entities as written. Only the leading blanks have been dropped by
// rawValue.
std::string TxtReader::readRawText(std::string_view tag) const { return std::string(rawValue(tag)); }

int TxtReader::readInteger(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    // The leading "0" makes an empty field parse as 0 instead of failing.
    auto number = txt::parseInteger("0" + digitsOnly(value));
    if (!number) txt::throwInvalidContent(tag, value);
    return *number;
}

double TxtReader::readReal(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    auto number = txt::parseDecimal(value);
    if (!number) txt::throwInvalidContent(tag, value);
    return *number;
}

Money TxtReader::readDecimal(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    auto number = txt::parseDecimal(value);
    // Beyond what the four-decimal amount can hold is as invalid as a text that does not parse.
    if (!number || *number >= 9.0e14) txt::throwInvalidContent(tag, value);
    return Money::fromDouble(*number);
}

DateTime TxtReader::readDate(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    // An empty field is a default DateTime, not an error. The same holds for readDateTime and
    // readTime.
    if (value.empty()) return {};
    auto data = txt::parseDateTime(value, false);
    if (!data) txt::throwInvalidContent(tag, value);
    return *data;
}

DateTime TxtReader::readDateTime(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    if (value.empty()) return {};
    auto data = txt::parseDateTime(value, true);
    if (!data) txt::throwInvalidContent(tag, value);
    return *data;
}

DateTime TxtReader::readTime(std::string_view tag) const {
    std::string_view value = rawValue(tag);
    if (value.empty()) return {};
    auto timeOfDay = txt::parseTime(value);
    if (!timeOfDay) txt::throwInvalidContent(tag, value);
    return *timeOfDay;
}

TxtFieldValue TxtReader::readField(TxtFieldKind kind, std::string_view tag) const {
    switch (kind) {
    case TxtFieldKind::Text: return readText(tag);
    case TxtFieldKind::RawText: return readRawText(tag);
    case TxtFieldKind::Integer: return readInteger(tag);
    // Decimal fields come back as double through readReal, not as Money.
    case TxtFieldKind::Decimal: return readReal(tag);
    case TxtFieldKind::Date: return readDate(tag);
    case TxtFieldKind::DateTime: return readDateTime(tag);
    case TxtFieldKind::Time: return readTime(tag);
    }
    return std::string{};
}

void TxtReader::readRecord(const std::string& recordText) {
    // fields_ holds views into record_, so record_ must stay unchanged until the next record is
    // read.
    record_ = recordText;
    std::string_view text(record_);
    std::size_t start = text.find(kLineStart);
    start = start == std::string_view::npos ? 0 : start + kLineStart.size();
    std::size_t barra = text.find('|', start);
    // The id runs from after "§" to the first bar. "§c|X|" gives "C".
    recordId_ = upperAscii(text.substr(start, barra == std::string_view::npos ? std::string_view::npos : barra - start));
    const bool reform = txt::isReformRecord(recordId_);
    if (reform) {
        // Writers of these records leave blanks or a tab at the end of the line.
        std::size_t end = record_.size() - (record_.ends_with('|') ? 1 : 0);
        while (end > 0 && static_cast<unsigned char>(record_[end - 1]) <= ' ') --end;
        record_.erase(end);
        record_ += '|';
        // The erase and append may have moved record_'s buffer, so the view is taken again before
        // splitting.
        text = record_;
    }
    fields_.clear();
    for (std::size_t p = 0;;) {
        std::size_t end = text.find('|', p);
        // The piece after the final bar is kept as an empty last field. "§C|A|B|" splits into
        // "§C", "A", "B" and "".
        fields_.push_back(text.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p));
        if (end == std::string_view::npos) break;
        p = end + 1;
    }
    layoutId_ = recordId_;
    if (recordId_.empty()) return;
    // The reform's records exist in layout 4.00 only; an older file's are unknown records.
    if (version_ < 4 && reform) return;
    if (version_ >= 4) {
        if (reform)
            for (std::string_view& field : fields_)
                while (!field.empty() && static_cast<unsigned char>(field.back()) <= ' ') field.remove_suffix(1);
        // The fields of the line: those after the id, less the one the final "|" of the
        // prepared line adds and the one a "|" closing the written line adds.
        std::size_t n = fields_.size() >= 2 ? fields_.size() - 2 : 0;
        if (n > 0 && record_.ends_with("||")) --n;
        // From here on, field positions are looked up under the form this returns rather than the
        // bare id.
        layoutId_ = txt::formOfRecord(recordId_, std::span<const std::string_view>(fields_).subspan(1, n));
    }
    const auto& records = txt::recordReaders();
    auto reader = records.find(recordId_);
    if (reader == records.end()) return;
    // The reader runs while fields_ and layoutId_ describe this line, so its read* calls see this
    // record's values.
    reader->second(txt::RecordContext{*this, *document_, recordId_, version_});
}

} // namespace quiral::nfe
