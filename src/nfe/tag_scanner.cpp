#include "nfe/tag_scanner.h"

#include <algorithm>
#include <functional>

#include "nfe/tag_index.h"
#include "nfe/text_search.h"

namespace quiral::nfe {

namespace {
constexpr std::size_t npos = std::string_view::npos;
} // namespace

TagScanner::TagScanner() { setDocumentText({}); }
TagScanner::~TagScanner() = default;

void TagScanner::setDocumentText(std::string texto) {
    // Level texts left by a previous read stay readable: they are kept as copies.
    std::deque<Buffer> antigos;
    auto conserva = [&](std::string_view& v) {
        if (v.empty() || !bufferOf(v)) return;
        antigos.push_back(Buffer{std::string(v), nullptr});
        v = antigos.back().text;
    };
    for (int n = 1; n < kLevels; ++n) conserva(nivel_[n]);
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

std::string_view TagScanner::keepText(std::string texto) {
    buffers_.push_back(Buffer{std::move(texto), nullptr});
    return buffers_.back().text;
}

void TagScanner::setBaseText(std::string_view texto) { arquivo_ = texto; }

void TagScanner::restoreBaseText() { arquivo_ = buffers_.front().text; }

std::string_view TagScanner::level(int n) const {
    if (n < 0 || n >= kLevels) return {};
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

void TagScanner::findForms(std::string_view in, const TagName& nome, unsigned formas, bool ignoraCaixa,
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
        pos[f] = ignoraCaixa ? findTextIgnoringCase(in, padrao) : findText(in, padrao);
    }
}

std::size_t TagScanner::findForm(std::string_view in, const TagName& nome, unsigned forma, bool ignoraCaixa) const {
    std::size_t pos[6];
    findForms(in, nome, 1u << forma, ignoraCaixa, pos);
    return pos[forma];
}

namespace {

bool precisaAparar(const TagName& t) {
    return !t.nome.empty() && (branco(t.nome.front()) || branco(t.nome.back()));
}

// `dado` with the blanks around its name removed: `dado` itself when it has none, else `copia`
// made from it. The copy is made only when there is something to trim.
inline const TagName& aparado(const TagName& dado, TagName& copia) {
    if (!precisaAparar(dado)) return dado;
    copia = TagName(stripBlanks(dado.nome));
    return copia;
}

constexpr unsigned bit(unsigned forma) { return 1u << forma; }

} // namespace

std::string_view TagScanner::extractGroup(int nivel, const TagName& TagInicioDado, const TagName& TagFimDado, int item) {
    using namespace detail;
    nivel_[0] = arquivo_;
    grupo_ = {};
    if (nivel < 1 || nivel >= kLevels) return {};
    const std::string_view S = nivel_[static_cast<std::size_t>(nivel - 1)];
    TagName inicioAparado;
    const TagName& TagInicio = aparado(TagInicioDado, inicioAparado);
    // Most groups the reader asks for are not in a given document: without a start tag of
    // the name anywhere in the text there is no group.
    if (const detail::TagIndex* idx = indexOf(S); idx && !idx->podeConter(TagInicio)) return {};
    TagName fimAparado;
    const TagName& TagFim = aparado(stripBlanks(TagFimDado.nome).empty() ? TagInicioDado : TagFimDado, fimAparado);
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
            std::size_t p = findForm(S.substr(s), TagFim, kFechaMaior, false);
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
    findForms(U, TagFim, bit(kFechaMaior) | bit(kFechaDoisPontos) |
                               (mesmoNome ? bit(kAbreMaior) | bit(kAbreEspaco) | bit(kAbreDoisPontos) : 0u),
                false, pos);
    const std::size_t c = pos[kFechaMaior] != npos ? pos[kFechaMaior] : pos[kFechaDoisPontos];
    std::string_view T = U.substr(0, c != npos ? c + lf + 3 : lf + 3);

    // The start tag: "<name>" wherever it is, else "<name ", else "<name:".
    std::size_t st = npos;
    if (mesmoNome || TagInicio.indexavel) {
        std::size_t abre[6];
        if (mesmoNome) {
            for (unsigned f : {kAbreMaior, kAbreEspaco, kAbreDoisPontos})
                abre[f] = pos[f] != npos && pos[f] + li + 2 <= T.size() ? pos[f] : npos;
        } else {
            findForms(T, TagInicio, bit(kAbreMaior) | bit(kAbreEspaco) | bit(kAbreDoisPontos), false, abre);
        }
        st = abre[kAbreMaior];
        if (st == npos) st = abre[kAbreEspaco];
        if (st == npos) st = abre[kAbreDoisPontos];
    } else {
        // A name the index cannot look up is searched in the text, one form at a time.
        for (unsigned f : {kAbreMaior, kAbreEspaco, kAbreDoisPontos})
            if ((st = findForm(T, TagInicio, f, false)) != npos) break;
    }
    if (st == npos) return {};

    T = T.substr(st);
    std::size_t c2;
    if (c != npos && c >= st) {
        c2 = c - st;  // the first closing tag of U is also the first one after the start tag
    } else {
        findForms(T, TagFim, bit(kFechaMaior) | bit(kFechaDoisPontos), false, pos);
        c2 = pos[kFechaMaior] != npos ? pos[kFechaMaior] : pos[kFechaDoisPontos];
    }
    const std::size_t comprimento = (c2 != npos ? c2 + 1 : 0) + lf + 2;
    std::string_view resultado = T.substr(0, comprimento);
    while (!resultado.empty() && static_cast<unsigned char>(resultado.back()) <= ' ') resultado.remove_suffix(1);

    nivel_[static_cast<std::size_t>(nivel)] = resultado;
    grupo_ = resultado;
    return resultado;
}

std::string_view TagScanner::rawField(const TagName& TAG, const TagName& TAGparada) const {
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
    if (grupoIdx_.idx && !grupoIdx_.idx->talvezContenha(TAG)) {
        // No tag of the name in the whole text.
        s = fecha = npos;
    } else if (!grupoIdx_.idx || !grupoIdx_.idx->buscaCampo(grupoIdx_.de, grupoIdx_.de + G.size(), TAG, s, fecha)) {
        std::size_t pos[6];
        findForms(G, TAG, bit(kAbreMaior) | bit(kFechaMaior), true, pos);
        s = pos[kAbreMaior];
        fecha = pos[kFechaMaior];
    }
    std::size_t e = fecha;
    if (!TAGparada.nome.empty() && !stripBlanks(TAGparada.nome).empty()) {
        e = findForm(G, TAGparada, kAbreMaior, true);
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
    return stripBlanks(G.substr(inicio, fecha - inicio));
}

std::string_view TagScanner::rawValue(const TagName& TAG, const TagName& TAGparada) const {
    return rawField(TAG, TAGparada);
}

TagScanner::Valor TagScanner::readField(FieldKind Tipo, const TagName& TAG, const TagName& TAGparada) const {
    const bool data = Tipo == FieldKind::Date || Tipo == FieldKind::DateTime || Tipo == FieldKind::Time;
    const std::string_view bruto = !data && outsideSelection(TAG) ? std::string_view{} : rawField(TAG, TAGparada);
    switch (Tipo) {
    case FieldKind::Text: return valor::ansiToUtf8(convertText(bruto));
    case FieldKind::RawText: return valor::ansiToUtf8(bruto);
    case FieldKind::Integer: return convertInteger(bruto);
    case FieldKind::Decimal: {
        double v = 0;
        convertDecimal(bruto, v);
        return v;
    }
    case FieldKind::Date: return convertDate(bruto);
    case FieldKind::DateTime: return convertDateTime(bruto);
    case FieldKind::Time: return convertTime(bruto);
    }
    return std::string{};
}

std::string TagScanner::readText(const TagName& TAG, const TagName& TAGparada) const {
    if (outsideSelection(TAG)) return {};
    const std::string_view bruto = rawField(TAG, TAGparada);
    if (bruto.find('&') == npos && bruto.find('<') == npos) return valor::ansiToUtf8(bruto);  // nothing to decode
    return valor::ansiToUtf8(convertText(bruto));
}

std::string TagScanner::readRawText(const TagName& TAG, const TagName& TAGparada) const {
    if (outsideSelection(TAG)) return {};
    return valor::ansiToUtf8(rawField(TAG, TAGparada));
}

std::int32_t TagScanner::readInteger(const TagName& TAG, const TagName& TAGparada) const {
    if (outsideSelection(TAG)) return 0;
    return convertInteger(rawField(TAG, TAGparada));
}

double TagScanner::readReal(const TagName& TAG, const TagName& TAGparada) const {
    double v = 0;
    if (outsideSelection(TAG)) return v;
    convertDecimal(rawField(TAG, TAGparada), v);
    return v;
}

Money TagScanner::readDecimal(const TagName& TAG, int casas) const {
    if (outsideSelection(TAG)) return Money{};
    std::string_view bruto = rawField(TAG, {});
    if (!impliedDecimals || bruto.empty()) return convertDecimalMoney(bruto);
    const std::size_t n = static_cast<std::size_t>(std::max(casas, 0));
    std::string digitos(bruto);
    if (digitos.size() < n) digitos.insert(0, n - digitos.size(), '0');
    digitos.insert(digitos.size() - n, 1, '.');
    return convertDecimalMoney(digitos);
}

DateTime TagScanner::readDate(const TagName& TAG) const { return convertDate(rawField(TAG, {})); }
DateTime TagScanner::readDateTime(const TagName& TAG) const { return convertDateTime(rawField(TAG, {})); }
DateTime TagScanner::readTime(const TagName& TAG) const { return convertTime(rawField(TAG, {})); }

std::string TagScanner::readAttribute(std::string_view Atributo, std::string_view Tag) const {
    const std::string_view A = stripBlanks(Atributo);
    if (A.empty()) return {};
    const std::string_view Tg = stripBlanks(Tag);
    const std::string_view G = grupo_;
    const std::size_t t = Tg.empty() ? npos : findText(G, Tg);

    std::string comIgual = std::string(A) + "=";
    std::string comBranco = std::string(A) + " ";
    auto busca = [&](std::size_t from, std::size_t& tamanho) {
        if (A.back() == '=') {
            tamanho = A.size();
            return findText(G, A, from);
        }
        std::size_t p = findText(G, comIgual, from);
        if (p != npos) {
            tamanho = comIgual.size();
            return p;
        }
        tamanho = comBranco.size();
        return findText(G, comBranco, from);
    };
    std::size_t tamanho = 0;
    std::size_t a = busca(0, tamanho);
    if (t != npos && (a == npos || a < t)) a = busca(t, tamanho);
    if (a == npos) return {};

    const std::string_view resto = stripBlanks(G.substr(a + tamanho));
    const std::size_t dupla = resto.find('"');
    const std::size_t simples = resto.find('\'');
    const char aspa = (dupla == npos || (simples != npos && simples < dupla)) ? '\'' : '"';
    const std::size_t q1 = resto.find(aspa);
    const std::string_view depois = stripBlanks(q1 == npos ? resto : resto.substr(q1 + 1));
    const std::size_t q2 = depois.find(aspa);
    if (q2 == npos || q2 == 0) return {};
    return valor::ansiToUtf8(convertText(depois.substr(0, q2)));
}

std::string TagScanner::readCnpjOrCpf(const TagName& TAGparada) const {
    std::string r = readText("CNPJ", TAGparada);
    if (stripBlanks(r).empty()) r = readText("CPF", TAGparada);
    return r;
}

int TagScanner::lastPosition(std::string_view SubStr, std::string_view S) {
    if (SubStr.empty()) return 0;
    std::size_t p = S.rfind(SubStr);
    return p == npos ? 0 : static_cast<int>(p + 1);
}

void TagScanner::storeGroup() { group_.push_back(grupo_); }

void TagScanner::restoreGroup(bool ARemoveLast) {
    if (group_.empty()) {
        grupo_ = arquivo_;
        return;
    }
    grupo_ = group_.back();
    if (ARemoveLast) group_.pop_back();
}

} // namespace quiral::nfe
