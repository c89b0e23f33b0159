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

constexpr std::string_view kInicioLinha = "§";

// The number of notes the header line announces ("NOTAFISCAL|2"); 0 when it gives none.
int NotasAnunciadas(std::string_view cabecalho) {
    std::size_t barra = cabecalho.find('|');
    if (barra == std::string_view::npos) return 0;
    std::string_view resto = cabecalho.substr(barra + 1);
    resto = trimText(resto.substr(0, resto.find('|')));
    return txt::parseInteger(resto).value_or(0);
}

std::out_of_range ErroIndice(long long indice) {
    return std::out_of_range("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
}

} // namespace

TxtReader::TxtReader(NFe& NFe) : document_(&NFe) {}

TxtReader::TxtReader(DocumentList& Notas)
    : document_(Notas.count() == 0 ? &Notas.add().document : &Notas.at(Notas.count() - 1).document),
      nextDocument_([&Notas]() -> NFe& { return Notas.add().document; }) {}

bool TxtReader::loadFile(const std::string& CaminhoArquivo) {
    std::error_code erro;
    if (!std::filesystem::is_regular_file(CaminhoArquivo, erro)) return false;
    loadBytes(readFileBytes(CaminhoArquivo));
    return true;
}

void TxtReader::loadBytes(std::string_view Bytes) {
    if (!txt::hasTxtHeader(Bytes)) {
        lines_.clear();
        return;
    }
    loadText(txt::decodeFileText(Bytes));
}

void TxtReader::loadText(std::string_view Texto) { lines_ = txt::splitLines(Texto); }

void TxtReader::selectLayout(std::string_view versao) {
    layoutLines_.clear();
    for (const std::string& linha : txtLayout(versao)) layoutLines_.push_back(prepareLayoutLine(linha));
    layoutIndex_ = TxtLayoutIndex(layoutLines_);
}

// Characters 3 to 6 of the A record are the version, everything from the 8th the Id.
void TxtReader::startDocument(std::string_view linhaA, bool novaNota) {
    std::string versao(linhaA.substr(std::min<std::size_t>(2, linhaA.size()), 4));
    if (novaNota) {
        if (!isKnownTxtLayoutVersion(versao))
            throw std::runtime_error("Versão do layout TXT não suportada: " + versao);
        document_ = &nextDocument_();
    }
    selectLayout(versao);
    document_->infNFe.Id = std::string(linhaA.substr(std::min<std::size_t>(7, linhaA.size())));
    double numero = 0;
    std::from_chars(versao.data(), versao.data() + versao.size(), numero);
    version_ = numero;
    document_->infNFe.versao = numero;
}

bool TxtReader::read() {
    if (lines_.empty()) return false;
    const std::string& cabecalho = lines_[0];
    if (!cabecalho.starts_with("NOTAFISCAL") && !cabecalho.starts_with("NOTA FISCAL") &&
        cabecalho.find("NOTAFISCAL|") == std::string::npos)
        return false;
    if (lines_.size() < 2) throw ErroIndice(1);
    const std::string versao = lines_[1].substr(std::min<std::size_t>(2, lines_[1].size()), 4);
    if (std::string_view("|1.10|2.00|3.10|4.00|").find("|" + versao + "|") == std::string_view::npos) return false;

    const bool variasNotas = nextDocument_ && NotasAnunciadas(cabecalho) > 1;
    startDocument(lines_[1], false);
    for (std::string& linha : lines_) linha = std::string(kInicioLinha) + linha + "|";

    for (std::size_t i = 1; i < lines_.size(); ++i) {
        const std::string& linha = lines_[i];
        if (variasNotas && i > 1 && upperAscii(linha.substr(kInicioLinha.size(), 2)) == "A|") {
            // The prepared line without its "§" and its final "|" is the A record as written.
            std::string_view original(linha);
            original = original.substr(kInicioLinha.size(), original.size() - kInicioLinha.size() - 1);
            startDocument(original, true);
            continue;
        }
        readRecord(linha);
    }
    return true;
}

std::string_view TxtReader::rawValue(std::string_view TAG) const {
    std::size_t n = static_cast<std::size_t>(layoutIndex_.Posicao(layoutId_, TAG));
    std::string_view valor = n < fields_.size() ? fields_[n] : std::string_view{};
    if (valor.starts_with(kInicioLinha)) valor = {};
    return txt::withoutLeadingBlanks(valor);
}

bool TxtReader::hasField(std::string_view TAG) const { return layoutIndex_.Posicao(layoutId_, TAG) > 0; }

