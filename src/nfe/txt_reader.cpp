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
    return txt::NumeroInteiro(resto).value_or(0);
}

std::out_of_range ErroIndice(long long indice) {
    return std::out_of_range("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
}

} // namespace

TxtReader::TxtReader(TNFe& NFe) : NFe_(&NFe) {}

TxtReader::TxtReader(DocumentList& Notas)
    : NFe_(Notas.Count() == 0 ? &Notas.Add().NFe : &Notas.Items(Notas.Count() - 1).NFe),
      ProximaNota_([&Notas]() -> TNFe& { return Notas.Add().NFe; }) {}

bool TxtReader::CarregarArquivo(const std::string& CaminhoArquivo) {
    std::error_code erro;
    if (!std::filesystem::is_regular_file(CaminhoArquivo, erro)) return false;
    CarregarBytes(readFileBytes(CaminhoArquivo));
    return true;
}

void TxtReader::CarregarBytes(std::string_view Bytes) {
    if (!txt::CabecalhoTxt(Bytes)) {
        ConteudoArquivo_.clear();
        return;
    }
    CarregarTexto(txt::DecodificarArquivo(Bytes));
}

void TxtReader::CarregarTexto(std::string_view Texto) { ConteudoArquivo_ = txt::DividirLinhas(Texto); }

void TxtReader::SelecionarLayout(std::string_view versao) {
    LayoutArquivoTXT_.clear();
    for (const std::string& linha : LayoutTXT(versao)) LayoutArquivoTXT_.push_back(PrepararLinhaLayout(linha));
    Indice_ = IndiceLayoutTXT(LayoutArquivoTXT_);
}

// Characters 3 to 6 of the A record are the version, everything from the 8th the Id.
void TxtReader::IniciarNota(std::string_view linhaA, bool novaNota) {
    std::string versao(linhaA.substr(std::min<std::size_t>(2, linhaA.size()), 4));
    if (novaNota) {
        if (!VersaoLayoutTXTConhecida(versao))
            throw std::runtime_error("Versão do layout TXT não suportada: " + versao);
        NFe_ = &ProximaNota_();
    }
    SelecionarLayout(versao);
    NFe_->infNFe.Id = std::string(linhaA.substr(std::min<std::size_t>(7, linhaA.size())));
    double numero = 0;
    std::from_chars(versao.data(), versao.data() + versao.size(), numero);
    Versao_ = numero;
    NFe_->infNFe.versao = numero;
}

bool TxtReader::LerTxt() {
    if (ConteudoArquivo_.empty()) return false;
    const std::string& cabecalho = ConteudoArquivo_[0];
    if (!cabecalho.starts_with("NOTAFISCAL") && !cabecalho.starts_with("NOTA FISCAL") &&
        cabecalho.find("NOTAFISCAL|") == std::string::npos)
        return false;
    if (ConteudoArquivo_.size() < 2) throw ErroIndice(1);
    const std::string versao = ConteudoArquivo_[1].substr(std::min<std::size_t>(2, ConteudoArquivo_[1].size()), 4);
    if (std::string_view("|1.10|2.00|3.10|4.00|").find("|" + versao + "|") == std::string_view::npos) return false;

    const bool variasNotas = ProximaNota_ && NotasAnunciadas(cabecalho) > 1;
    IniciarNota(ConteudoArquivo_[1], false);
    for (std::string& linha : ConteudoArquivo_) linha = std::string(kInicioLinha) + linha + "|";

    for (std::size_t i = 1; i < ConteudoArquivo_.size(); ++i) {
        const std::string& linha = ConteudoArquivo_[i];
        if (variasNotas && i > 1 && upperAscii(linha.substr(kInicioLinha.size(), 2)) == "A|") {
            // The prepared line without its "§" and its final "|" is the A record as written.
            std::string_view original(linha);
            original = original.substr(kInicioLinha.size(), original.size() - kInicioLinha.size() - 1);
            IniciarNota(original, true);
            continue;
        }
        LerRegistro(linha);
    }
    return true;
}

std::string_view TxtReader::ValorBruto(std::string_view TAG) const {
    std::size_t n = static_cast<std::size_t>(Indice_.Posicao(IdLayout_, TAG));
    std::string_view valor = n < Campos_.size() ? Campos_[n] : std::string_view{};
    if (valor.starts_with(kInicioLinha)) valor = {};
    return txt::SemBrancosIniciais(valor);
}

bool TxtReader::TemCampo(std::string_view TAG) const { return Indice_.Posicao(IdLayout_, TAG) > 0; }

