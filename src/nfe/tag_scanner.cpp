#include "nfe/tag_scanner.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/win1252.h"

namespace quiral::nfe {

namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char foldAscii(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

bool equalFold(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

bool mesmoNome(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// First occurrence of needle in hay, ASCII letter case ignored.
std::size_t findFold(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return 0;
    if (needle.size() > hay.size()) return npos;
    const unsigned char first = foldAscii(needle[0]);
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i)
        if (foldAscii(hay[i]) == first && equalFold(hay.data() + i + 1, needle.data() + 1, needle.size() - 1))
            return i;
    return npos;
}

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

std::string toUtf8(std::string_view ansi) {
    if (primeiroNaoAscii(ansi) == npos) return std::string(ansi);
    return win1252ToUtf8(ansi);
}

bool branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view apara(std::string_view t) {
    while (!t.empty() && branco(t.front())) t.remove_prefix(1);
    while (!t.empty() && branco(t.back())) t.remove_suffix(1);
    return t;
}

[[noreturn]] void erroInteiro(std::string_view texto) {
    throw EConversaoNFe("'" + toUtf8(texto) + "' não é um valor inteiro válido");
}

[[noreturn]] void erroData(std::string_view texto) {
    throw EConversaoNFe("Data ou hora inválida: '" + toUtf8(texto) + "'");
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

std::size_t buscaTexto(std::string_view texto, std::string_view agulha, std::size_t de) {
    if (de > texto.size()) return npos;
    const std::size_t n = texto.size() - de;
    const std::size_t m = agulha.size();
    if (m == 0) return de;
    if (m > n) return npos;
    const char* s = texto.data() + de;
    if (m == 1) {
        const void* r = std::memchr(s, agulha[0], n);
        return r ? static_cast<std::size_t>(static_cast<const char*>(r) - texto.data()) : npos;
    }
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen candidate positions at a time: those whose first and last characters match.
    const __m128i primeiro = _mm_set1_epi8(agulha[0]);
    const __m128i ultimo = _mm_set1_epi8(agulha[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + m - 1));
        auto mascara = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, primeiro), _mm_cmpeq_epi8(b, ultimo))));
        while (mascara != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mascara));
            // Tags share their first and last characters: the second one is looked at first.
            if (s[i + k + 1] == agulha[1] && std::memcmp(s + i + k + 1, agulha.data() + 1, m - 2) == 0) return de + i + k;
            mascara &= mascara - 1;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (s[i] == agulha[0] && std::memcmp(s + i + 1, agulha.data() + 1, m - 1) == 0) return de + i;
    return npos;
}

void substituiTodos(std::string& s, std::string_view de, std::string_view para) {
    std::size_t p = buscaTexto(s, de);
    if (p == npos) return;
    std::string out;
    out.reserve(s.size());
    std::size_t ultimo = 0;
    while (p != npos) {
        out.append(s, ultimo, p - ultimo);
        out.append(para);
        ultimo = p + de.size();
        p = buscaTexto(s, de, ultimo);
    }
    out.append(s, ultimo, npos);
    s.swap(out);
}

std::size_t primeiroNaoAscii(std::string_view texto, std::size_t de) {
    std::size_t i = de;
    for (; i + 8 <= texto.size(); i += 8) {
        std::uint64_t bloco;
        std::memcpy(&bloco, texto.data() + i, 8);
        if (bloco & 0x8080808080808080ull) break;
    }
    for (; i < texto.size(); ++i)
        if (static_cast<unsigned char>(texto[i]) >= 0x80) return i;
    return npos;
}

// ---------------------------------------------------------------------------------------
// Tag index: every "<name" and "</name" of a text followed by '>', ' ' or ':', grouped by
// name (ASCII letter case folded), with the positions in text order and the form of each.
// A name free of those three characters is matched by a plain text search for "<name>"
// (or "</name>", "<name ", ...) at a '<' exactly when the run of non-delimiter characters
// after the '<' (or "</") is the name, so the first entry of a form in a range is the
// first occurrence a search of that range finds. Keys are hashes; names are compared when
// a search meets an entry, so a hash collision cannot give a wrong position.
namespace detail {

enum Forma : unsigned {
    kAbreMaior = 0,      // <name>
    kAbreEspaco = 1,     // <name
    kAbreDoisPontos = 2, // <name:
    kFechaMaior = 3,     // </name>
    kFechaEspaco = 4,    // </name
    kFechaDoisPontos = 5 // </name:
};

class TagIndex {
public:
    static constexpr std::size_t kMaxNome = 64;

