/*
 * Rewrites three XML documents of a generated folder in place: one altered, one carrying another
 * document's protocol, and one unsigned. The candidates come from the manifest. Each case is a
 * text edit on the file using first-occurrence search and replace, and a missing tag aborts with
 * std::runtime_error.
 */
#include "datagen/demo_authenticity.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "datagen/document_signer.h"
#include "datagen/xml_text.h"

namespace quiral::datagen {
namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // This also holds when the file could not be opened, since the failed open leaves the stream
    // in a failed state.
    if (!in) throw std::runtime_error("Não foi possível ler " + path.string());
    return s.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("Não foi possível gravar " + path.string());
}

// The text between the first `open` and the `close` after it.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const auto a = text.find(open);
    // When open is missing, b stays npos, so a missing opening or closing tag both throw. For
    // "<a>x</a>" with "<a>" and "</a>", a is 0, b is 4 and the result is "x".
    const auto b = a == std::string::npos ? a : text.find(close, a + open.size());
    if (b == std::string::npos) throw std::runtime_error("documento gerado sem " + open);
    return text.substr(a + open.size(), b - a - open.size());
}

void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("documento gerado sem " + from);
    text.replace(at, from.size(), to);
}

const ManifestEntry* find(const Manifest& manifest, Planted kind, const ManifestEntry* besides = nullptr) {
    for (const auto& e : manifest.entries)
        if (e.kind == kind && e.hasXml && !e.file.empty() && &e != besides) return &e;
    return nullptr;
}

} // namespace

AuthenticityPlants plantAuthenticityCases(const std::filesystem::path& folder, const Manifest& manifest) {
    // The first qualifying entry is taken, then replaced by any later one whose document total
    // exceeds its sale's. The last such entry wins when there is one.
    const ManifestEntry* altered = nullptr;
    for (const auto& e : manifest.entries)
        if (e.kind == Planted::TotalDifference && e.hasXml && e.hasSale && (!altered || e.xmlTotal > e.saleTotal))
            altered = &e;
    const ManifestEntry* foreign = find(manifest, Planted::Agreeing);
    const ManifestEntry* owner = find(manifest, Planted::Agreeing, foreign);
    const ManifestEntry* bare = nullptr;
    // Keeps the last matching entry that is neither foreign nor owner.
    for (const auto& e : manifest.entries)
        if (e.kind == Planted::Agreeing && e.hasXml && &e != foreign && &e != owner) bare = &e;
    if (!altered || !foreign || !owner || !bare)
        throw std::runtime_error("a pasta gerada não tem documentos para os casos de autenticidade");

    AuthenticityPlants plants;
    {
        // Signed with the sale's total, then the document's own total written back.
        const auto path = folder / altered->file;
        const std::string original = readText(path);
        const std::string shown = "<vNF>" + amount(altered->xmlTotal) + "</vNF>";
        std::string text = TestSigner::withoutSignatures(original);
        replaceFirst(text, shown, "<vNF>" + amount(altered->saleTotal) + "</vNF>");
        text = TestSigner::standard().signDocuments(text);
        // The signature now covers the sale's total, while the file shows the document's own
        // total.
        replaceFirst(text, "<vNF>" + amount(altered->saleTotal) + "</vNF>", shown);
        writeText(path, text);
        plants.altered = altered->file;
    }
    {
        const auto path = folder / foreign->file;
        std::string text = readText(path);
        const std::string other = readText(folder / owner->file);
        // Including the opening tag in the searched text makes the replacement hit the element
        // itself, not an equal value appearing earlier in the file.
        replaceFirst(text, "<digVal>" + between(text, "<digVal>", "</digVal>"),
                     "<digVal>" + between(other, "<digVal>", "</digVal>"));
        replaceFirst(text, "<nProt>" + between(text, "<nProt>", "</nProt>"),
                     "<nProt>" + between(other, "<nProt>", "</nProt>"));
        writeText(path, text);
        plants.foreignProtocol = foreign->file;
    }
    {
        const auto path = folder / bare->file;
        std::string text = readText(path);
        const auto a = text.find("<Signature");
        const auto b = text.find("</Signature>");
        if (a == std::string::npos || b == std::string::npos) throw std::runtime_error("documento gerado sem assinatura");
        // 12 is the length of "</Signature>", so the erased range ends just after the closing tag.
        text.erase(a, b + 12 - a);
        writeText(path, text);
        plants.unsignedFile = bare->file;
    }
    return plants;
}

} // namespace quiral::datagen
