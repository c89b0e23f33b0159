#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/txt_layouts.h"

namespace quiral::nfe {

class NFe;
class DocumentList;

// How a field value of a TXT record is converted.
enum class TxtFieldKind {
    Text,      // entity references decoded, blanks trimmed
    RawText,   // only the leading blanks removed
    Integer,   // only the digits kept
    Decimal,   // "." and "," both act as decimal separator
    Date,      // YYYY-MM-DD
    DateTime,  // YYYY-MM-DDThh:mm:ss, anything after the seconds ignored
    Time,      // hh:mm:ss
};

// Text for text/TextoBruto, int for Inteiro, the parsed number for Decimal, a DateTime
// for the date kinds.
using TxtFieldValue = std::variant<std::string, int, double, DateTime>;

// Reads an NF-e in the TXT layout (one record a line, fields separated by "|", each record
// identified by its group id) into the document model.
//
// The reader tries a file: loadFile, then read. read returns false for any file
// that is not in this layout (XML included) and then leaves the document untouched.
// Conversion errors raise std::runtime_error "Erro ao ler o campo <TAG>. Conteúdo inválido = <valor>";
// a record that needs a list entry that does not exist (an item record before any H record,
// I25 without I18 ...) and a file without a second line raise std::out_of_range.
class TxtReader {
public:
    // Reads into one document; every record of the file goes into it.
    explicit TxtReader(NFe& NFe);
    // Reads into the last document of the list (adding one when the list is empty). When the
    // header announces several notes ("NOTAFISCAL|2"), every further A record starts a new
    // document added to the list, so each note of the file gets its own document in file order.
    explicit TxtReader(DocumentList& documents);

    TxtReader(const TxtReader&) = delete;
    TxtReader& operator=(const TxtReader&) = delete;

    // False when the file does not exist. Otherwise loads its lines as loadBytes does.
    // A file that exists but cannot be read raises std::runtime_error.
    bool loadFile(const std::string& path);
    // Loads the lines of file bytes already in memory: a byte-order mark selects UTF-8 or
    // UTF-16, without one the bytes are Windows-1252; lines end at CR, LF or CR LF. Bytes whose
    // first line is not a TXT-layout header (an XML file) are not decoded at all: no line is
    // kept and read refuses them, as it would on their first line.
    void loadBytes(std::string_view Bytes);
    // Loads lines from text already decoded to UTF-8 (the same line splitting).
    void loadText(std::string_view text);

    // Checks the format, selects the layout of the file's version and reads every record.
    // False, with the document untouched, when the file is not a TXT-layout NF-e. In a file
    // of several notes, a further A record of an unknown version raises std::runtime_error.
    // Records that share a tax group (O07/O10/O11, Q.., R.., S.., T..) leave alone the fields
    // their own layout line does not carry, so a later record does not wipe an earlier value.
    bool read();

    // Reads one prepared record line ("§" + line + "|") into the document.
    void readRecord(const std::string& recordText);

    // The value of field tag of the current record, converted by kind.
    TxtFieldValue readField(TxtFieldKind kind, std::string_view tag) const;

    // Typed forms of readField.
    std::string readText(std::string_view tag) const;
    std::string readRawText(std::string_view tag) const;
    int readInteger(std::string_view tag) const;
    Money readDecimal(std::string_view tag) const;
    double readReal(std::string_view tag) const;
    DateTime readDate(std::string_view tag) const;
    DateTime readDateTime(std::string_view tag) const;
    DateTime readTime(std::string_view tag) const;

    // Whether the layout names field tag for the current record (in the form it is written in).
    bool hasField(std::string_view tag) const;
    // The layout version of the note being read (4.0 for "4.00").
    double version() const { return version_; }

    NFe& document() const { return *document_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& layoutLines() const { return layoutLines_; }
    const std::string& record() const { return record_; }
    const std::string& recordId() const { return recordId_; }

private:
    // The raw text of field tag of the current record, leading blanks removed.
    std::string_view rawValue(std::string_view tag) const;
    void selectLayout(std::string_view version);
    void startDocument(std::string_view lineA, bool newDocument);

    NFe* document_;
    // Gives the document of the next note of a file that announces several; empty when the
    // reader was built on a single document.
    std::function<NFe&()> nextDocument_;

    std::vector<std::string> lines_;
    std::vector<std::string> layoutLines_;
    TxtLayoutIndex layoutIndex_;
    std::string record_;
    std::string recordId_;
    // The id whose layout line names the fields of the current record: recordId_, or the form of
    // a record that the tax reform changed ("B#27" ...).
    std::string layoutId_;
    // The fields of the current record: [0] is "§" + id, [n] the n-th field.
    std::vector<std::string_view> fields_;
    double version_ = 0;
};

} // namespace quiral::nfe