    explicit TagIndex(std::string_view text);

    // pos[f] = first position p >= from of form f (of `formas`) of `nome` whose text ends
    // by `to`; npos when none. False when the name cannot be looked up in the index.
    bool busca(std::size_t from, std::size_t to, const NomeTag& nome, unsigned formas, bool ignoraCaixa,
               std::size_t (&pos)[6]) const;
    // The first "<nome>" and the first "</nome>" in [from, to), letter case ignored, as
    // offsets from `from`; false when the name cannot be looked up in the index.
    bool buscaCampo(std::size_t from, std::size_t to, const NomeTag& nome, std::size_t& abre,
                    std::size_t& fecha) const;

    static bool delimitador(char c) { return c == '>' || c == ' ' || c == ':'; }

private:
    struct Chave {
        std::uint32_t hash;
        std::uint32_t len;
        std::uint32_t inicio = 0;
        std::uint32_t quantos = 0;
    };
    std::uint32_t chave(std::uint32_t hash, std::uint32_t len);
    void cresce();
    // The key of a name, or null when the text has no tag of that name.
    const Chave* procura(const NomeTag& nome, std::uint32_t len) const;
    // The first entry of the key at or after `from`.
    const std::uint32_t* primeiraEntrada(const Chave& c, std::size_t from) const;

    std::string_view text_;
    std::vector<std::uint32_t> tabela_;  // key number + 1; 0 is a free slot
    std::vector<Chave> chaves_;
    std::unique_ptr<std::uint32_t[]> entradas_;  // position << 3 | form, by key, in text order
};

namespace {

struct Tabelas {
    bool delimitador[256]{};
    constexpr Tabelas() {
        delimitador[static_cast<unsigned char>('>')] = true;
        delimitador[static_cast<unsigned char>(' ')] = true;
        delimitador[static_cast<unsigned char>(':')] = true;
    }
};
constexpr Tabelas kTabelas{};
constexpr const bool (&kDelimitador)[256] = kTabelas.delimitador;

} // namespace

TagIndex::TagIndex(std::string_view text) : text_(text) {
    tabela_.assign(512, 0);
    chaves_.reserve(256);
    std::vector<std::uint64_t> lidas;  // key << 32 | position << 3 | form
    lidas.reserve(text.size() / 6);
    const char* d = text.data();
    const std::size_t n = text.size();
    struct Aberta {
        std::size_t inicio;
        std::size_t len;
        std::uint32_t chave;
    };
    constexpr std::size_t kProfundidade = 32;
    Aberta abertas[kProfundidade];
    std::size_t profundidade = 0;
    for (std::size_t p = 0; p < n; ++p) {
        // Values between tags are mostly short: a few characters are looked at before a call.
        for (const std::size_t curto = std::min(n, p + 16); p < curto && d[p] != '<';) ++p;
        if (p < n && d[p] != '<') {
            const void* hit = std::memchr(d + p, '<', n - p);
            if (!hit) break;
            p = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
        }
        if (p >= n) break;
        std::size_t q = p + 1;
        const bool fecha = q < n && d[q] == '/';
        if (fecha) ++q;
        const std::size_t inicio = q;
        if (fecha && profundidade > 0) {
            // A closing tag usually repeats the name of the open tag last seen: the same
            // characters followed by a delimiter are the same name, with the same key.
            const Aberta& topo = abertas[profundidade - 1];
            if (inicio + topo.len < n && kDelimitador[static_cast<unsigned char>(d[inicio + topo.len])] &&
                mesmoNome(d + inicio, d + topo.inicio, topo.len)) {
                --profundidade;
                const char delim = d[inicio + topo.len];
                const unsigned forma = 3u + (delim == '>' ? 0u : delim == ' ' ? 1u : 2u);
                ++chaves_[topo.chave].quantos;
                lidas.push_back(std::uint64_t{topo.chave} << 32 | static_cast<std::uint32_t>(p << 3) | forma);
                continue;
            }
        }
        const std::size_t lim = std::min(n, inicio + kMaxNome + 1);
        while (q < lim && !kDelimitador[static_cast<unsigned char>(d[q])]) ++q;
        if (q >= lim) continue;
        const std::size_t len = q - inicio;
        std::uint64_t a;
        std::uint64_t b = 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (inicio + 8 <= n) {
                std::memcpy(&a, d + inicio, 8);
                if (len < 8) a &= (std::uint64_t{1} << (8 * len)) - 1;
            } else {
                a = carregaOito(d + inicio, len);
            }
            if (len > 8) std::memcpy(&b, d + q - 8, 8);
        } else {
            a = carregaOito(d + inicio, len);
            if (len > 8) b = carregaOito(d + q - 8, 8);
        }
        const std::uint32_t h = misturaNome(a, b, len);
        const unsigned forma = (fecha ? 3u : 0u) + (d[q] == '>' ? 0u : d[q] == ' ' ? 1u : 2u);
        const std::uint32_t k = chave(h, static_cast<std::uint32_t>(len));
        lidas.push_back(std::uint64_t{k} << 32 | static_cast<std::uint32_t>(p << 3) | forma);
        if (!fecha && profundidade < kProfundidade) abertas[profundidade++] = Aberta{inicio, len, k};
    }
    std::uint32_t soma = 0;
    for (Chave& c : chaves_) {
        c.inicio = soma;
        soma += c.quantos;
        c.quantos = 0;
    }
    entradas_.reset(new std::uint32_t[soma]);
    for (std::uint64_t l : lidas) {
        Chave& c = chaves_[l >> 32];
        entradas_[c.inicio + c.quantos++] = static_cast<std::uint32_t>(l);
    }
}

