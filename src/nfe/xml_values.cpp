#include "nfe/xml_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/win1252.h"
#include "nfe/text_search.h"

namespace quiral::nfe::valor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Substring by 1-based position and count, clamped to the text as the classic Copy is.
std::string_view copy1(std::string_view s, std::size_t pos1, std::size_t count) {
    if (pos1 < 1) pos1 = 1;
    if (pos1 > s.size()) return {};
    return s.substr(pos1 - 1, count);
}

bool replaceFirst(std::string& s, std::string_view from, std::string_view to) {
    std::size_t p = s.find(from);
    if (p == npos) return false;
    s.replace(p, from.size(), to);
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
[[noreturn]] void erroInteiro(std::string_view texto) {
    throw FieldConversionError("'" + ansiToUtf8(texto) + "' não é um valor inteiro válido");
}

[[noreturn]] void erroData(std::string_view texto) {
    throw FieldConversionError("Data ou hora inválida: '" + ansiToUtf8(texto) + "'");
}

DateTime encodeOrThrow(const Date& d, const TimeOfDay& t, std::string_view texto) {
    auto v = DateTime::tryEncode(d, t);
    if (!v) erroData(texto);
    return *v;
}

// The decimal rule's text: "." and "," are both the separator; of several, only the last
// one stays. Written with "." into `out`.
void normalizaSeparadores(std::string_view t, std::string& out) {
    out.assign(t.data(), t.size());
    std::size_t seps = 0;
    for (char& c : out)
        if (c == '.' || c == ',') {
            c = '.';
            ++seps;
        }
    if (seps > 1) {
        std::string tmp;
        tmp.reserve(out.size());
        std::size_t skip = seps - 1;
        for (char c : out) {
            if (c == '.' && skip > 0) {
                --skip;
                continue;
            }
            tmp += c;
        }
        out.swap(tmp);
    }
}

// A floating-point text as the system's text-to-float conversion accepts it: sign, digits
// with one optional "." (at least one digit), optional exponent. The parts are reported
// for the exact fast path.
struct NumeroLido {
    bool negativo = false;
    std::string_view inteiros;   // digits before the separator
    std::string_view decimais;   // digits after it
    bool expoente = false;
    std::string_view semSinal;  // the text without its sign, for the full conversion
};

bool analisaNumero(std::string_view s, NumeroLido& n) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negativo = s[i++] == '-';
    n.semSinal = s.substr(i);
    std::size_t a = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    n.inteiros = s.substr(a, i - a);
    if (i < s.size() && s[i] == '.') {
        std::size_t b = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        n.decimais = s.substr(b, i - b);
    }
    if (n.inteiros.empty() && n.decimais.empty()) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        n.expoente = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t c = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == c) return false;
    }
    return i == s.size();
}

double paraDouble(const NumeroLido& n) {
    double v = 0;
    auto r = std::from_chars(n.semSinal.data(), n.semSinal.data() + n.semSinal.size(), v,
                             std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the floating-point conversion does.
        bool grande = false;
        for (char c : n.inteiros)
            if (c != '0') grande = true;
        v = grande ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return n.negativo ? -v : v;
}

Money moneyDeDouble(double v) {
    // Outside the range of the fixed-point type the value cannot be held: 0.
    if (!std::isfinite(v) || std::fabs(v) * Money::kScale >= 9.2e18) return Money{};
    return Money::fromDouble(v);
}

} // namespace

std::string ansiToUtf8(std::string_view ansi) {
    if (firstNonAscii(ansi) == npos) return std::string(ansi);
    return win1252ToUtf8(ansi);
}

std::string texto(std::string_view bruto) {
    std::string s(bruto);
    if (s.find('<') != npos && s.find("<![CDATA[") != npos) {
        replaceFirst(s, "<![CDATA[", "");
        replaceFirst(s, "]]>", "");
        return std::string(stripBlanks(s));
    }
    if (s.find('&') == npos) return std::string(stripBlanks(s));
    replaceEvery(s, "&amp;", "&");
    replaceEvery(s, "&lt;", "<");
    replaceEvery(s, "&gt;", ">");
    replaceEvery(s, "&quot;", "\"");
    replaceEvery(s, "&#39;", "'");
    for (std::size_t from = 0;;) {
        std::size_t p = s.find("&#x", from);
        if (p == npos) break;
        std::size_t fim = s.find(';', p + 3);
        if (fim == npos) break;
        std::string_view digitos = std::string_view(s).substr(p + 3, fim - p - 3);
        bool valido = !digitos.empty() && digitos.size() % 2 == 0;
        for (char c : digitos)
            if (hexValue(c) < 0) valido = false;
        std::string troca;
        if (valido) {
            for (std::size_t i = 0; i < digitos.size(); i += 2)
                troca += static_cast<char>(hexValue(digitos[i]) * 16 + hexValue(digitos[i + 1]));
        } else {
            troca.assign(digitos);
        }
        s.replace(p, fim + 1 - p, troca);
        from = p + troca.size();
    }
    return std::string(stripBlanks(s));
}

