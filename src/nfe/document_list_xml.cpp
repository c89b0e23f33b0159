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
constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool isAscii(std::string_view s) { return firstNonAscii(s) == npos; }

// Program text (UTF-8) to Windows-1252; the runs of ASCII characters are copied as they are.
std::string paraAnsi(std::string_view texto) {
    std::size_t i = firstNonAscii(texto);
    if (i == npos) return std::string(texto);
    std::string out;
    out.reserve(texto.size());
    out.append(texto.substr(0, i));
    while (i < texto.size()) {
        std::size_t j = i;
        while (j < texto.size() && static_cast<unsigned char>(texto[j]) >= 0x80) ++j;
        out += utf8ToWin1252(texto.substr(i, j - i));
        std::size_t k = firstNonAscii(texto, j);
        if (k == npos) k = texto.size();
        out.append(texto.substr(j, k - j));
        i = k;
    }
    return out;
}

// The first processing instruction, from its "<?" to the next "?>", removed.
void removeInstrucao(std::string& s) {
    const std::size_t a = s.find("<?");
    if (a == npos) return;
    const std::size_t b = s.find("?>", a + 2);
    if (b == npos) return;
    s.erase(a, b + 2 - a);
}

bool temInstrucao(std::string_view s) {
    const std::size_t a = s.find("<?");
    return a != npos && s.find("?>", a + 2) != npos;
}

// Reads one document given as Windows-1252 text into `nota`.
void lerDocumento(DocumentEntry& nota, std::string ansi, const FieldSelection* campos = nullptr) {
    XmlReader& leitor = nota.reader();
    leitor.scanner.limitFields(campos);
    leitor.scanner.setDocumentText(XmlReader::prepareText(std::move(ansi)));
    leitor.readDocument();
}

// Reads one document of a load into `nota`, a new document of `notas`: in one pass when the
// text is plain, else with the search reader over a new document again.
void lerDocumentoNovo(DocumentList& notas, DocumentEntry& nota, std::string ansi) {
    if (!notas.onePass) {
        lerDocumento(nota, std::move(ansi), notas.fieldsToRead);
        return;
    }
    std::string texto = XmlReader::prepareText(std::move(ansi));
    if (readOnePass(nota.document, texto, notas.fieldsToRead)) return;
    nota.document = notas.newDocument();
    XmlReader& leitor = nota.reader();
    leitor.scanner.limitFields(notas.fieldsToRead);
    leitor.scanner.setDocumentText(std::move(texto));
    leitor.readDocument();
}

// The documents of a text given as Windows-1252 bytes.
bool carregaTexto(DocumentList& notas, std::string texto) {
    if (XmlReader::declaresUtf8(texto)) {
        if (!isAscii(texto) && isValidUtf8(texto)) {
            removeInstrucao(texto);  // on the decoded text, before characters become "?"
            texto = paraAnsi(texto);
        } else {
            removeInstrucao(texto);
        }
    }

    std::string_view buffer = texto;
    // A closing tag absent from the buffer is absent from every tail of it.
    bool semNfeProc = false;
    bool semProcNFe = false;
    for (std::size_t p = findText(buffer, "</NFe>"); p != npos; p = findText(buffer, "</NFe>")) {
        std::size_t q = npos;
        if (!semNfeProc && (q = findText(buffer, "</nfeProc>")) == npos) semNfeProc = true;
        if (q == npos && !semProcNFe && (q = findText(buffer, "</procNFe>")) == npos) semProcNFe = true;

        std::string_view documento;
        std::string_view resto;
        if (q != npos) {
            documento = buffer.substr(0, q + 11);
            resto = buffer.substr(q + 10);
        } else {
            documento = buffer.substr(0, p + 7);
            resto = buffer.substr(p + 6);
        }
        DocumentEntry& nota = notas.add();
        std::string doc(documento);
        buffer = trimText(resto);
        lerDocumentoNovo(notas, nota, std::move(doc));
    }
    return notas.count() > 0;
}

// The documents of file bytes: a text without a processing instruction is taken as UTF-8.
bool carregaBytes(DocumentList& notas, std::string bytes) {
    if (!temInstrucao(bytes)) bytes.insert(0, kDeclaracao);
    return carregaTexto(notas, std::move(bytes));
}

} // namespace

XmlReader& DocumentEntry::reader() {
    if (!reader_) reader_ = std::unique_ptr<XmlReader, void (*)(XmlReader*)>(new XmlReader(document), [](XmlReader* r) { delete r; });
    return *reader_;
}

bool DocumentEntry::readXml(std::string_view AXML) {
    lerDocumento(*this, paraAnsi(AXML));
    return true;
}

bool DocumentList::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
    (void)AGerarNFe;
    return carregaBytes(*this, readFileBytes(CaminhoArquivo));
}

bool DocumentList::LoadFromBytes(std::string_view ABytes, bool AGerarNFe) {
    (void)AGerarNFe;
    return carregaBytes(*this, std::string(ABytes));
}

bool DocumentList::LoadFromString(std::string_view AXMLString, bool AGerarNFe) {
    (void)AGerarNFe;
    return carregaTexto(*this, paraAnsi(AXMLString));
}

} // namespace quiral::nfe