void TagIndex::cresce() {
    std::vector<std::uint32_t> maior(tabela_.size() * 2, 0);
    const std::size_t mask = maior.size() - 1;
    for (std::uint32_t k = 0; k < chaves_.size(); ++k) {
        std::size_t slot = (chaves_[k].hash ^ chaves_[k].len) & mask;
        while (maior[slot] != 0) slot = (slot + 1) & mask;
        maior[slot] = k + 1;
    }
    tabela_.swap(maior);
}

inline std::uint32_t TagIndex::chave(std::uint32_t hash, std::uint32_t len) {
    const std::size_t mask = tabela_.size() - 1;
    std::size_t slot = (hash ^ len) & mask;
    while (tabela_[slot] != 0) {
        Chave& c = chaves_[tabela_[slot] - 1];
        if (c.hash == hash && c.len == len) {
            ++c.quantos;
            return tabela_[slot] - 1;
        }
        slot = (slot + 1) & mask;
    }
    chaves_.push_back(Chave{hash, len, 0, 1});
    tabela_[slot] = static_cast<std::uint32_t>(chaves_.size());
    if (chaves_.size() * 2 > tabela_.size()) cresce();
    return static_cast<std::uint32_t>(chaves_.size() - 1);
}

const TagIndex::Chave* TagIndex::procura(const NomeTag& nome, std::uint32_t len) const {
    const std::size_t mask = tabela_.size() - 1;
    for (std::size_t slot = (nome.hash ^ len) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t k = tabela_[slot];
        if (k == 0) return nullptr;
        const Chave& c = chaves_[k - 1];
        if (c.hash == nome.hash && c.len == len) return &c;
    }
}

const std::uint32_t* TagIndex::primeiraEntrada(const Chave& c, std::size_t from) const {
    const std::uint32_t* it = entradas_.get() + c.inicio;
    const std::uint32_t* fim = it + c.quantos;
    const auto chaveDe = static_cast<std::uint32_t>(from << 3);
    if (c.quantos > 8) return std::lower_bound(it, fim, chaveDe);
    while (it != fim && *it < chaveDe) ++it;
    return it;
}

