/*
 * Tells the non-document files of an NFC-e folder apart by their XML root element and reads events
 * and number voidings from their bytes. Each reader parses the whole tree and picks the request
 * and answer groups according to the root. It then pulls each field through text(), checking digit
 * fields with digits() and dates with dateTime(). Any problem raises FiscalFileError, whose
 * message quotes at most 60 characters of the offending value.
 */
#include "nfe/fiscal_events.h"

#include <exception>

#include "nfe/access_key.h"
#include "nfe/nfe_file_loader.h"
#include "nfe/text_search.h"
#include "nfe/xml_values.h"

namespace quiral::nfe {

namespace {

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

// The trimmed text of a child element; empty when the group or the element is absent.
std::string text(const XmlElement* group, std::string_view name) {
    // A null group gives an empty string, so callers can pass a detEvento or answer group that is
    // absent without testing it first.
    if (!group) return {};
    const XmlElement* e = group->child(name);
    return e ? std::string(stripBlanks(e->text)) : std::string{};
}

// The empty string counts as all digits; digits() rejects it before calling this.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The value is cut to 60 characters, so a long malformed field cannot swell the message.
[[noreturn]] void invalid(std::string_view what, std::string_view field, std::string_view value) {
    throw FiscalFileError(std::string(what) + ": campo " + std::string(field) + " inválido (\"" +
                          std::string(value.substr(0, 60)) + "\")");
}

// A field of digits only, of minDigits..maxDigits digits.
std::int64_t digits(std::string_view what, std::string_view field, const std::string& value, std::size_t minDigits,
                    std::size_t maxDigits) {
    // An empty value is reported as absent ("sem o campo"), anything else out of shape as invalid.
    // For example, tpEvento "110111" with 6..6 passes and gives 110111, while "11011" is invalid.
    // Nine digits at most (nNFIni) stays far below the int64 range.
    if (value.empty()) throw FiscalFileError(std::string(what) + " sem o campo " + std::string(field));
    if (value.size() < minDigits || value.size() > maxDigits || !allDigits(value)) invalid(what, field, value);
    std::int64_t v = 0;
    for (char c : value) v = v * 10 + (c - '0');
    return v;
}

DateTime dateTime(std::string_view what, std::string_view field, const std::string& value) {
    // The layout's form YYYY-MM-DDThh:mm:ss with an optional offset, which is ignored.
    if (value.size() < 19 || value[4] != '-' || value[7] != '-' || value[10] != 'T') invalid(what, field, value);
    try {
        return field_value::dateTime(value);
    } catch (const std::exception&) {
        invalid(what, field, value);
    }
}

constexpr std::string_view kEvento = "Evento da NF-e";
constexpr std::string_view kInut = "Inutilização de numeração";

} // namespace

// Only the root name decides, plus the TXT layout test for bytes that have no XML root at all.
FiscalFileKind classifyFiscalFile(std::string_view bytes) {
    const std::string root = xmlRootName(bytes);
    if (oneOf(root, {"procEventoNFe", "evento", "retEvento", "envEvento", "retEnvEvento"}))
        return FiscalFileKind::Event;
    if (oneOf(root, {"procInutNFe", "inutNFe", "retInutNFe"})) return FiscalFileKind::Voiding;
    if (oneOf(root, {"nfeProc", "NFe"})) return FiscalFileKind::Document;
    if (root.empty() && nfeFileFormat(bytes) == NfeFileFormat::Txt) return FiscalFileKind::Document;
    return FiscalFileKind::Other;
}

FiscalEvent readFiscalEvent(std::string_view bytes) {
    const XmlElement root = parseXmlTree(bytes);
    const XmlElement* request = nullptr;
    const XmlElement* answer = nullptr;
    // When retEvento is present but has no infEvento, the file is an error rather than being read
    // as unanswered.
    if (root.name == "procEventoNFe") {
        request = root.path({"evento", "infEvento"});
        answer = root.path({"retEvento", "infEvento"});
        if (root.child("retEvento") && !answer) throw FiscalFileError("Evento da NF-e com retEvento sem infEvento");
    } else if (root.name == "evento") {
        request = root.child("infEvento");
    } else {
        throw FiscalFileError("O arquivo não é um evento da NF-e (procEventoNFe): elemento raiz " + root.name);
    }
    if (!request) throw FiscalFileError("Evento da NF-e sem o grupo evento/infEvento");

    FiscalEvent ev;
    ev.chNFe = text(request, "chNFe");
    // An absent key and a malformed key give different messages.
    if (ev.chNFe.empty()) throw FiscalFileError("Evento da NF-e sem o campo chNFe");
    if (!isAccessKey(ev.chNFe)) invalid(kEvento, "chNFe", ev.chNFe);
    ev.tpEvento = static_cast<int>(digits(kEvento, "tpEvento", text(request, "tpEvento"), 6, 6));
    // One or two digits, so nSeqEvento ranges from 0 to 99.
    ev.nSeqEvento = static_cast<int>(digits(kEvento, "nSeqEvento", text(request, "nSeqEvento"), 1, 2));
    ev.dhEvento = dateTime(kEvento, "dhEvento", text(request, "dhEvento"));

    const XmlElement* detail = request->child("detEvento");
    ev.descEvento = text(detail, "descEvento");
    ev.nProtNFe = text(detail, "nProt");
    ev.chNFeRef = text(detail, "chNFeRef");
    ev.xJust = text(detail, "xJust");
    ev.xCorrecao = text(detail, "xCorrecao");
    // chNFeRef is optional and is checked only when present.
    if (!ev.chNFeRef.empty() && !isAccessKey(ev.chNFeRef)) invalid(kEvento, "chNFeRef", ev.chNFeRef);

    if (answer) {
        ev.answered = true;
        // cStat is required only when an answer exists.
        ev.cStat = static_cast<int>(digits(kEvento, "cStat", text(answer, "cStat"), 1, 3));
        ev.xMotivo = text(answer, "xMotivo");
        ev.nProt = text(answer, "nProt");
        if (const std::string d = text(answer, "dhRegEvento"); !d.empty())
            ev.dhRegEvento = dateTime(kEvento, "dhRegEvento", d);
        // The answer must be about the same event when it says which one.
        if (const std::string k = text(answer, "chNFe"); !k.empty() && k != ev.chNFe)
            throw FiscalFileError("Evento da NF-e: a chave do retorno (" + k.substr(0, 60) +
                                  ") difere da chave do evento (" + ev.chNFe + ")");
        // Both types are compared as trimmed text, not as numbers.
        if (const std::string t = text(answer, "tpEvento"); !t.empty() && t != text(request, "tpEvento"))
            throw FiscalFileError("Evento da NF-e: o tipo do retorno (" + t.substr(0, 60) +
                                  ") difere do tipo do evento (" + std::to_string(ev.tpEvento) + ")");
    }
    return ev;
}

NumberVoiding readNumberVoiding(std::string_view bytes) {
    const XmlElement root = parseXmlTree(bytes);
    const XmlElement* request = nullptr;
    const XmlElement* answer = nullptr;
    if (root.name == "procInutNFe") {
        request = root.path({"inutNFe", "infInut"});
        answer = root.path({"retInutNFe", "infInut"});
        if (root.child("retInutNFe") && !answer)
            throw FiscalFileError("Inutilização de numeração com retInutNFe sem infInut");
    } else if (root.name == "inutNFe") {
        request = root.child("infInut");
    } else if (root.name == "retInutNFe") {
        answer = root.child("infInut");
    } else {
        throw FiscalFileError("O arquivo não é uma inutilização de numeração (procInutNFe): elemento raiz " +
                              root.name);
    }
    if (!request && !answer) throw FiscalFileError("Inutilização de numeração sem o grupo infInut");

    // The answer's value where it gives one, else the request's.
    auto field = [&](std::string_view name) {
        std::string v = text(answer, name);
        return v.empty() ? text(request, name) : v;
    };
    NumberVoiding v;
    v.cUF = static_cast<int>(digits(kInut, "cUF", field("cUF"), 2, 2));
    v.ano = static_cast<int>(digits(kInut, "ano", field("ano"), 2, 2));
    v.CNPJ = field("CNPJ");
    // A CPF stands in when there is no CNPJ. Either one must be 11 or 14 digits.
    if (v.CNPJ.empty()) v.CNPJ = field("CPF");
    if (v.CNPJ.empty()) throw FiscalFileError("Inutilização de numeração sem o campo CNPJ");
    if ((v.CNPJ.size() != 14 && v.CNPJ.size() != 11) || !allDigits(v.CNPJ)) invalid(kInut, "CNPJ", v.CNPJ);
    v.mod = static_cast<int>(digits(kInut, "mod", field("mod"), 2, 2));
    v.serie = static_cast<int>(digits(kInut, "serie", field("serie"), 1, 3));
    v.nNFIni = digits(kInut, "nNFIni", field("nNFIni"), 1, 9);
    v.nNFFin = digits(kInut, "nNFFin", field("nNFFin"), 1, 9);
    // A range of a single number (nNFIni equal to nNFFin) is accepted. Zero as a start, or an end
    // below the start, is refused.
    if (v.nNFIni < 1 || v.nNFFin < v.nNFIni)
        throw FiscalFileError("Inutilização de numeração: faixa inválida de " + std::to_string(v.nNFIni) + " a " +
                              std::to_string(v.nNFFin));
    // xJust is taken from the request only.
    v.xJust = text(request, "xJust");
    if (answer) {
        v.answered = true;
        v.cStat = static_cast<int>(digits(kInut, "cStat", text(answer, "cStat"), 1, 3));
        v.xMotivo = text(answer, "xMotivo");
        v.nProt = text(answer, "nProt");
        if (const std::string d = text(answer, "dhRecbto"); !d.empty()) v.dhRecbto = dateTime(kInut, "dhRecbto", d);
    }
    return v;
}

} // namespace quiral::nfe
