/*
 * Reads groups and field values from a document's text by searching for tag names rather than
 * parsing it. The scanner owns the text buffers and a chain of level texts, where extractGroup
 * narrows level n - 1 to the group for level n. It also keeps the current group that the read
 * functions search and a stack of saved groups. Tag searches go through a TagIndex built lazily
 * for each buffer, with a plain text search when the index cannot be used. setDocumentText comes
 * first; extractGroup is then called level by level, and the reads work on the group it left
 * current.
 */
#include "nfe/tag_scanner.h"

#include <algorithm>
#include <functional>

#include "nfe/tag_index.h"
#include "nfe/text_search.h"

namespace quiral::nfe {

namespace {
constexpr std::size_t npos = std::string_view::npos;
} // namespace

// An empty text is set so that buffers_ always has a front buffer for file_ and restoreBaseText.
TagScanner::TagScanner() { setDocumentText({}); }
TagScanner::~TagScanner() = default;

void TagScanner::setDocumentText(std::string text) {
    // Level texts left by a previous read stay readable: they are kept as copies.
    std::deque<Buffer> oldBuffers;
    // Only views lying inside a current buffer are copied; empty views and views into other memory
    // are left as they are.
    auto keep = [&](std::string_view& v) {
        if (v.empty() || !bufferOf(v)) return;
        oldBuffers.push_back(Buffer{std::string(v), nullptr});
        v = oldBuffers.back().text;
    };
    for (int n = 1; n < kLevels; ++n) keep(nivel_[n]);
    for (auto& g : group_) keep(g);

    // lastBuffer_ and the group index cache refer to the buffers being dropped, so they are reset
    // with them. The new text goes first because file_ and restoreBaseText use the front buffer.
    buffers_.clear();
    lastBuffer_ = nullptr;
    groupIndex_ = {};
    buffers_.push_back(Buffer{std::move(text), nullptr});
    for (auto& b : oldBuffers) buffers_.push_back(std::move(b));
    file_ = buffers_.front().text;
    currentGroup_ = file_;
    nivel_[0] = file_;
    // The skip caches hold offsets into the old level texts.
    skip_.fill(SkipCache{});
}

// The text joins the buffers, so views into it get a tag index just as the document's own text
// does.
std::string_view TagScanner::keepText(std::string text) {
    buffers_.push_back(Buffer{std::move(text), nullptr});
    return buffers_.back().text;
}

// Only file_ changes, so the next extractGroup takes level 0 from this text.
void TagScanner::setBaseText(std::string_view text) { file_ = text; }

void TagScanner::restoreBaseText() { file_ = buffers_.front().text; }

std::string_view TagScanner::level(int n) const {
    if (n < 0 || n >= kLevels) return {};
    return nivel_[static_cast<std::size_t>(n)];
}

const TagScanner::Buffer* TagScanner::bufferOf(std::string_view view) const {
    // std::less gives a total order on pointers into unrelated buffers, which the plain comparison
    // operators do not. A view belongs to a buffer when its whole extent lies inside the buffer's
    // text.
    std::less<const char*> before;
    auto contem = [&](const Buffer& b) {
        const char* start = b.text.data();
        const char* end = start + b.text.size();
        return !before(view.data(), start) && !before(end, view.data() + view.size());
    };
    // The buffer found last is tried first, since successive searches mostly stay within one
    // buffer.
    if (lastBuffer_ && contem(*lastBuffer_)) return lastBuffer_;
    for (const Buffer& b : buffers_)
        if (contem(b)) return lastBuffer_ = &b;
    return nullptr;
}

// Also leaves the buffer of `view` in lastBuffer_.
const detail::TagIndex* TagScanner::indexOf(std::string_view view) const {
    if (view.empty()) return nullptr;
    const Buffer* b = bufferOf(view);
    // Entries pack position << 3 into 32 bits, so buffers of 2^28 characters or more get no index.
    // Those buffers, and views outside every buffer, get null, and the caller searches the text
    // instead.
    if (!b || b->text.size() >= (std::size_t{1} << 28)) return nullptr;
    // The index covers the whole buffer and is built once, on the first search into it.
    if (!b->index) b->index = std::make_unique<detail::TagIndex>(b->text);
    return b->index.get();
}

void TagScanner::findForms(std::string_view in, const TagName& name, unsigned forms, bool ignoraCaixa,
                          std::size_t (&pos)[6]) const {
    for (std::size_t& p : pos) p = npos;
    // Too short to hold even "<name>", so every position stays npos.
    if (in.size() < name.name.size() + 2) return;
    if (const detail::TagIndex* idx = indexOf(in)) {
        // The index holds buffer positions, so the range is the view's offset within the buffer
        // that indexOf left in lastBuffer_.
        const auto from = static_cast<std::size_t>(in.data() - lastBuffer_->text.data());
        if (idx->find(from, from + in.size(), name, forms, ignoraCaixa, pos)) return;
    }
    // Fallback: one text search per wanted form, with a pattern of "<" or "</", then the name,
    // then the form's delimiter. Example: form 4 gives "</name ".
    static constexpr char kDelim[] = {'>', ' ', ':'};
    std::string pattern;
    for (unsigned f = 0; f < 6; ++f) {
        if (!(forms & (1u << f))) continue;
        pattern.assign(f >= 3 ? "</" : "<");
        pattern.append(name.name);
        pattern += kDelim[f % 3];
        pos[f] = ignoraCaixa ? findTextIgnoringCase(in, pattern) : findText(in, pattern);
    }
}

std::size_t TagScanner::findForm(std::string_view in, const TagName& name, unsigned form, bool ignoraCaixa) const {
    std::size_t pos[6];
    findForms(in, name, 1u << form, ignoraCaixa, pos);
    return pos[form];
}

namespace {

bool needsTrim(const TagName& t) {
    return !t.name.empty() && (branco(t.name.front()) || branco(t.name.back()));
}

// `data` with the blanks around its name removed: `data` itself when it has none, else `copia`
// made from it. The copy is made only when there is something to trim.
inline const TagName& trimmed(const TagName& data, TagName& copia) {
    if (!needsTrim(data)) return data;
    copia = TagName(stripBlanks(data.name));
    return copia;
}

constexpr unsigned bit(unsigned form) { return 1u << form; }

} // namespace

std::string_view TagScanner::extractGroup(int level, const TagName& givenStartTag, const TagName& givenEndTag, int item) {
    using namespace detail;
    // Level 0 is reset to the base text on every call, and the current group stays empty until a
    // group is found, so a failed call leaves no group to read.
    nivel_[0] = file_;
    currentGroup_ = {};
    if (level < 1 || level >= kLevels) return {};
    const std::string_view S = nivel_[static_cast<std::size_t>(level - 1)];
    TagName startTrimmed;
    const TagName& startTag = trimmed(givenStartTag, startTrimmed);
    // Most groups the reader asks for are not in a given document: without a start tag of
    // the name anywhere in the text there is no group.
    if (const detail::TagIndex* idx = indexOf(S); idx && !idx->mayContain(startTag)) return {};
    TagName endTrimmed;
    // A blank end tag means the group closes with the start tag's name.
    const TagName& endTag = trimmed(stripBlanks(givenEndTag.name).empty() ? givenStartTag : givenEndTag, endTrimmed);
    const std::size_t lf = endTag.name.size();
    const std::size_t li = startTag.name.size();

    // Skip item - 1 groups, continuing from the previous call on the same level text.
    std::size_t s = 0;
    const int skips = item - 1;
    // An item of 1 or less skips nothing and leaves the cache alone. The parent level's cache is
    // reused when it was made for the same level text and end tag and skipped no more than now.
    // Reading items 1, 2, 3 in turn thus costs one search each: after item 2 the cache holds one
    // skip, so item 3 makes only the second.
    if (skips > 0) {
        SkipCache& c = skip_[static_cast<std::size_t>(level - 1)];
        int done = 0;
        if (c.level == S.data() && c.levelSize == S.size() && c.tag == endTag.name && c.skipped <= skips) {
            done = c.skipped;
            s = c.offset;
        }
        for (; done < skips; ++done) {
            std::size_t p = findForm(S.substr(s), endTag, kFechaMaior, false);
            // Each skip moves past a "</end>" of lf + 3 characters; with none left, s moves on by
            // lf + 2, stopping at the end.
            s = (p != npos) ? s + p + lf + 3 : std::min(S.size(), s + lf + 2);
        }
        c.level = S.data();
        c.levelSize = S.size();
        c.tag.assign(endTag.name);
        c.skipped = skips;
        c.offset = s;
    }

    // The text up to the end of the first closing tag; with one name for both tags a
    // single look-up gives the closing and the start tags.
    const std::string_view U = S.substr(s);
    const bool sameName = startTag.name == endTag.name;
    std::size_t pos[6];
    findForms(U, endTag, bit(kFechaMaior) | bit(kColonClose) |
                               (sameName ? bit(kAbreMaior) | bit(kAbreEspaco) | bit(kAbreDoisPontos) : 0u),
                false, pos);
    // "</end>" is preferred to "</end:"; with neither found, T keeps only the first lf + 3
    // characters.
    const std::size_t c = pos[kFechaMaior] != npos ? pos[kFechaMaior] : pos[kColonClose];
    std::string_view T = U.substr(0, c != npos ? c + lf + 3 : lf + 3);

    // The start tag: "<name>" wherever it is, else "<name ", else "<name:".
    std::size_t st = npos;
    if (sameName || startTag.indexable) {
        std::size_t abre[6];
        if (sameName) {
            for (unsigned f : {kAbreMaior, kAbreEspaco, kAbreDoisPontos})
                abre[f] = pos[f] != npos && pos[f] + li + 2 <= T.size() ? pos[f] : npos;
        } else {
            findForms(T, startTag, bit(kAbreMaior) | bit(kAbreEspaco) | bit(kAbreDoisPontos), false, abre);
        }
        st = abre[kAbreMaior];
        if (st == npos) st = abre[kAbreEspaco];
        if (st == npos) st = abre[kAbreDoisPontos];
    } else {
        // A name the index cannot look up is searched in the text, one form at a time.
        for (unsigned f : {kAbreMaior, kAbreEspaco, kAbreDoisPontos})
            if ((st = findForm(T, startTag, f, false)) != npos) break;
    }
    if (st == npos) return {};

    T = T.substr(st);
    std::size_t c2;
    if (c != npos && c >= st) {
        c2 = c - st;  // the first closing tag of U is also the first one after the start tag
    } else {
        // Otherwise the closing tag is searched for again, after the start tag.
        findForms(T, endTag, bit(kFechaMaior) | bit(kColonClose), false, pos);
        c2 = pos[kFechaMaior] != npos ? pos[kFechaMaior] : pos[kColonClose];
    }
    // The length runs through the closing tag, c2 + lf + 3, or is lf + 2 without one. Example: in
    // "<det>x</det>" with the start at 0, c2 is 6 and lf is 3, giving 12, the whole text.
    const std::size_t comprimento = (c2 != npos ? c2 + 1 : 0) + lf + 2;
    std::string_view result = T.substr(0, comprimento);
    while (!result.empty() && static_cast<unsigned char>(result.back()) <= ' ') result.remove_suffix(1);

    // The group becomes both the level text the next level reads from and the group fields are
    // read from.
    nivel_[static_cast<std::size_t>(level)] = result;
    currentGroup_ = result;
    return result;
}

std::string_view TagScanner::rawField(const TagName& tag, const TagName& stopTag) const {
    using namespace detail;
    const std::string_view G = currentGroup_;
    // The index and offset of the group are looked up once per group.
    if (G.data() != groupIndex_.data || G.size() != groupIndex_.size) {
        groupIndex_.data = G.data();
        groupIndex_.size = G.size();
        groupIndex_.idx = indexOf(G);
        groupIndex_.de = groupIndex_.idx ? static_cast<std::size_t>(G.data() - lastBuffer_->text.data()) : 0;
    }
    std::size_t s;
    std::size_t fecha;
    // The filter rules out most absent names without a table look-up.
    if (groupIndex_.idx && !groupIndex_.idx->talvezContenha(tag)) {
        // No tag of the name in the whole text.
        s = fecha = npos;
    } else if (!groupIndex_.idx || !groupIndex_.idx->findField(groupIndex_.de, groupIndex_.de + G.size(), tag, s, fecha)) {
        std::size_t pos[6];
        findForms(G, tag, bit(kAbreMaior) | bit(kFechaMaior), true, pos);
        s = pos[kAbreMaior];
        fecha = pos[kFechaMaior];
    }
    std::size_t e = fecha;
    // A stop tag ends the window at its first "<stop>". When the group has none, e takes the
    // field's opening, so the check below passes.
    if (!stopTag.name.empty() && !stripBlanks(stopTag.name).empty()) {
        e = findForm(G, stopTag, kAbreMaior, true);
        if (e == npos) e = s;
    }
    // pos1 puts npos below every position. The field is empty when e comes before its opening, or
    // when e is npos while the opening exists. Example: an opening at 10 and a stop tag at 5 give
    // 6 < 11, so the value is empty.
    auto pos1 = [](std::size_t p) { return p == npos ? std::size_t{0} : p + 1; };
    if (pos1(e) < pos1(s)) return {};
    std::size_t start;
    if (s != npos) {
        start = s + tag.name.size() + 2;
    } else {
        if (e == npos) return {};
        std::size_t gt = G.substr(0, e).rfind('>');
        start = gt == npos ? 0 : gt + 1;
    }
    // A value needs a closing tag after its start; otherwise it is empty.
    if (fecha == npos || fecha <= start) return {};
    return stripBlanks(G.substr(start, fecha - start));
}

std::string_view TagScanner::rawValue(const TagName& tag, const TagName& stopTag) const {
    return rawField(tag, stopTag);
}

TagScanner::FieldValue TagScanner::readField(FieldKind kind, const TagName& tag, const TagName& stopTag) const {
    const bool data = kind == FieldKind::Date || kind == FieldKind::DateTime || kind == FieldKind::Time;
    // Date, date-time and time kinds skip the selection check, as readDate and its kin do.
    const std::string_view raw = !data && outsideSelection(tag) ? std::string_view{} : rawField(tag, stopTag);
    switch (kind) {
    case FieldKind::Text: return field_value::ansiToUtf8(convertText(raw));
    case FieldKind::RawText: return field_value::ansiToUtf8(raw);
    case FieldKind::Integer: return convertInteger(raw);
    case FieldKind::Decimal: {
        double v = 0;
        convertDecimal(raw, v);
        return v;
    }
    case FieldKind::Date: return convertDate(raw);
    case FieldKind::DateTime: return convertDateTime(raw);
    case FieldKind::Time: return convertTime(raw);
    }
    return std::string{};
}

std::string TagScanner::readText(const TagName& tag, const TagName& stopTag) const {
    if (outsideSelection(tag)) return {};
    const std::string_view raw = rawField(tag, stopTag);
    if (raw.find('&') == npos && raw.find('<') == npos) return field_value::ansiToUtf8(raw);  // nothing to decode
    return field_value::ansiToUtf8(convertText(raw));
}

std::string TagScanner::readRawText(const TagName& tag, const TagName& stopTag) const {
    if (outsideSelection(tag)) return {};
    return field_value::ansiToUtf8(rawField(tag, stopTag));
}

std::int32_t TagScanner::readInteger(const TagName& tag, const TagName& stopTag) const {
    if (outsideSelection(tag)) return 0;
    return convertInteger(rawField(tag, stopTag));
}

double TagScanner::readReal(const TagName& tag, const TagName& stopTag) const {
    double v = 0;
    if (outsideSelection(tag)) return v;
    convertDecimal(rawField(tag, stopTag), v);
    return v;
}

Money TagScanner::readDecimal(const TagName& tag, int decimals) const {
    if (outsideSelection(tag)) return Money{};
    std::string_view raw = rawField(tag, {});
    if (!impliedDecimals || raw.empty()) return convertDecimalMoney(raw);
    // With implied decimals, a point is inserted that many places from the right, with zeros
    // padded on the left. Example: "1234" with 2 gives "12.34" and "5" with 2 gives ".05"; a
    // negative count acts as 0 and gives "1234.".
    const std::size_t n = static_cast<std::size_t>(std::max(decimals, 0));
    std::string digits(raw);
    if (digits.size() < n) digits.insert(0, n - digits.size(), '0');
    digits.insert(digits.size() - n, 1, '.');
    return convertDecimalMoney(digits);
}

DateTime TagScanner::readDate(const TagName& tag) const { return convertDate(rawField(tag, {})); }
DateTime TagScanner::readDateTime(const TagName& tag) const { return convertDateTime(rawField(tag, {})); }
DateTime TagScanner::readTime(const TagName& tag) const { return convertTime(rawField(tag, {})); }

std::string TagScanner::readAttribute(std::string_view attribute, std::string_view Tag) const {
    return attributeIn(currentGroup_, attribute, Tag);
}

std::string TagScanner::attributeIn(std::string_view G, std::string_view attribute, std::string_view Tag) {
    const std::string_view A = stripBlanks(attribute);
    if (A.empty()) return {};
    const std::string_view Tg = stripBlanks(Tag);
    // Tag is searched for as plain text, case respected, not as tag syntax.
    const std::size_t t = Tg.empty() ? npos : findText(G, Tg);

    std::string comIgual;
    std::string comBranco;
    // "name=" is tried first, then "name "; an attribute given with its '=' is searched for as it
    // is.
    if (A.back() != '=') {
        comIgual = std::string(A) + "=";
        comBranco = std::string(A) + " ";
    }
    auto find = [&](std::size_t from, std::size_t& size) {
        if (A.back() == '=') {
            size = A.size();
            return findText(G, A, from);
        }
        std::size_t p = findText(G, comIgual, from);
        if (p != npos) {
            size = comIgual.size();
            return p;
        }
        size = comBranco.size();
        return findText(G, comBranco, from);
    };
    std::size_t size = 0;
    std::size_t a = find(0, size);
    // When Tag's text occurs in G, only an occurrence at or after it counts; an earlier one is
    // replaced by a search from there, which may find none.
    if (t != npos && (a == npos || a < t)) a = find(t, size);
    if (a == npos) return {};

    const std::string_view rest = stripBlanks(G.substr(a + size));
    // The quote that comes first: a single one is looked for only before the first double one,
    // not through the rest of the text.
    const std::size_t dupla = rest.find('"');
    const char quote = (dupla == npos || rest.substr(0, dupla).find('\'') != npos) ? '\'' : '"';
    const std::size_t q1 = rest.find(quote);
    const std::string_view after = stripBlanks(q1 == npos ? rest : rest.substr(q1 + 1));
    const std::size_t q2 = after.find(quote);
    // An empty or unclosed value gives an empty string. Example: for `Id ="abc"` found through "Id
    // ", rest is `="abc"`, the quote is '"', after is `abc"` and the value is abc.
    if (q2 == npos || q2 == 0) return {};
    return field_value::ansiToUtf8(convertText(after.substr(0, q2)));
}

std::string TagScanner::readCnpjOrCpf(const TagName& stopTag) const {
    // The CPF is read only when the CNPJ is blank.
    std::string r = readText("CNPJ", stopTag);
    if (stripBlanks(r).empty()) r = readText("CPF", stopTag);
    return r;
}

int TagScanner::lastPosition(std::string_view SubStr, std::string_view S) {
    // The 1-based position of the last occurrence, or 0 when it is absent or SubStr is empty.
    // Example: "ab" in "xabab" is found at 3, giving 4.
    if (SubStr.empty()) return 0;
    std::size_t p = S.rfind(SubStr);
    return p == npos ? 0 : static_cast<int>(p + 1);
}

// setDocumentText copies the saved views that lie in its buffers.
void TagScanner::storeGroup() { group_.push_back(currentGroup_); }

void TagScanner::restoreGroup(bool ARemoveLast) {
    // With nothing saved, the whole base text becomes the group.
    if (group_.empty()) {
        currentGroup_ = file_;
        return;
    }
    currentGroup_ = group_.back();
    // With ARemoveLast false, the saved group stays on the stack for a later restore.
    if (ARemoveLast) group_.pop_back();
}

} // namespace quiral::nfe