bool TagIndex::busca(std::size_t from, std::size_t to, const NomeTag& nome, unsigned formas, bool ignoraCaixa,
                     std::size_t (&pos)[6]) const {
    if (!nome.indexavel) return false;
    const std::string_view nm = nome.nome;
    const auto len = static_cast<std::uint32_t>(nm.size());
    const Chave* c = procura(nome, len);
    if (!c) return true;
    const std::uint32_t* it = primeiraEntrada(*c, from);
    const std::uint32_t* fim = entradas_.get() + c->inicio + c->quantos;
    for (; it != fim; ++it) {
        const std::size_t p = *it >> 3;
        const unsigned forma = *it & 7u;
        if (p + len + 2 > to) break;
        if (!(formas & (1u << forma))) continue;
        const std::size_t fecha = forma >= 3 ? 1 : 0;
        if (p + len + 2 + fecha > to) continue;
        const char* t = text_.data() + p + 1 + fecha;
        if (!mesmoNome(t, nm.data(), len) && !(ignoraCaixa && equalFold(t, nm.data(), len))) continue;
        pos[forma] = p - from;
        formas &= ~(1u << forma);
        if (formas == 0) break;
    }
    return true;
}

bool TagIndex::buscaCampo(std::size_t from, std::size_t to, const NomeTag& nome, std::size_t& abre,
                          std::size_t& fecha) const {
    abre = fecha = npos;
    if (!nome.indexavel) return false;
    const auto len = static_cast<std::uint32_t>(nome.nome.size());
    const Chave* c = procura(nome, len);
    if (!c) return true;
    const std::uint32_t* it = primeiraEntrada(*c, from);
    const std::uint32_t* fim = entradas_.get() + c->inicio + c->quantos;
    for (; it != fim; ++it) {
        const std::size_t p = *it >> 3;
        if (p + len + 2 > to) break;
        const unsigned forma = *it & 7u;
        std::size_t* alvo;
        if (forma == kAbreMaior && abre == npos) alvo = &abre;
        else if (forma == kFechaMaior && fecha == npos && p + len + 3 <= to) alvo = &fecha;
        else continue;
        const char* t = text_.data() + p + 1 + (forma == kFechaMaior ? 1 : 0);
        if (!mesmoNome(t, nome.nome.data(), len) && !equalFold(t, nome.nome.data(), len)) continue;
        *alvo = p - from;
        if (abre != npos && fecha != npos) break;
    }
    return true;
}

} // namespace detail

// ---------------------------------------------------------------------------------------

TagScanner::TagScanner() { SetArquivo({}); }
TagScanner::~TagScanner() = default;

void TagScanner::SetArquivo(std::string texto) {
    // Level texts left by a previous read stay readable: they are kept as copies.
    std::deque<Buffer> antigos;
    auto conserva = [&](std::string_view& v) {
        if (v.empty() || !bufferOf(v)) return;
        antigos.push_back(Buffer{std::string(v), nullptr});
        v = antigos.back().text;
    };
    for (int n = 1; n < kNiveis; ++n) conserva(nivel_[n]);
    for (auto& g : group_) conserva(g);

    buffers_.clear();
    ultimoBuffer_ = nullptr;
    grupoIdx_ = {};
    buffers_.push_back(Buffer{std::move(texto), nullptr});
    for (auto& b : antigos) buffers_.push_back(std::move(b));
    arquivo_ = buffers_.front().text;
    grupo_ = arquivo_;
    nivel_[0] = arquivo_;
    skip_.fill(SkipCache{});
}

std::string_view TagScanner::GuardaTexto(std::string texto) {
    buffers_.push_back(Buffer{std::move(texto), nullptr});
    return buffers_.back().text;
}

void TagScanner::UsaArquivo(std::string_view texto) { arquivo_ = texto; }

void TagScanner::RestauraArquivo() { arquivo_ = buffers_.front().text; }

std::string_view TagScanner::Nivel(int n) const {
    if (n < 0 || n >= kNiveis) return {};
    return nivel_[static_cast<std::size_t>(n)];
}

const TagScanner::Buffer* TagScanner::bufferOf(std::string_view view) const {
    std::less<const char*> antes;
    auto contem = [&](const Buffer& b) {
        const char* inicio = b.text.data();
        const char* fim = inicio + b.text.size();
        return !antes(view.data(), inicio) && !antes(fim, view.data() + view.size());
    };
    if (ultimoBuffer_ && contem(*ultimoBuffer_)) return ultimoBuffer_;
    for (const Buffer& b : buffers_)
        if (contem(b)) return ultimoBuffer_ = &b;
    return nullptr;
}