std::string TxtReader::LerTexto(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    if (valor.find('&') == std::string_view::npos && valor.find("<![CDATA[") == std::string_view::npos)
        return std::string(trimText(valor));
    return std::string(trimText(txt::DecodificarEntidades(std::string(valor))));
}

std::string TxtReader::LerTextoBruto(std::string_view TAG) const { return std::string(ValorBruto(TAG)); }

int TxtReader::LerInteiro(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    auto numero = txt::NumeroInteiro("0" + digitsOnly(valor));
    if (!numero) txt::ErroConteudo(TAG, valor);
    return *numero;
}

double TxtReader::LerReal(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    auto numero = txt::NumeroDecimal(valor);
    if (!numero) txt::ErroConteudo(TAG, valor);
    return *numero;
}

Money TxtReader::LerDecimal(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    auto numero = txt::NumeroDecimal(valor);
    // Beyond what the four-decimal amount can hold is as invalid as a text that does not parse.
    if (!numero || *numero >= 9.0e14) txt::ErroConteudo(TAG, valor);
    return Money::fromDouble(*numero);
}

DateTime TxtReader::LerData(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    if (valor.empty()) return {};
    auto data = txt::DataHora(valor, false);
    if (!data) txt::ErroConteudo(TAG, valor);
    return *data;
}

DateTime TxtReader::LerDataHora(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    if (valor.empty()) return {};
    auto data = txt::DataHora(valor, true);
    if (!data) txt::ErroConteudo(TAG, valor);
    return *data;
}

DateTime TxtReader::LerHora(std::string_view TAG) const {
    std::string_view valor = ValorBruto(TAG);
    if (valor.empty()) return {};
    auto hora = txt::Hora(valor);
    if (!hora) txt::ErroConteudo(TAG, valor);
    return *hora;
}

ValorCampoTXT TxtReader::LerCampo(TipoCampoTXT Tipo, std::string_view TAG) const {
    switch (Tipo) {
    case TipoCampoTXT::Texto: return LerTexto(TAG);
    case TipoCampoTXT::TextoBruto: return LerTextoBruto(TAG);
    case TipoCampoTXT::Inteiro: return LerInteiro(TAG);
    case TipoCampoTXT::Decimal: return LerReal(TAG);
    case TipoCampoTXT::Data: return LerData(TAG);
    case TipoCampoTXT::DataHora: return LerDataHora(TAG);
    case TipoCampoTXT::Hora: return LerHora(TAG);
    }
    return std::string{};
}

void TxtReader::LerRegistro(const std::string& Registro) {
    Registro_ = Registro;
    std::string_view texto(Registro_);
    std::size_t inicio = texto.find(kInicioLinha);
    inicio = inicio == std::string_view::npos ? 0 : inicio + kInicioLinha.size();
    std::size_t barra = texto.find('|', inicio);
    ID_ = upperAscii(texto.substr(inicio, barra == std::string_view::npos ? std::string_view::npos : barra - inicio));
    const bool reforma = txt::RegistroDaReforma(ID_);
    if (reforma) {
        // Writers of these records leave blanks or a tab at the end of the line.
        std::size_t fim = Registro_.size() - (Registro_.ends_with('|') ? 1 : 0);
        while (fim > 0 && static_cast<unsigned char>(Registro_[fim - 1]) <= ' ') --fim;
        Registro_.erase(fim);
        Registro_ += '|';
        texto = Registro_;
    }
    Campos_.clear();
    for (std::size_t p = 0;;) {
        std::size_t fim = texto.find('|', p);
        Campos_.push_back(texto.substr(p, fim == std::string_view::npos ? std::string_view::npos : fim - p));
        if (fim == std::string_view::npos) break;
        p = fim + 1;
    }
    IdLayout_ = ID_;
    if (ID_.empty()) return;
    // The reform's records exist in layout 4.00 only; an older file's are unknown records.
    if (Versao_ < 4 && reforma) return;
    if (Versao_ >= 4) {
        if (reforma)
            for (std::string_view& campo : Campos_)
                while (!campo.empty() && static_cast<unsigned char>(campo.back()) <= ' ') campo.remove_suffix(1);
        // The fields of the line: those after the id, less the one the final "|" of the
        // prepared line adds and the one a "|" closing the written line adds.
        std::size_t n = Campos_.size() >= 2 ? Campos_.size() - 2 : 0;
        if (n > 0 && Registro_.ends_with("||")) --n;
        IdLayout_ = txt::FormaDoRegistro(ID_, std::span<const std::string_view>(Campos_).subspan(1, n));
    }
    const auto& registros = txt::Registros();
    auto leitor = registros.find(ID_);
    if (leitor == registros.end()) return;
    leitor->second(txt::Leitura{*this, *NFe_, ID_, Versao_});
}

} // namespace quiral::nfe
