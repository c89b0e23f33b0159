#include "nfe/tag_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "nfe/text_search.h"

namespace quiral::nfe::detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct Tabelas {
    bool delimitador[256]{};
    unsigned char forma[256]{};  // the form a delimiter gives after "<name": 0, 1 or 2
    constexpr Tabelas() {
        delimitador[static_cast<unsigned char>('>')] = true;
        delimitador[static_cast<unsigned char>(' ')] = true;
        delimitador[static_cast<unsigned char>(':')] = true;
        forma[static_cast<unsigned char>(' ')] = 1;
        forma[static_cast<unsigned char>(':')] = 2;
    }
};
constexpr Tabelas kTabelas{};
constexpr const bool (&kDelimitador)[256] = kTabelas.delimitador;
constexpr const unsigned char (&kForma)[256] = kTabelas.forma;

// The first eight characters of a name of `len` characters at `p` in a text ending at `fim`,
// as one word with the bytes past the name cleared.
inline std::uint64_t primeirosOito(const char* p, std::size_t len, const char* fim) {
    std::uint64_t a;
    if constexpr (std::endian::native == std::endian::little) {
        if (p + 8 <= fim) {
            std::memcpy(&a, p, 8);
            if (len < 8) a &= (std::uint64_t{1} << (8 * len)) - 1;
            return a;
        }
    }
    return carregaOito(p, len);
}


} // namespace

TagIndex::TagIndex(std::string_view text) : text_(text) {
    tabela_.assign(256, 0);
    chaves_.reserve(256);
    // key << 32 | position << 3 | form; kept by the thread from one text to the next.
    thread_local std::vector<std::uint64_t> lidas;
    lidas.clear();
    lidas.reserve(text.size() / 6);
    const char* d = text.data();
    const std::size_t n = text.size();
    struct Aberta {
        std::uint64_t primeiros;  // the name's first eight characters (primeirosOito)
        std::size_t inicio;
        std::size_t len;
        std::uint32_t chave;
    };
    constexpr std::size_t kProfundidade = 32;
    Aberta abertas[kProfundidade];
    std::size_t profundidade = 0;
#ifdef __SSE2__
    const __m128i menor = _mm_set1_epi8('<');
    const __m128i maior = _mm_set1_epi8('>');
    const __m128i espaco = _mm_set1_epi8(' ');
    const __m128i doisPontos = _mm_set1_epi8(':');
#endif
    for (std::size_t p = 0; p < n; ++p) {
        // The next '<': sixteen characters at a time, values between tags being mostly short.
#ifdef __SSE2__
        for (; p + 16 <= n; p += 16) {
            const auto m = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p)), menor)));
            if (m != 0) {
                p += static_cast<std::size_t>(std::countr_zero(m));
                break;
            }
        }
#endif
        while (p < n && d[p] != '<') ++p;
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
                primeirosOito(d + inicio, topo.len, d + n) == topo.primeiros &&
                (topo.len <= 8 || sameBytes(d + inicio + 8, d + topo.inicio + 8, topo.len - 8))) {
                --profundidade;
                const unsigned forma = 3u + kForma[static_cast<unsigned char>(d[inicio + topo.len])];
                ++chaves_[topo.chave].quantos;
                lidas.push_back(std::uint64_t{topo.chave} << 32 | static_cast<std::uint32_t>(p << 3) | forma);
                continue;
            }
        }
        const std::size_t lim = std::min(n, inicio + kMaxNome + 1);
#ifdef __SSE2__
        // Names are mostly shorter than sixteen characters: their end is found at once.
        if (q + 16 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + q));
            const __m128i fim = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, maior), _mm_cmpeq_epi8(x, espaco)),
                                             _mm_cmpeq_epi8(x, doisPontos));
            const auto m = static_cast<unsigned>(_mm_movemask_epi8(fim));
            q = m != 0 ? q + static_cast<std::size_t>(std::countr_zero(m)) : q + 16;
        }
#endif
        while (q < lim && !kDelimitador[static_cast<unsigned char>(d[q])]) ++q;
        if (q >= lim) continue;
        const std::size_t len = q - inicio;
        const std::uint64_t a = primeirosOito(d + inicio, len, d + n);
        std::uint64_t b = 0;
        if (len > 8) {
            if constexpr (std::endian::native == std::endian::little) std::memcpy(&b, d + q - 8, 8);
            else b = carregaOito(d + q - 8, 8);
        }
        const std::uint32_t h = misturaNome(a, b, len);
        const unsigned forma = (fecha ? 3u : 0u) + kForma[static_cast<unsigned char>(d[q])];
        const std::uint32_t k = chave(h, static_cast<std::uint32_t>(len));
        lidas.push_back(std::uint64_t{k} << 32 | static_cast<std::uint32_t>(p << 3) | forma);
        if (!fecha && profundidade < kProfundidade) abertas[profundidade++] = Aberta{a, inicio, len, k};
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
    // A very large text does not leave its scratch memory behind.
    if (lidas.capacity() > (std::size_t{1} << 20)) std::vector<std::uint64_t>().swap(lidas);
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
    filtro_[(hash >> 6) % kFiltro] |= std::uint64_t{1} << (hash & 63);
    tabela_[slot] = static_cast<std::uint32_t>(chaves_.size());
    if (chaves_.size() * 2 > tabela_.size()) cresce();
    return static_cast<std::uint32_t>(chaves_.size() - 1);
}

const TagIndex::Chave* TagIndex::procura(const TagName& nome, std::uint32_t len) const {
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

bool TagIndex::busca(std::size_t from, std::size_t to, const TagName& nome, unsigned formas, bool ignoraCaixa,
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
        if (!sameBytes(t, nm.data(), len) && !(ignoraCaixa && sameBytesIgnoringCase(t, nm.data(), len))) continue;
        pos[forma] = p - from;
        formas &= ~(1u << forma);
        if (formas == 0) break;
    }
    return true;
}

bool TagIndex::buscaCampo(std::size_t from, std::size_t to, const TagName& nome, std::size_t& abre,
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
        if (!sameBytes(t, nome.nome.data(), len) && !sameBytesIgnoringCase(t, nome.nome.data(), len)) continue;
        *alvo = p - from;
        if (abre != npos && fecha != npos) break;
    }
    return true;
}


} // namespace quiral::nfe::detail