std::int32_t inteiro(std::string_view bruto) {
    std::uint64_t v = 0;
    std::size_t significativos = 0;
    for (char c : bruto) {
        if (c < '0' || c > '9') continue;
        if (significativos == 0 && c == '0') continue;
        if (++significativos > 10) return 0;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? 0 : static_cast<std::int32_t>(v);
}

bool decimal(std::string_view bruto, double& valor) {
    valor = 0;
    const std::string_view t = stripBlanks(bruto);
    if (t.empty()) return true;
    std::string normal;
    normalizaSeparadores(t, normal);
    NumeroLido n;
    if (!analisaNumero(normal, n)) return false;
    valor = paraDouble(n);
    return true;
}

Money decimalMoney(std::string_view bruto) {
    const std::string_view t = stripBlanks(bruto);
    if (t.empty()) return Money{};
    {
        // The usual text, digits with at most one "." or "," and up to four decimals, read
        // exactly; the value is the one the general rule gives.
        std::int64_t inteiro = 0;
        std::int64_t fracao = 0;
        std::size_t digitosInteiros = 0;
        std::size_t decimais = 0;
        bool separador = false;
        bool simples = t.size() <= 15;
        for (std::size_t i = 0; simples && i < t.size(); ++i) {
            const char c = t[i];
            if (c >= '0' && c <= '9') {
                if (separador) {
                    fracao = fracao * 10 + (c - '0');
                    ++decimais;
                } else {
                    inteiro = inteiro * 10 + (c - '0');
                    ++digitosInteiros;
                }
            } else if ((c == '.' || c == ',') && !separador) {
                separador = true;
            } else {
                simples = false;
            }
        }
        if (simples && decimais <= 4 && digitosInteiros + decimais > 0) {
            for (std::size_t k = decimais; k < 4; ++k) fracao *= 10;
            return Money::fromRaw(inteiro * Money::kScale + fracao);
        }
    }
    std::string normal;
    normalizaSeparadores(t, normal);
    NumeroLido n;
    if (!analisaNumero(normal, n)) return Money{};
    // Up to 15 significant digits with at most 4 decimals: the double nearest the text,
    // scaled and rounded, is the exact value, so it is computed exactly.
    std::string_view inteiros = n.inteiros;
    while (!inteiros.empty() && inteiros.front() == '0') inteiros.remove_prefix(1);
    if (!n.expoente && n.decimais.size() <= 4 && inteiros.size() <= 11) {
        std::int64_t raw = 0;
        for (char c : inteiros) raw = raw * 10 + (c - '0');
        std::int64_t frac = 0;
        for (char c : n.decimais) frac = frac * 10 + (c - '0');
        for (std::size_t k = n.decimais.size(); k < 4; ++k) frac *= 10;
        raw = raw * Money::kScale + frac;
        return Money::fromRaw(n.negativo ? -raw : raw);
    }
    return moneyDeDouble(paraDouble(n));
}

std::int32_t strToInt(std::string_view texto) {
    std::size_t i = 0;
    while (i < texto.size() && texto[i] == ' ') ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) negativo = texto[i++] == '-';
    int base = 10;
    if (i < texto.size() && texto[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < texto.size() && texto[i] == '0' && (texto[i + 1] == 'x' || texto[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < texto.size() && (texto[i] == 'x' || texto[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i == texto.size()) erroInteiro(texto);
    std::uint64_t v = 0;
    for (; i < texto.size(); ++i) {
        int d = base == 16 ? hexValue(texto[i]) : (texto[i] >= '0' && texto[i] <= '9' ? texto[i] - '0' : -1);
        if (d < 0) erroInteiro(texto);
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFull) erroInteiro(texto);
    }
    if (base == 16) {
        auto u = static_cast<std::uint32_t>(v);
        std::int32_t r;
        std::memcpy(&r, &u, sizeof r);
        return negativo ? static_cast<std::int32_t>(0u - u) : r;
    }
    if (negativo) {
        if (v > 2147483648ull) erroInteiro(texto);
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    }
    if (v > 2147483647ull) erroInteiro(texto);
    return static_cast<std::int32_t>(v);
}

DateTime data(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    Date d;
    d.year = strToInt(copy1(bruto, 1, 4));
    d.month = strToInt(copy1(bruto, 6, 2));
    d.day = strToInt(copy1(bruto, 9, 2));
    return encodeOrThrow(d, {}, bruto);
}

DateTime dataHora(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    Date d;
    TimeOfDay h;
    auto segundos = [](std::string_view s) {
        try {
            return strToInt(s);
        } catch (const FieldConversionError&) {
            return 0;
        }
    };
    if (bruto.find('/') != npos) {
        d.day = strToInt(copy1(bruto, 1, 2));
        d.month = strToInt(copy1(bruto, 4, 2));
        d.year = strToInt(copy1(bruto, 7, 4));
        const bool separado = bruto.size() >= 11 && (bruto[10] == 'T' || bruto[10] == ' ');
        const std::size_t k = separado ? 12 : 11;
        h.hour = strToInt(copy1(bruto, k, 2));
        h.minute = strToInt(copy1(bruto, k + 3, 2));
        h.second = segundos(copy1(bruto, k + 6, 2));
    } else {
        d.year = strToInt(copy1(bruto, 1, 4));
        d.month = strToInt(copy1(bruto, 6, 2));
        d.day = strToInt(copy1(bruto, 9, 2));
        h.hour = strToInt(copy1(bruto, 12, 2));
        h.minute = strToInt(copy1(bruto, 15, 2));
        h.second = segundos(copy1(bruto, 18, 2));
    }
    return encodeOrThrow(d, h, bruto);
}

DateTime hora(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    TimeOfDay h;
    h.hour = strToInt(copy1(bruto, 1, 2));
    h.minute = strToInt(copy1(bruto, 4, 2));
    h.second = strToInt(copy1(bruto, 7, 2));
    if (h.hour > 23 || h.minute > 59 || h.second > 59 || h.hour < 0 || h.minute < 0 || h.second < 0)
        erroData(bruto);
    return DateTime::encodeTime(h);
}

std::string numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

} // namespace quiral::nfe::valor