// Also leaves the buffer of `view` in ultimoBuffer_.
const detail::TagIndex* TagScanner::indexOf(std::string_view view) const {
    if (view.empty()) return nullptr;
    const Buffer* b = bufferOf(view);
    if (!b || b->text.size() >= (std::size_t{1} << 28)) return nullptr;
    if (!b->index) b->index = std::make_unique<detail::TagIndex>(b->text);
    return b->index.get();
}

void TagScanner::buscaFormas(std::string_view in, const NomeTag& nome, unsigned formas, bool ignoraCaixa,
                          std::size_t (&pos)[6]) const {
    for (std::size_t& p : pos) p = npos;
    if (in.size() < nome.nome.size() + 2) return;
    if (const detail::TagIndex* idx = indexOf(in)) {
        const auto from = static_cast<std::size_t>(in.data() - ultimoBuffer_->text.data());
        if (idx->busca(from, from + in.size(), nome, formas, ignoraCaixa, pos)) return;
    }
    static constexpr char kDelim[] = {'>', ' ', ':'};
    std::string padrao;
    for (unsigned f = 0; f < 6; ++f) {
        if (!(formas & (1u << f))) continue;
        padrao.assign(f >= 3 ? "</" : "<");
        padrao.append(nome.nome);
        padrao += kDelim[f % 3];
        pos[f] = ignoraCaixa ? findFold(in, padrao) : buscaTexto(in, padrao);
    }
}

std::size_t TagScanner::buscaForma(std::string_view in, const NomeTag& nome, unsigned forma, bool ignoraCaixa) const {
    std::size_t pos[6];
    buscaFormas(in, nome, 1u << forma, ignoraCaixa, pos);
    return pos[forma];
}

namespace {

bool precisaAparar(const NomeTag& t) {
    return !t.nome.empty() && (branco(t.nome.front()) || branco(t.nome.back()));
}

constexpr unsigned bit(unsigned forma) { return 1u << forma; }

} // namespace

std::string_view TagScanner::rExtrai(int nivel, const NomeTag& TagInicioDado, const NomeTag& TagFimDado, int item) {
    using namespace detail;
    nivel_[0] = arquivo_;
    const NomeTag& fimDado = apara(TagFimDado.nome).empty() ? TagInicioDado : TagFimDado;
    // Names are trimmed; the copies are made only when there is something to trim.
    NomeTag inicioAparado;
    NomeTag fimAparado;
    const NomeTag* ini = &TagInicioDado;
    const NomeTag* fim = &fimDado;
    if (precisaAparar(TagInicioDado)) {
        inicioAparado = NomeTag(apara(TagInicioDado.nome));
        ini = &inicioAparado;
    }
    if (precisaAparar(fimDado)) {
        fimAparado = NomeTag(apara(fimDado.nome));
        fim = &fimAparado;
    }
    const NomeTag& TagInicio = *ini;
    const NomeTag& TagFim = *fim;
    grupo_ = {};
    if (nivel < 1 || nivel >= kNiveis) return {};
    const std::string_view S = nivel_[static_cast<std::size_t>(nivel - 1)];
    const std::size_t lf = TagFim.nome.size();
    const std::size_t li = TagInicio.nome.size();

    // Skip item - 1 groups, continuing from the previous call on the same level text.
    std::size_t s = 0;
    const int skips = item - 1;
    if (skips > 0) {
        SkipCache& c = skip_[static_cast<std::size_t>(nivel - 1)];
        int done = 0;
        if (c.level == S.data() && c.levelSize == S.size() && c.tag == TagFim.nome && c.skipped <= skips) {
            done = c.skipped;
            s = c.offset;
        }
        for (; done < skips; ++done) {
            std::size_t p = buscaForma(S.substr(s), TagFim, kFechaMaior, false);
            s = (p != npos) ? s + p + lf + 3 : std::min(S.size(), s + lf + 2);
        }
        c.level = S.data();
        c.levelSize = S.size();
        c.tag.assign(TagFim.nome);
        c.skipped = skips;
        c.offset = s;
    }

    // The text up to the end of the first closing tag; with one name for both tags a
    // single look-up gives the closing and the start tags.
    const std::string_view U = S.substr(s);
    const bool mesmoNome = TagInicio.nome == TagFim.nome;
    std::size_t pos[6];
    buscaFormas(U, TagFim, bit(kFechaMaior) | bit(kFechaDoisPontos) |
                               (mesmoNome ? bit(kAbreMaior) | bit(kAbreEspaco) | bit(kAbreDoisPontos) : 0u),
                false, pos);
    const std::size_t c = pos[kFechaMaior] != npos ? pos[kFechaMaior] : pos[kFechaDoisPontos];
    std::string_view T = U.substr(0, c != npos ? c + lf + 3 : lf + 3);

    std::size_t abre[6];
    if (mesmoNome) {
        for (unsigned f : {kAbreMaior, kAbreEspaco, kAbreDoisPontos})
            abre[f] = pos[f] != npos && pos[f] + li + 2 <= T.size() ? pos[f] : npos;
    } else {
        buscaFormas(T, TagInicio, bit(kAbreMaior) | bit(kAbreEspaco) | bit(kAbreDoisPontos), false, abre);
    }
    std::size_t st = abre[kAbreMaior];
    if (st == npos) st = abre[kAbreEspaco];
    if (st == npos) st = abre[kAbreDoisPontos];
    if (st == npos) return {};

    T = T.substr(st);
    std::size_t c2;
    if (c != npos && c >= st) {
        c2 = c - st;  // the first closing tag of U is also the first one after the start tag
    } else {
        buscaFormas(T, TagFim, bit(kFechaMaior) | bit(kFechaDoisPontos), false, pos);
        c2 = pos[kFechaMaior] != npos ? pos[kFechaMaior] : pos[kFechaDoisPontos];
    }
    const std::size_t comprimento = (c2 != npos ? c2 + 1 : 0) + lf + 2;
    std::string_view resultado = T.substr(0, comprimento);
    while (!resultado.empty() && static_cast<unsigned char>(resultado.back()) <= ' ') resultado.remove_suffix(1);

    nivel_[static_cast<std::size_t>(nivel)] = resultado;
    grupo_ = resultado;
    return resultado;
}

