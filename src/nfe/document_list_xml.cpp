// Loading XML files and texts into the document list.

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/text_helpers.h"
#include "core/win1252.h"
#include "nfe/document_list.h"
#include "nfe/file_bytes.h"
#include "nfe/one_pass_reader.h"
#include "nfe/xml_reader.h"

namespace quiral::nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool isAscii(std::string_view s) { return firstNonAscii(s) == npos; }

// Program text (UTF-8) to Windows-1252; the runs of ASCII characters are copied as they are.
std::string toAnsi(std::string_view text) {
    std::size_t i = firstNonAscii(text);
    if (i == npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    out.append(text.substr(0, i));
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x80) ++j;
        out += utf8ToWin1252(text.substr(i, j - i));
        std::size_t k = firstNonAscii(text, j);
        if (k == npos) k = text.size();
        out.append(text.substr(j, k - j));
        i = k;
    }
    return out;
}

// The text without its first processing instruction, from its "<?" to the next "?>": a view
// of `text` when the instruction opens it (the usual file), else a copy in `kept`.
std::string_view withoutInstruction(std::string_view text, std::string& kept) {
    const std::size_t a = text.find("<?");
    if (a == npos) return text;
    const std::size_t b = text.find("?>", a + 2);
    if (b == npos) return text;
    if (a == 0) return text.substr(b + 2);
    kept.assign(text.substr(0, a));
    kept.append(text.substr(b + 2));
    return kept;
}

bool hasInstruction(std::string_view s) {
    const std::size_t a = s.find("<?");
    return a != npos && s.find("?>", a + 2) != npos;
}

// Reads one document given as Windows-1252 text into `document`.
void readDocumentText(DocumentEntry& document, std::string ansi, const FieldSelection* fields = nullptr) {
    XmlReader& reader = document.reader();
    reader.scanner.limitFields(fields);
    reader.scanner.setDocumentText(XmlReader::prepareText(std::move(ansi)));
    reader.readDocument();
}

// Reads one document of a load into `document`, a new document of `documents`: in one pass when the
// text is plain, else with the search reader over a new document again.
void readNewDocument(DocumentList& documents, DocumentEntry& document, std::string_view ansi) {
    if (!documents.onePass) {
        readDocumentText(document, std::string(ansi), documents.fieldsToRead);
        return;
    }
    // The document is read out of the text: its memory serves the thread's next document,
    // unless a large document grew it.
    thread_local std::string text;
    struct Trim {
        std::string& text;
        ~Trim() {
            if (text.capacity() > (std::size_t{1} << 20)) std::string().swap(text);
        }
    } trim{text};
    XmlReader::prepareInto(text, ansi);
    if (readOnePass(document.document, text, documents.fieldsToRead)) return;
    document.document = documents.newDocument();
    XmlReader& reader = document.reader();
    reader.scanner.limitFields(documents.fieldsToRead);
    reader.scanner.setDocumentText(std::string(text));
    reader.readDocument();
}

// The documents of a text given as Windows-1252 bytes.
bool loadDocuments(DocumentList& documents, std::string_view text) {
    std::string kept;  // the text, when it is not `text` as given
    if (XmlReader::declaresUtf8(text)) {
        const bool decodes = !isAscii(text) && isValidUtf8(text);
        // The instruction goes first, before characters become "?".
        text = withoutInstruction(text, kept);
        if (decodes) {
            kept = toAnsi(text);
            text = kept;
        }
    }

    std::string_view buffer = text;
    // A closing tag absent from the buffer is absent from every tail of it.
    bool semNfeProc = false;
    bool semProcNFe = false;
    for (std::size_t p = findText(buffer, "</NFe>"); p != npos; p = findText(buffer, "</NFe>")) {
        std::size_t q = npos;
        if (!semNfeProc && (q = findText(buffer, "</nfeProc>")) == npos) semNfeProc = true;
        if (q == npos && !semProcNFe && (q = findText(buffer, "</procNFe>")) == npos) semProcNFe = true;

        std::string_view documentText;
        std::string_view rest;
        if (q != npos) {
            documentText = buffer.substr(0, q + 11);
            rest = buffer.substr(q + 10);
        } else {
            documentText = buffer.substr(0, p + 7);
            rest = buffer.substr(p + 6);
        }
        DocumentEntry& document = documents.add();
        buffer = trimText(rest);
        readNewDocument(documents, document, documentText);
    }
    return documents.count() > 0;
}

// The documents of file bytes: a text without a processing instruction is taken as UTF-8.
bool loadDocumentBytes(DocumentList& documents, std::string_view bytes) {
    if (hasInstruction(bytes)) return loadDocuments(documents, bytes);
    std::string declared(kDeclaration);
    declared.append(bytes);
    return loadDocuments(documents, declared);
}

} // namespace

XmlReader& DocumentEntry::reader() {
    if (!reader_) reader_ = std::unique_ptr<XmlReader, void (*)(XmlReader*)>(new XmlReader(document), [](XmlReader* r) { delete r; });
    return *reader_;
}

bool DocumentEntry::readXml(std::string_view xml) {
    readDocumentText(*this, toAnsi(xml));
    return true;
}

bool DocumentList::loadFile(const std::string& path, bool createDocument) {
    (void)createDocument;
    return loadDocumentBytes(*this, readFileBytes(path));
}

bool DocumentList::loadBytes(std::string_view bytes, bool createDocument) {
    (void)createDocument;
    return loadDocumentBytes(*this, bytes);
}

bool DocumentList::loadText(std::string_view text, bool createDocument) {
    (void)createDocument;
    const std::string ansi = toAnsi(text);
    return loadDocuments(*this, ansi);
}

} // namespace quiral::nfe
