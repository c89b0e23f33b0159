#include "nfe/txt_values.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "core/text_helpers.h"
#include "core/win1252.h"

namespace quiral::nfe::txt {
namespace {

void SubstituirTodos(std::string& s, std::string_view de, std::string_view para) {
    std::string out;
    std::size_t inicio = 0;
    for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, inicio)) {
        out.append(s, inicio, p - inicio);
        out += para;
        inicio = p + de.size();
    }
    if (inicio == 0) return;
    out.append(s, inicio);
    s = std::move(out);
}

void RemoverPrimeiro(std::string& s, std::string_view parte) {
    std::size_t p = s.find(parte);
    if (p != std::string::npos) s.erase(p, parte.size());
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "&#x...;" references: every two hexadecimal digits are one Windows-1252 byte; digits that
// do not make whole bytes stand for themselves.
std::string DecodificarReferenciasHex(const std::string& s) {
    std::string out;
    std::size_t inicio = 0;
    while (true) {
        std::size_t p = s.find("&#x", inicio);
        std::size_t fim = p == std::string::npos ? p : s.find(';', p + 3);
        if (fim == std::string::npos) break;
        out.append(s, inicio, p - inicio);
        std::string_view digitos(s.data() + p + 3, fim - p - 3);
        std::string bytes;
        bool valido = digitos.size() % 2 == 0;
        for (std::size_t i = 0; valido && i < digitos.size(); i += 2) {
            int alto = ValorHex(digitos[i]);
            int baixo = ValorHex(digitos[i + 1]);
            valido = alto >= 0 && baixo >= 0;
            bytes += static_cast<char>(alto * 16 + baixo);
        }
        out += valido ? win1252ToUtf8(bytes) : std::string(digitos);
        inicio = fim + 1;
    }
    out.append(s, inicio);
    return out;
}

std::optional<int> Parte(std::string_view s, std::size_t inicio1, std::size_t tamanho) {
    if (inicio1 - 1 >= s.size()) return std::nullopt;
    return parseInteger(s.substr(inicio1 - 1, tamanho));
}

} // namespace

std::string_view withoutLeadingBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return s.substr(i);
}

std::string decodeEntities(std::string s) {
    if (s.find("<![CDATA[") != std::string::npos) {
        RemoverPrimeiro(s, "<![CDATA[");
        RemoverPrimeiro(s, "]]>");
        return s;
    }
    SubstituirTodos(s, "&amp;", "&");
    SubstituirTodos(s, "&lt;", "<");
    SubstituirTodos(s, "&gt;", ">");
    SubstituirTodos(s, "&quot;", "\"");
    SubstituirTodos(s, "&#39;", "'");
    return DecodificarReferenciasHex(s);
}

std::optional<int> parseInteger(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int valor = 0;
    auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    if (erro != std::errc{} || fim != s.data() + s.size() || s.front() == '-') return std::nullopt;
    return valor;
}

std::optional<int> parseSignedInteger(std::string_view s) {
    bool negativo = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negativo = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    long long valor = 0;
    auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    if (erro != std::errc{} || fim != s.data() + s.size()) return std::nullopt;
    if (negativo) valor = -valor;
    if (valor < std::numeric_limits<int>::min() || valor > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(valor);
}

std::optional<double> parseDecimal(std::string_view valor) {
    std::string texto = "0" + std::string(valor);
    texto = std::string(trimText(texto));
    for (char& c : texto)
        if (c == ',') c = '.';
    std::size_t ultimo = texto.rfind('.');
    std::string limpo;
    for (std::size_t i = 0; i < texto.size(); ++i)
        if (texto[i] != '.' || i == ultimo) limpo += texto[i];
    for (char c : limpo)
        if ((c < '0' || c > '9') && c != '.') return std::nullopt;
    double numero = 0;
    auto [fim, erro] = std::from_chars(limpo.data(), limpo.data() + limpo.size(), numero, std::chars_format::fixed);
    if (erro != std::errc{} || fim != limpo.data() + limpo.size()) return std::nullopt;
    return numero;
}

std::optional<DateTime> DataHora(std::string_view s, bool comHora) {
    auto ano = Parte(s, 1, 4), mes = Parte(s, 6, 2), dia = Parte(s, 9, 2);
    if (!ano || !mes || !dia) return std::nullopt;
    TimeOfDay hora;
    if (comHora) {
        auto h = Parte(s, 12, 2), m = Parte(s, 15, 2), seg = Parte(s, 18, 2);
        if (!h || !m || !seg) return std::nullopt;
        hora = {*h, *m, *seg, 0};
    }
    return DateTime::tryEncode(Date{*ano, *mes, *dia}, hora);
}

std::optional<DateTime> Hora(std::string_view s) {
    auto h = Parte(s, 1, 2), m = Parte(s, 4, 2), seg = Parte(s, 7, 2);
    if (!h || !m || !seg) return std::nullopt;
    return DateTime::tryEncode(Date{}, TimeOfDay{*h, *m, *seg, 0});
}

[[noreturn]] void ErroConteudo(std::string_view tag, std::string_view valor) {
    throw std::runtime_error("Erro ao ler o campo " + std::string(tag) + ". Conteúdo inválido = " + std::string(valor));
}

} // namespace quiral::nfe::txt