std::string_view TagScanner::campoBruto(const NomeTag& TAG, const NomeTag& TAGparada) const {
    using namespace detail;
    const std::string_view G = grupo_;
    // The index and offset of the group are looked up once per group.
    if (G.data() != grupoIdx_.data || G.size() != grupoIdx_.size) {
        grupoIdx_.data = G.data();
        grupoIdx_.size = G.size();
        grupoIdx_.idx = indexOf(G);
        grupoIdx_.de = grupoIdx_.idx ? static_cast<std::size_t>(G.data() - ultimoBuffer_->text.data()) : 0;
    }
    std::size_t s;
    std::size_t fecha;
    if (!grupoIdx_.idx || !grupoIdx_.idx->buscaCampo(grupoIdx_.de, grupoIdx_.de + G.size(), TAG, s, fecha)) {
        std::size_t pos[6];
        buscaFormas(G, TAG, bit(kAbreMaior) | bit(kFechaMaior), true, pos);
        s = pos[kAbreMaior];
        fecha = pos[kFechaMaior];
    }
    std::size_t e = fecha;
    if (!TAGparada.nome.empty() && !apara(TAGparada.nome).empty()) {
        e = buscaForma(G, TAGparada, kAbreMaior, true);
        if (e == npos) e = s;
    }
    auto pos1 = [](std::size_t p) { return p == npos ? std::size_t{0} : p + 1; };
    if (pos1(e) < pos1(s)) return {};
    std::size_t inicio;
    if (s != npos) {
        inicio = s + TAG.nome.size() + 2;
    } else {
        if (e == npos) return {};
        std::size_t gt = G.substr(0, e).rfind('>');
        inicio = gt == npos ? 0 : gt + 1;
    }
    if (fecha == npos || fecha <= inicio) return {};
    return apara(G.substr(inicio, fecha - inicio));
}

std::string_view TagScanner::rValor(const NomeTag& TAG, const NomeTag& TAGparada) const {
    return campoBruto(TAG, TAGparada);
}

