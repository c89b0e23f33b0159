/*
 * Renders and writes the XML of fiscal events and number voidings with their authorisation
 * replies. Each render builds the whole text by concatenation and, when no protocol is given,
 * derives one from the document's identifying text so it is the same on every run. File names come
 * from the same fields as the Id, and each write replaces any earlier file of that name.
 */
#include "datagen/fiscal_event_writer.h"

#include <fstream>
#include <stdexcept>

#include "core/text_helpers.h"
#include "datagen/xml_text.h"

namespace quiral::datagen {
namespace {

constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/nfe";

std::string zeros(std::int64_t value, int width) { return zeroPadded(width, 0, value); }

// A 15-digit protocol number made from a text, stable for the same text.
std::string protocolFrom(const std::string& seed, char prefix) {
    // A xor-then-multiply hash over the text's bytes. The remainder modulo 10^12 is zero-padded to
    // 12 digits, and the prefix and "31" in front make 15 characters.
    std::uint64_t h = 1469598103934665603ULL;
    for (char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return std::string(1, prefix) + "31" + zeros(static_cast<std::int64_t>(h % 1000000000000ULL), 12);
}

// Unknown event types fall back to the generic "Evento".
const char* eventDescription(int type) {
    switch (type) {
    case 110110: return "Carta de Correcao";
    case 110111: return "Cancelamento";
    case 110112: return "Cancelamento por substituicao";
    default: return "Evento";
    }
}

// Any status not listed here is described as "Rejeicao".
const char* statusReason(int status) {
    switch (status) {
    case 135: return "Evento registrado e vinculado a NF-e";
    case 136: return "Evento registrado, mas nao vinculado a NF-e";
    case 155: return "Cancelamento homologado fora de prazo";
    case 102: return "Inutilizacao de numero homologado";
    default: return "Rejeicao";
    }
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("Não foi possível gravar o arquivo: " + path.string());
}

} // namespace

std::string renderEventXml(const EventFields& fields) {
    const std::string type = std::to_string(fields.type);
    const std::string sequence = std::to_string(fields.sequence);
    // Without an explicit CNPJ, one is taken from characters 6 to 19 of a 44-character key; any
    // other key length gives an empty CNPJ.
    const std::string cnpj = !fields.cnpj.empty() ? fields.cnpj : fields.key.size() == 44 ? fields.key.substr(6, 14) : "";
    const std::string eventProtocol =
        fields.eventProtocol.empty() ? protocolFrom(fields.key + type + sequence, '1') : fields.eventProtocol;
    // The reply's registration time is always one minute after the event time.
    const DateTime registered = fields.when.plus(std::chrono::minutes{1});

    std::string detail = tag("descEvento", eventDescription(fields.type));
    // A correction (110110) carries correction text and conditions of use. Every other type
    // carries the document protocol and a justification, and 110112 also gets author fields and
    // the substitute key. An empty `text` takes a default for either kind.
    if (fields.type == 110110) {
        detail += tag("xCorrecao", fields.text.empty() ? "Correcao do endereco do destinatario" : fields.text);
        detail += tag("xCondUso", "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N");
    } else {
        if (fields.type == 110112)
            detail += tag("cOrgaoAutor", "31") + tag("tpAutor", "1") + tag("verAplic", "NIVO FRENTE 3.1.8");
        detail += tag("nProt", fields.documentProtocol);
        detail += tag("xJust", fields.text.empty() ? "Venda cancelada a pedido do cliente" : fields.text);
        if (fields.type == 110112) detail += tag("chNFeRef", fields.substituteKey);
    }

    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    x += std::string("<procEventoNFe xmlns=\"") + kNamespace + "\" versao=\"1.00\">";
    x += std::string("<evento xmlns=\"") + kNamespace + "\" versao=\"1.00\">";
    // The Id is "ID", then the type, the key and the sequence padded to two digits. The
    // Signature's Reference URI below repeats it.
    x += "<infEvento Id=\"ID" + type + fields.key + zeros(fields.sequence, 2) + "\">";
    x += tag("cOrgao", "31") + tag("tpAmb", "1") + tag("CNPJ", cnpj) + tag("chNFe", fields.key) +
         tag("dhEvento", stamp(fields.when)) + tag("tpEvento", type) + tag("nSeqEvento", sequence) +
         tag("verEvento", "1.00");
    x += "<detEvento versao=\"1.00\">" + detail + "</detEvento>";
    x += "</infEvento>";
    // The Signature holds the same fixed texts for DigestValue and SignatureValue whatever the
    // event.
    x += "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#ID" + type +
         fields.key + zeros(fields.sequence, 2) + "\">" + tag("DigestValue", "c2lnbmF0dXJlIG5vdCBjaGVja2Vk") +
         "</Reference></SignedInfo>" + tag("SignatureValue", "c2lnbmF0dXJlIG5vdCBjaGVja2Vk") + "</Signature>";
    x += "</evento>";
    x += "<retEvento versao=\"1.00\"><infEvento>";
    x += tag("tpAmb", "1") + tag("verAplic", "MG-NFCE-4.00.12") + tag("cOrgao", "31") +
         tag("cStat", std::to_string(fields.status)) + tag("xMotivo", statusReason(fields.status));
    // Only statuses 135, 136 and 155 add the key, type, sequence, registration time and event
    // protocol to the reply; any other status gets just cStat and xMotivo.
    if (fields.status == 135 || fields.status == 136 || fields.status == 155) {
        x += tag("chNFe", fields.key) + tag("tpEvento", type) + tag("xEvento", eventDescription(fields.type)) +
             tag("nSeqEvento", sequence) + tag("dhRegEvento", stamp(registered)) + tag("nProt", eventProtocol);
    }
    x += "</infEvento></retEvento></procEventoNFe>";
    return x;
}

// For example, a key K with type 110111 and sequence 1 gives "K_110111_01-procEventoNFe.xml".
std::string eventFileName(const EventFields& fields) {
    return fields.key + "_" + std::to_string(fields.type) + "_" + zeros(fields.sequence, 2) + "-procEventoNFe.xml";
}

std::filesystem::path writeEvent(const std::filesystem::path& folder, const EventFields& fields) {
    const auto path = folder / eventFileName(fields);
    writeFile(path, renderEventXml(fields));
    return path;
}

namespace {

// Fixed-width pieces: 2-digit state code, 2-digit year, the CNPJ as given, 2-digit model, 3-digit
// series, then 9-digit first and last numbers. With series 1 and numbers 5 to 7 it ends in
// "001000000005000000007".
std::string voidingId(const VoidingFields& s) {
    return zeros(s.stateCode, 2) + zeros(s.year, 2) + s.cnpj + zeros(s.model, 2) + zeros(s.series, 3) +
           zeros(s.first, 9) + zeros(s.last, 9);
}

// Unlike the Id, the series and numbers are written without padding here, so series 1 is "1".
std::string voidingRange(const VoidingFields& s) {
    return tag("cUF", zeros(s.stateCode, 2)) + tag("ano", zeros(s.year, 2)) + tag("CNPJ", s.cnpj) +
           tag("mod", zeros(s.model, 2)) + tag("serie", std::to_string(s.series)) +
           tag("nNFIni", std::to_string(s.first)) + tag("nNFFin", std::to_string(s.last));
}

} // namespace

std::string renderVoidingXml(const VoidingFields& fields) {
    const std::string id = voidingId(fields);
    const std::string protocol = fields.protocol.empty() ? protocolFrom(id, '1') : fields.protocol;
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    x += std::string("<procInutNFe xmlns=\"") + kNamespace + "\" versao=\"4.00\">";
    x += std::string("<inutNFe xmlns=\"") + kNamespace + "\" versao=\"4.00\">";
    x += "<infInut Id=\"ID" + id + "\">";
    x += tag("tpAmb", "1") + tag("xServ", "INUTILIZAR") + voidingRange(fields) + tag("xJust", fields.reason);
    x += "</infInut></inutNFe>";
    x += "<retInutNFe versao=\"4.00\"><infInut>";
    x += tag("tpAmb", "1") + tag("verAplic", "MG-NFCE-4.00.12") + tag("cStat", std::to_string(fields.status)) +
         tag("xMotivo", statusReason(fields.status));
    // The range, receipt time and protocol are added only for status 102.
    if (fields.status == 102) x += voidingRange(fields) + tag("dhRecbto", stamp(fields.when)) + tag("nProt", protocol);
    x += "</infInut></retInutNFe></procInutNFe>";
    return x;
}

std::string voidingFileName(const VoidingFields& fields) { return voidingId(fields) + "-procInutNFe.xml"; }

std::filesystem::path writeVoiding(const std::filesystem::path& folder, const VoidingFields& fields) {
    const auto path = folder / voidingFileName(fields);
    writeFile(path, renderVoidingXml(fields));
    return path;
}

} // namespace quiral::datagen