std::string TxtReader::readText(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    if (valor.find('&') == std::string_view::npos && valor.find("<![CDATA[") == std::string_view::npos)
        return std::string(trimText(valor));
    return std::string(trimText(txt::decodeEntities(std::string(valor))));
}

std::string TxtReader::readRawText(std::string_view TAG) const { return std::string(rawValue(TAG)); }

int TxtReader::readInteger(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    auto numero = txt::parseInteger("0" + digitsOnly(valor));
    if (!numero) txt::ErroConteudo(TAG, valor);
    return *numero;
}

double TxtReader::readReal(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    auto numero = txt::parseDecimal(valor);
    if (!numero) txt::ErroConteudo(TAG, valor);
    return *numero;
}

Money TxtReader::readDecimal(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    auto numero = txt::parseDecimal(valor);
    // Beyond what the four-decimal amount can hold is as invalid as a text that does not parse.
    if (!numero || *numero >= 9.0e14) txt::ErroConteudo(TAG, valor);
    return Money::fromDouble(*numero);
}

DateTime TxtReader::readDate(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    if (valor.empty()) return {};
    auto data = txt::DataHora(valor, false);
    if (!data) txt::ErroConteudo(TAG, valor);
    return *data;
}

DateTime TxtReader::readDateTime(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    if (valor.empty()) return {};
    auto data = txt::DataHora(valor, true);
    if (!data) txt::ErroConteudo(TAG, valor);
    return *data;
}

DateTime TxtReader::readTime(std::string_view TAG) const {
    std::string_view valor = rawValue(TAG);
    if (valor.empty()) return {};
    auto hora = txt::Hora(valor);
    if (!hora) txt::ErroConteudo(TAG, valor);
    return *hora;
}

TxtFieldValue TxtReader::readField(TxtFieldKind Tipo, std::string_view TAG) const {
    switch (Tipo) {
    case TxtFieldKind::Text: return readText(TAG);
    case TxtFieldKind::RawText: return readRawText(TAG);
    case TxtFieldKind::Integer: return readInteger(TAG);
    case TxtFieldKind::Decimal: return readReal(TAG);
    case TxtFieldKind::Date: return readDate(TAG);
    case TxtFieldKind::DateTime: return readDateTime(TAG);
    case TxtFieldKind::Time: return readTime(TAG);
    }
    return std::string{};
}

void TxtReader::readRecord(const std::string& Registro) {
    record_ = Registro;
    std::string_view texto(record_);
    std::size_t inicio = texto.find(kInicioLinha);
    inicio = inicio == std::string_view::npos ? 0 : inicio + kInicioLinha.size();
    std::size_t barra = texto.find('|', inicio);
    recordId_ = upperAscii(texto.substr(inicio, barra == std::string_view::npos ? std::string_view::npos : barra - inicio));
    const bool reforma = txt::RegistroDaReforma(recordId_);
    if (reforma) {
        // Writers of these records leave blanks or a tab at the end of the line.
        std::size_t fim = record_.size() - (record_.ends_with('|') ? 1 : 0);
        while (fim > 0 && static_cast<unsigned char>(record_[fim - 1]) <= ' ') --fim;
        record_.erase(fim);
        record_ += '|';
        texto = record_;
    }
    fields_.clear();
    for (std::size_t p = 0;;) {
        std::size_t fim = texto.find('|', p);
        fields_.push_back(texto.substr(p, fim == std::string_view::npos ? std::string_view::npos : fim - p));
        if (fim == std::string_view::npos) break;
        p = fim + 1;
    }
    layoutId_ = recordId_;
    if (recordId_.empty()) return;
    // The reform's records exist in layout 4.00 only; an older file's are unknown records.
    if (version_ < 4 && reforma) return;
    if (version_ >= 4) {
        if (reforma)
            for (std::string_view& campo : fields_)
                while (!campo.empty() && static_cast<unsigned char>(campo.back()) <= ' ') campo.remove_suffix(1);
        // The fields of the line: those after the id, less the one the final "|" of the
        // prepared line adds and the one a "|" closing the written line adds.
        std::size_t n = fields_.size() >= 2 ? fields_.size() - 2 : 0;
        if (n > 0 && record_.ends_with("||")) --n;
        layoutId_ = txt::FormaDoRegistro(recordId_, std::span<const std::string_view>(fields_).subspan(1, n));
    }
    const auto& registros = txt::recordReaders();
    auto leitor = registros.find(recordId_);
    if (leitor == registros.end()) return;
    leitor->second(txt::RecordContext{*this, *document_, recordId_, version_});
}

} // namespace quiral::nfe