TagScanner::Valor TagScanner::rCampo(TTipoCampo Tipo, const NomeTag& TAG, const NomeTag& TAGparada) const {
    const std::string_view bruto = campoBruto(TAG, TAGparada);
    switch (Tipo) {
    case TTipoCampo::Texto: return toUtf8(ConverteTexto(bruto));
    case TTipoCampo::TextoBruto: return toUtf8(bruto);
    case TTipoCampo::Inteiro: return ConverteInteiro(bruto);
    case TTipoCampo::Decimal: {
        double v = 0;
        ConverteDecimal(bruto, v);
        return v;
    }
    case TTipoCampo::Data: return ConverteData(bruto);
    case TTipoCampo::DataHora: return ConverteDataHora(bruto);
    case TTipoCampo::Hora: return ConverteHora(bruto);
    }
    return std::string{};
}

std::string TagScanner::rTexto(const NomeTag& TAG, const NomeTag& TAGparada) const {
    const std::string_view bruto = campoBruto(TAG, TAGparada);
    if (bruto.find('&') == npos && bruto.find('<') == npos) return toUtf8(bruto);  // nothing to decode
    return toUtf8(ConverteTexto(bruto));
}

std::string TagScanner::rTextoBruto(const NomeTag& TAG, const NomeTag& TAGparada) const {
    return toUtf8(campoBruto(TAG, TAGparada));
}

std::int32_t TagScanner::rInteiro(const NomeTag& TAG, const NomeTag& TAGparada) const {
    return ConverteInteiro(campoBruto(TAG, TAGparada));
}

double TagScanner::rReal(const NomeTag& TAG, const NomeTag& TAGparada) const {
    double v = 0;
    ConverteDecimal(campoBruto(TAG, TAGparada), v);
    return v;
}

Money TagScanner::rDecimal(const NomeTag& TAG, int casas) const {
    std::string_view bruto = campoBruto(TAG, {});
    if (!FloatIsIntString || bruto.empty()) return ConverteDecimalMoney(bruto);
    const std::size_t n = static_cast<std::size_t>(std::max(casas, 0));
    std::string digitos(bruto);
    if (digitos.size() < n) digitos.insert(0, n - digitos.size(), '0');
    digitos.insert(digitos.size() - n, 1, '.');
    return ConverteDecimalMoney(digitos);
}

DateTime TagScanner::rData(const NomeTag& TAG) const { return ConverteData(campoBruto(TAG, {})); }
DateTime TagScanner::rDataHora(const NomeTag& TAG) const { return ConverteDataHora(campoBruto(TAG, {})); }
DateTime TagScanner::rHora(const NomeTag& TAG) const { return ConverteHora(campoBruto(TAG, {})); }

std::string TagScanner::rAtributo(std::string_view Atributo, std::string_view Tag) const {
    const std::string_view A = apara(Atributo);
    if (A.empty()) return {};
    const std::string_view Tg = apara(Tag);
    const std::string_view G = grupo_;
    const std::size_t t = Tg.empty() ? npos : buscaTexto(G, Tg);

    std::string comIgual = std::string(A) + "=";
    std::string comBranco = std::string(A) + " ";
    auto busca = [&](std::size_t from, std::size_t& tamanho) {
        if (A.back() == '=') {
            tamanho = A.size();
            return buscaTexto(G, A, from);
        }
        std::size_t p = buscaTexto(G, comIgual, from);
        if (p != npos) {
            tamanho = comIgual.size();
            return p;
        }
        tamanho = comBranco.size();
        return buscaTexto(G, comBranco, from);
    };
    std::size_t tamanho = 0;
    std::size_t a = busca(0, tamanho);
    if (t != npos && (a == npos || a < t)) a = busca(t, tamanho);
    if (a == npos) return {};

    const std::string_view resto = apara(G.substr(a + tamanho));
    const std::size_t dupla = resto.find('"');
    const std::size_t simples = resto.find('\'');
    const char aspa = (dupla == npos || (simples != npos && simples < dupla)) ? '\'' : '"';
    const std::size_t q1 = resto.find(aspa);
    const std::string_view depois = apara(q1 == npos ? resto : resto.substr(q1 + 1));
    const std::size_t q2 = depois.find(aspa);
    if (q2 == npos || q2 == 0) return {};
    return toUtf8(ConverteTexto(depois.substr(0, q2)));
}

std::string TagScanner::rCampoCNPJCPF(const NomeTag& TAGparada) const {
    std::string r = rTexto("CNPJ", TAGparada);
    if (apara(r).empty()) r = rTexto("CPF", TAGparada);
    return r;
}

int TagScanner::PosLast(std::string_view SubStr, std::string_view S) {
    if (SubStr.empty()) return 0;
    std::size_t p = S.rfind(SubStr);
    return p == npos ? 0 : static_cast<int>(p + 1);
}

void TagScanner::GroupStore() { group_.push_back(grupo_); }

void TagScanner::GroupRestore(bool ARemoveLast) {
    if (group_.empty()) {
        grupo_ = arquivo_;
        return;
    }
    grupo_ = group_.back();
    if (ARemoveLast) group_.pop_back();
}

// ---------------------------------------------------------------------------------------
// Conversions.

std::string TagScanner::ConverteTexto(std::string_view bruto) {
    std::string s(bruto);
    if (s.find('<') != npos && s.find("<![CDATA[") != npos) {
        replaceFirst(s, "<![CDATA[", "");
        replaceFirst(s, "]]>", "");
        return std::string(apara(s));
    }
    if (s.find('&') == npos) return std::string(apara(s));
    substituiTodos(s, "&amp;", "&");
    substituiTodos(s, "&lt;", "<");
    substituiTodos(s, "&gt;", ">");
    substituiTodos(s, "&quot;", "\"");
    substituiTodos(s, "&#39;", "'");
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
    return std::string(apara(s));
}

std::int32_t TagScanner::ConverteInteiro(std::string_view bruto) {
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

bool TagScanner::ConverteDecimal(std::string_view bruto, double& valor) {
    valor = 0;
    const std::string_view t = apara(bruto);
    if (t.empty()) return true;
    std::string normal;
    normalizaSeparadores(t, normal);
    NumeroLido n;
    if (!analisaNumero(normal, n)) return false;
    valor = paraDouble(n);
    return true;
}

Money TagScanner::ConverteDecimalMoney(std::string_view bruto) {
    const std::string_view t = apara(bruto);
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

std::int32_t TagScanner::StrToInt(std::string_view texto) {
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

DateTime TagScanner::ConverteData(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    Date d;
    d.year = StrToInt(copy1(bruto, 1, 4));
    d.month = StrToInt(copy1(bruto, 6, 2));
    d.day = StrToInt(copy1(bruto, 9, 2));
    return encodeOrThrow(d, {}, bruto);
}

DateTime TagScanner::ConverteDataHora(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    Date d;
    TimeOfDay h;
    auto segundos = [](std::string_view s) {
        try {
            return StrToInt(s);
        } catch (const EConversaoNFe&) {
            return 0;
        }
    };
    if (bruto.find('/') != npos) {
        d.day = StrToInt(copy1(bruto, 1, 2));
        d.month = StrToInt(copy1(bruto, 4, 2));
        d.year = StrToInt(copy1(bruto, 7, 4));
        const bool separado = bruto.size() >= 11 && (bruto[10] == 'T' || bruto[10] == ' ');
        const std::size_t k = separado ? 12 : 11;
        h.hour = StrToInt(copy1(bruto, k, 2));
        h.minute = StrToInt(copy1(bruto, k + 3, 2));
        h.second = segundos(copy1(bruto, k + 6, 2));
    } else {
        d.year = StrToInt(copy1(bruto, 1, 4));
        d.month = StrToInt(copy1(bruto, 6, 2));
        d.day = StrToInt(copy1(bruto, 9, 2));
        h.hour = StrToInt(copy1(bruto, 12, 2));
        h.minute = StrToInt(copy1(bruto, 15, 2));
        h.second = segundos(copy1(bruto, 18, 2));
    }
    return encodeOrThrow(d, h, bruto);
}

DateTime TagScanner::ConverteHora(std::string_view bruto) {
    if (bruto.empty()) return DateTime{};
    TimeOfDay h;
    h.hour = StrToInt(copy1(bruto, 1, 2));
    h.minute = StrToInt(copy1(bruto, 4, 2));
    h.second = StrToInt(copy1(bruto, 7, 2));
    if (h.hour > 23 || h.minute > 59 || h.second > 59 || h.hour < 0 || h.minute < 0 || h.second < 0)
        erroData(bruto);
    return DateTime::encodeTime(h);
}

} // namespace quiral::nfe
