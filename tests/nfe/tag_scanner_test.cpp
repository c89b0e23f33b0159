/*
 * Tests TagScanner, a text-level reader of XML groups and fields, chiefly by comparing it with
 * LeitorLiteral, a deliberately literal string-based scan. Both are driven with the same random
 * sequence of group extractions and field reads: first on a real processed NFC-e, then on damaged
 * copies of it, then on short texts built from tag pieces. After each step the returned text, the
 * current group and the stored level texts must match exactly. Fixed cases then pin down the field
 * conversions (decimals, integers, dates, entities), attribute lookup, the group stack, implied
 * decimals and field limiting. The raw search helpers findText and firstNonAscii are checked
 * against std::string_view::find and a plain per-byte scan.
 */
#include "nfe/tag_scanner.h"
#include "nfe/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quiral::nfe {
namespace {

// Reads the file whole and in binary, so line ends and bytes are kept as stored. A missing file
// gives empty text.
std::string lerArquivo(const std::string& name) {
    std::ifstream in(std::string(QUIRAL_TEST_DATA_DIR) + "/xml/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scan as plainly written: every group re-scanned from the start of its level text,
// every field read from an upper-cased copy of the group. The scanner must give exactly
// what this gives, however it finds it.
class LeitorLiteral {
public:
    // Whole document text. Nivel[0] is reset to it on every extractGroup.
    std::string Arquivo;
    // Last group cut, or empty after a failed extraction. rawValue searches only here.
    std::string Grupo;
    // Nivel[k] is the group cut at level k, and level n searches inside Nivel[n-1]. Deeper levels
    // are not cleared when a shallower one changes.
    std::string Nivel[11];

    // Treats every byte up to and including ' ' as blank, control characters included.
    static std::string stripBlanks(std::string s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.erase(0, 1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
        return s;
    }
    // Only ASCII letters change, so UTF-8 and Latin-1 bytes pass through untouched.
    static std::string maiusculas(std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    }
    // 1-based position, 0 when absent.
    static std::size_t pos(const std::string& sub, const std::string& s) {
        // For example, pos("b", "abc") is 2.
        std::size_t p = s.find(sub);
        return p == std::string::npos ? 0 : p + 1;
    }

    // Takes item number `item` of the group. It skips item-1 closing tags, cuts the text after the
    // next closing tag, and then looks for the start tag only in what is left.
    std::string extractGroup(int level, std::string start, std::string end = "", int item = 1) {
        Nivel[0] = Arquivo;
        if (stripBlanks(end).empty()) end = start;
        start = stripBlanks(start);
        end = stripBlanks(end);
        std::string S = Nivel[level - 1];
        Grupo.clear();
        for (int i = 1; i < item; ++i) {
            std::size_t p = pos("</" + end + ">", S);
            // p-1 is the 0-based index of "</end>", and end.size()+3 is that tag's length, so the
            // erase runs through the tag. For example, "</det>" at index 10 gives p=11, and 16
            // characters, 0 to 15, are erased.
            S.erase(0, p > 0 ? p - 1 + end.size() + 3 : std::min(S.size(), end.size() + 2));
        }
        std::size_t p = pos("</" + end + ">", S);
        // A closing tag carrying a prefix-like colon ("</det:") also ends the group.
        if (p == 0) p = pos("</" + end + ":", S);
        S = S.substr(0, p > 0 ? p - 1 + end.size() + 3 : end.size() + 3);
        std::size_t st = pos("<" + start + ">", S);
        // Start tags may be plain, carry attributes ("<det ") or carry a colon.
        if (st == 0) st = pos("<" + start + " ", S);
        if (st == 0) st = pos("<" + start + ":", S);
        // A failed extraction leaves Grupo empty and Nivel[level] unchanged.
        if (st == 0) return "";
        S.erase(0, st - 1);
        std::size_t c = pos("</" + end + ">", S);
        if (c == 0) c = pos("</" + end + ":", S);
        // c is 1-based, so c+end.size()+2 characters reach exactly through "</end>". When no
        // closing tag is found, c is 0 and only end.size()+2 characters are kept.
        std::string r = S.substr(0, c + end.size() + 2);
        while (!r.empty() && static_cast<unsigned char>(r.back()) <= ' ') r.pop_back();
        Nivel[level] = r;
        Grupo = r;
        return r;
    }

    std::string rawValue(const std::string& tag, const std::string& parada = "") const {
        // Tag matching ignores letter case because both the group and the tag are upper-cased. The
        // value itself is cut from the original Grupo, so it keeps its case.
        const std::string G = maiusculas(Grupo);
        const std::string T = maiusculas(tag);
        const std::size_t s = pos("<" + T + ">", G);
        std::size_t e;
        // With a stop tag, the start is checked against that tag's position, falling back to s.
        // Without one, it is checked against the field's own closing tag.
        if (!stripBlanks(parada).empty()) {
            e = pos("<" + maiusculas(parada) + ">", G);
            if (e == 0) e = s;
        } else {
            e = pos("</" + T + ">", G);
        }
        if (e < s) return "";
        std::size_t ini;
        if (s > 0) {
            // 1-based position just past "<T>". For the group "<a><x>1,5</x></a>", s=4 gives ini=7
            // and end=10, so substr(6,3) is "1,5".
            ini = s + T.size() + 2;
        } else {
            if (e == 0) return "";
            // With no plain start tag (for example, one with attributes), the value starts after
            // the last '>' before position e.
            std::size_t gt = G.substr(0, e - 1).rfind('>');
            ini = gt == std::string::npos ? 1 : gt + 2;
        }
        const std::size_t end = pos("</" + T + ">", G);
        // The value always ends at the first closing tag in the whole group, and it must start
        // before that tag.
        if (end == 0 || end <= ini) return "";
        return stripBlanks(Grupo.substr(ini - 1, end - ini));
    }
};

// Tag names of the layout and some spellings that must not be confused with them.
const std::vector<std::string> kNomes = {
    "ide",   "emit",  "det",   "prod",    "imposto", "ICMS",   "ICMSSN102", "PIS",  "PISOutr", "COFINS", "total",
    "ICMSTot", "vProd", "VPROD", "vprod", "vDesc",   "CFOP",   "qCom",      "xProd", "nNF",    "CST",    "CSOSN",
    "pag",   "detPag", "card",  "infNFe", "NFe",     "protNFe", "infProt",  "chNFe", "vBC",    "x",      "a",
    "det nItem=\"2\"", "ns:det", "/det", "CanonicalizationMethod", "CanonicalizXtionMethod", "vICMSUFRemet", "vICMSUFRemeX", ""};

// Runs `passos` random steps on the scanner and the reference from the same text. About one step
// in four is a group extraction, with a separate end tag one time in four; the rest are field
// reads, with a stop tag one time in four.
void comparaLeituras(const std::string& text, std::mt19937& rng, int passos) {
    TagScanner reader;
    reader.setDocumentText(text);
    LeitorLiteral ref;
    ref.Arquivo = text;
    // Setting Grupo to the whole text makes reads before any extraction search the entire
    // document, and the scanner must agree.
    ref.Grupo = text;
    std::uniform_int_distribution<std::size_t> name(0, kNomes.size() - 1);
    std::uniform_int_distribution<int> level(1, 4);
    std::uniform_int_distribution<int> item(1, 4);
    std::uniform_int_distribution<int> acao(0, 3);
    for (int i = 0; i < passos; ++i) {
        const int a = acao(rng);
        if (a == 0) {
            const int n = level(rng);
            const std::string& ini = kNomes[name(rng)];
            const std::string end = acao(rng) == 0 ? kNomes[name(rng)] : std::string();
            const int k = item(rng);
            const std::string esperado = ref.extractGroup(n, ini, end, k);
            const std::string_view obtido = reader.extractGroup(n, TagName(std::string_view(ini)), TagName(std::string_view(end)), k);
            ASSERT_EQ(std::string(obtido), esperado) << "rExtrai(" << n << ", " << ini << ", " << end << ", " << k << ")";
            ASSERT_EQ(std::string(reader.group()), ref.Grupo);
            // Only levels 0 to 4 can change, since the extraction level is drawn from 1 to 4.
            for (int m = 0; m < 5; ++m) ASSERT_EQ(std::string(reader.level(m)), ref.Nivel[m]) << "nivel " << m;
        } else {
            const std::string& tag = kNomes[name(rng)];
            const std::string parada = acao(rng) == 0 ? kNomes[name(rng)] : std::string();
            ASSERT_EQ(std::string(reader.rawValue(TagName(std::string_view(tag)), TagName(std::string_view(parada)))),
                      ref.rawValue(tag, parada))
                << "rValor(" << tag << ", " << parada << ") in group of size " << ref.Grupo.size();
        }
    }
}

// Damages a text: cuts, duplicated pieces, letter case changed, tag characters inserted.
std::string danifica(std::string t, std::mt19937& rng) {
    std::uniform_int_distribution<int> howMany(1, 12);
    const int n = howMany(rng);
    for (int i = 0; i < n && !t.empty(); ++i) {
        std::uniform_int_distribution<std::size_t> onde(0, t.size() - 1);
        const std::size_t p = onde(rng);
        // The cases are: erase up to 200 characters; insert a copy of up to 300 characters taken
        // from another place; flip the case of letters in the next 40 characters (XOR 0x20);
        // insert one of seven delimiter characters; insert a stray "</det>"; or truncate at p.
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: t.erase(p, std::uniform_int_distribution<std::size_t>(1, 200)(rng)); break;
        case 1: t.insert(p, t.substr(onde(rng), 300)); break;
        case 2:
            for (std::size_t k = p; k < std::min(t.size(), p + 40); ++k)
                if (std::isalpha(static_cast<unsigned char>(t[k]))) t[k] = static_cast<char>(t[k] ^ 0x20);
            break;
        case 3: t.insert(p, 1, "<>/: \r\n"[std::uniform_int_distribution<int>(0, 6)(rng)]); break;
        case 4: t.insert(p, "</det>"); break;
        default: t.resize(p); break;
        }
    }
    return t;
}

TEST(TagScanner, GivesExactlyTheResultsOfThePlainScan) {
    // A fixed seed makes any mismatch reproducible from its printed call.
    std::mt19937 rng(20231019);
    const std::string document = lerArquivo("nfce_processada.xml");
    ASSERT_FALSE(document.empty());
    comparaLeituras(document, rng, 3000);
    for (int i = 0; i < 150; ++i) comparaLeituras(danifica(document, rng), rng, 300);
    // Short texts made of tags and delimiters only, where overlaps and edges matter most.
    const std::vector<std::string> pecas = {"<det>", "</det>", "<det ", "</det:", "<DET>", "<vProd>", "</vProd>",
                                            "<VPROD>", "</vprod>", "1,5", " ", "<", ">", ":", "/", "<prod>", "</prod>",
                                            "<x>", "</x>", "<a>", "</a", "<det nItem=\"2\">",
                                            // Long names, and closing tags that differ from them only
                                            // past the eighth character.
                                            "<CanonicalizationMethod>", "</CanonicalizationMethod>",
                                            "</CanonicalizationMethoX>", "</CanonicalizXtionMethod>", "<vICMSUFRemet>",
                                            "</vICMSUFRemet>", "</vICMSUFRemeX>"};
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        // Zero pieces is allowed, so empty text is tested too.
        const int n = std::uniform_int_distribution<int>(0, 14)(rng);
        for (int k = 0; k < n; ++k) t += pecas[std::uniform_int_distribution<std::size_t>(0, pecas.size() - 1)(rng)];
        comparaLeituras(t, rng, 20);
    }
}

TEST(TagScanner, RepeatedGroupsAreCutInOrderAndEndAtTheirClosingTag) {
    TagScanner L;
    // Blanks and a newline between the detPag items must not end up in the groups that are cut.
    L.setDocumentText("<pag><detPag><vPag>1</vPag></detPag> <detPag><vPag>2</vPag></detPag>\n<detPag><vPag>3</vPag></detPag></pag>");
    std::vector<std::string> valores;
    // The loop ends at the first empty result, here item 4. readRawText reads from the group just
    // cut.
    for (int i = 1; !L.extractGroup(1, "detPag", "", i).empty(); ++i) valores.push_back(L.readRawText("vPag"));
    EXPECT_EQ(valores, (std::vector<std::string>{"1", "2", "3"}));
    // Going back to an earlier item after a later one gives the same group again.
    EXPECT_EQ(L.extractGroup(1, "detPag", "", 2), "<detPag><vPag>2</vPag></detPag>");
}

// A closing tag that starts like the open tag before it is a tag of its own name.
TEST(TagScanner, ClosingTagThatStartsLikeTheOpenTagIsATagOfItsOwn) {
    // For "vICMSUFRemet", `outro` is "vICMSUFRemeX". With no "<outro>" start tag, its value starts
    // after the last '>' before "</outro>", giving "1,5". The real name's value runs to "</name>"
    // and so includes "</outro>".
    for (const std::string name : {"vICMSUFRemet", "CanonicalizationMethod"}) {
        SCOPED_TRACE(name);
        const std::string outro = name.substr(0, name.size() - 1) + "X";
        TagScanner L;
        L.setDocumentText("<a><" + name + ">1,5</" + outro + "></" + name + "></a>");
        EXPECT_EQ(L.rawValue(TagName(std::string_view(outro))), "1,5");
        EXPECT_EQ(std::string(L.rawValue(TagName(std::string_view(name)))), "1,5</" + outro + ">");
    }
}

TEST(TagScanner, FieldTagsIgnoreLetterCaseGroupTagsDoNot) {
    TagScanner L;
    L.setDocumentText("<det nItem=\"1\"><prod><VPROD>12.50</VPROD></prod></det>");
    // A group name in the wrong case is not found, and the failed cut empties the current group.
    EXPECT_TRUE(L.extractGroup(1, "PROD").empty());
    EXPECT_EQ(L.group(), "");
    ASSERT_FALSE(L.extractGroup(1, "prod").empty());
    // Money's raw unit is ten-thousandths, so 12.50 becomes 125000.
    EXPECT_EQ(L.readDecimal("vProd"), Money::fromRaw(125000));
    EXPECT_EQ(L.readText("vprod"), "12.50");
}

TEST(TagScanner, FieldWhoseStartTagCarriesAttributesStartsAfterTheLastBracket) {
    TagScanner L;
    L.setDocumentText("<obsCont xCampo=\"Nome\"><xTexto a=\"1\"> texto livre </xTexto></obsCont>");
    L.extractGroup(1, "obsCont");
    // Surrounding blanks are stripped, and a missing field gives empty text rather than an error.
    EXPECT_EQ(L.readText("xTexto"), "texto livre");
    EXPECT_EQ(L.readAttribute("xCampo"), "Nome");
    EXPECT_EQ(L.readText("ausente"), "");
}

struct CasoDecimal {
    const char* text;
    std::int64_t dezMilesimos;
};

class DecimalTexto : public ::testing::TestWithParam<CasoDecimal> {};

TEST_P(DecimalTexto, ReadsByTheDecimalRule) {
    // The cases show these rules. Either '.' or ',' may be the decimal separator, and with several
    // separators the last one is decimal ("1.2.3" is 12.3). Trailing junk or an inner blank gives
    // 0, while outer blanks are trimmed. An exponent is read ("1e3" is 1000), and results round to
    // ten-thousandths (2.71828 gives 27183).
    EXPECT_EQ(TagScanner::convertDecimalMoney(GetParam().text), Money::fromRaw(GetParam().dezMilesimos))
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DecimalTexto,
    ::testing::Values(CasoDecimal{"12.5", 125000}, CasoDecimal{"12,5", 125000}, CasoDecimal{"12,50", 125000},
                      CasoDecimal{"1.234,56", 12345600}, CasoDecimal{"1,234.56", 12345600},
                      CasoDecimal{"1.2.3", 123000}, CasoDecimal{"abc", 0}, CasoDecimal{"", 0},
                      CasoDecimal{"12,5x", 0}, CasoDecimal{"-3.25", -32500}, CasoDecimal{"+7", 70000},
                      CasoDecimal{"1e3", 10000000}, CasoDecimal{".5", 5000}, CasoDecimal{"5.", 50000},
                      CasoDecimal{"0.00005", 0}, CasoDecimal{"0.00015", 1} /* the double just below the tie */, CasoDecimal{"2.71828", 27183},
                      CasoDecimal{"  9,99  ", 99900}, CasoDecimal{"1 000", 0}));

TEST(TagScanner, DecimalShortcutAgreesWithTheFloatingPointRule) {
    // Texts of up to four decimals are read exactly; the value must be the one that
    // parsing as floating point and rounding to ten-thousandths gives.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Integers of up to eleven digits, with zero to four decimals after '.' or ','.
        const std::uint64_t integer = rng() % 100000000000ull;
        const int decimals = static_cast<int>(rng() % 5);
        std::string t = std::to_string(integer);
        if (decimals > 0) {
            std::string frac = std::to_string(rng() % 10000);
            // The fraction is padded to four digits and then cut. For example, 42 becomes "0042",
            // and with three decimals, "004".
            frac.insert(0, 4 - frac.size(), '0');
            t += (rng() & 1 ? "." : ",") + frac.substr(0, static_cast<std::size_t>(decimals));
        }
        double d = 0;
        ASSERT_TRUE(TagScanner::convertDecimal(t, d));
        // Money::fromDouble of the parsed double is the floating-point reference the exact path
        // must match.
        ASSERT_EQ(TagScanner::convertDecimalMoney(t), Money::fromDouble(d)) << t;
    }
}

TEST(TagScanner, IntegerKeepsOnlyItsDigits) {
    // Every non-digit is dropped, so signs and separators vanish. Values past 2147483647 give 0,
    // and leading zeros do no harm.
    EXPECT_EQ(TagScanner::convertInteger("-5"), 5);
    EXPECT_EQ(TagScanner::convertInteger("1.058"), 1058);
    EXPECT_EQ(TagScanner::convertInteger(""), 0);
    EXPECT_EQ(TagScanner::convertInteger("abc"), 0);
    EXPECT_EQ(TagScanner::convertInteger("2147483647"), 2147483647);
    EXPECT_EQ(TagScanner::convertInteger("2147483648"), 0);
    EXPECT_EQ(TagScanner::convertInteger("000000000000123"), 123);
}

TEST(TagScanner, DatesAndTimesAreReadByCharacterPositions) {
    const DateTime esperado = DateTime::encode({2023, 10, 19}, {10, 22, 43});
    // The offset after the seconds is ignored, so -03:00 and +05:00 give the same value.
    EXPECT_EQ(TagScanner::convertDateTime("2023-10-19T10:22:43-03:00"), esperado);
    EXPECT_EQ(TagScanner::convertDateTime("2023-10-19T10:22:43+05:00"), esperado);
    EXPECT_EQ(TagScanner::convertDateTime("19/10/2023 10:22:43"), esperado);
    EXPECT_EQ(TagScanner::convertDateTime("19/10/2023T10:22:43"), esperado);
    // In the day-first form the character between the year and the hour may be anything or
    // missing.
    EXPECT_EQ(TagScanner::convertDateTime("19/10/202310:22:43"), esperado);
    // Unreadable seconds become 0, but bad months, days, hours, a missing time or a bad year all
    // throw.
    EXPECT_EQ(TagScanner::convertDateTime("2023-10-19T10:22:xx"), DateTime::encode({2023, 10, 19}, {10, 22, 0}));
    EXPECT_EQ(TagScanner::convertDateTime(""), DateTime{});
    EXPECT_EQ(TagScanner::convertDate("2023-10-19"), DateTime::encode({2023, 10, 19}));
    EXPECT_EQ(TagScanner::convertTime("10:22:43"), DateTime::encodeTime({10, 22, 43}));
    for (const char* ruim : {"2023-13-19T10:22:43", "2023-10-19Txx:22:43", "2023-10-19", "20x3-10-19T10:22:43",
                             "2023-02-30T00:00:00", "2023-10-19T24:00:00"})
        EXPECT_THROW(TagScanner::convertDateTime(ruim), FieldConversionError) << ruim;
    EXPECT_EQ(TagScanner::convertDate("2023/10/19"), DateTime::encode({2023, 10, 19}));  // only positions count
    // convertDate reads only the year-first layout, so a day-first date throws.
    EXPECT_THROW(TagScanner::convertDate("19/10/2023"), FieldConversionError);
    EXPECT_THROW(TagScanner::convertTime("10:22:xx"), FieldConversionError);
}

TEST(TagScanner, StrToIntAcceptsWhatTheSystemConversionAccepts) {
    // Leading blanks and a '$' hex prefix are accepted; trailing blanks, other junk, empty text
    // and values past the int range throw.
    EXPECT_EQ(TagScanner::toInt("12"), 12);
    EXPECT_EQ(TagScanner::toInt("  -12"), -12);
    EXPECT_EQ(TagScanner::toInt("$1F"), 31);
    EXPECT_THROW(TagScanner::toInt(""), FieldConversionError);
    EXPECT_THROW(TagScanner::toInt("12 "), FieldConversionError);
    EXPECT_THROW(TagScanner::toInt("1\"><prod"), FieldConversionError);
    EXPECT_THROW(TagScanner::toInt("2147483648"), FieldConversionError);
}

TEST(TagScanner, TextEntitiesAreDecodedInTheirOrder) {
    EXPECT_EQ(TagScanner::convertText("A &amp; B"), "A & B");
    // Since "&amp;" is decoded first, "&amp;lt;" turns into "&lt;" and then into "<".
    EXPECT_EQ(TagScanner::convertText("&amp;lt;b&amp;gt;"), "<b>");  // "&amp;" first, then the others
    EXPECT_EQ(TagScanner::convertText("&quot;x&quot; &#39;y&#39;"), "\"x\" 'y'");
    // A numeric reference yields one byte (0xE3), not a UTF-8 sequence, and a malformed one leaves
    // its letters behind.
    EXPECT_EQ(TagScanner::convertText("S&#xE3;o"), "S\xE3o");
    EXPECT_EQ(TagScanner::convertText("&#xZZ;"), "ZZ");
    // Blanks around the CDATA section are trimmed, its content is kept verbatim, entities
    // included, and a "]]>" after it stays.
    EXPECT_EQ(TagScanner::convertText("  <![CDATA[ a &amp; <b> ]]>  "), "a &amp; <b>");
    EXPECT_EQ(TagScanner::convertText("x<![CDATA[y]]>z]]>"), "xyz]]>");
}

TEST(TagScanner, TextValuesComeOutAsUtf8) {
    TagScanner L;
    // The input holds Latin-1 bytes (0xC7, 0xC3); both reads return UTF-8, and readRawText keeps
    // the entity undecoded.
    L.setDocumentText("<emit><xNome>ACA\xC7\xC3O &amp; CIA</xNome></emit>");
    L.extractGroup(1, "emit");
    EXPECT_EQ(L.readText("xNome"), "ACAÇÃO & CIA");
    EXPECT_EQ(L.readRawText("xNome"), "ACAÇÃO &amp; CIA");
}

TEST(TagScanner, AttributeIsSearchedAgainFromItsTag) {
    TagScanner L;
    L.setDocumentText("<nfeProc versao=\"4.00\"><NFe><infNFe versao='3.10' Id=\"NFe123\"></infNFe></NFe></nfeProc>");
    // With a tag, the search starts at that tag, a trailing '=' in the name is accepted, and
    // single quotes work.
    EXPECT_EQ(L.readAttribute("versao=", "infNFe"), "3.10");
    // Without a tag, the first occurrence in the text is used, here the one on nfeProc.
    EXPECT_EQ(L.readAttribute("versao"), "4.00");
    EXPECT_EQ(L.readAttribute("Id", "infNFe"), "NFe123");
    EXPECT_EQ(L.readAttribute("ausente", "infNFe"), "");
    EXPECT_EQ(L.readAttribute(" ", "infNFe"), "");
}

TEST(TagScanner, CnpjOrCpf) {
    TagScanner L;
    L.setDocumentText("<dest><CNPJ> </CNPJ><CPF>12345678909</CPF></dest><emit><CNPJ>12345678000190</CNPJ><CPF>1</CPF></emit>");
    L.extractGroup(1, "dest");
    // A blank CNPJ falls through to CPF, while a filled CNPJ is taken even when a CPF is present.
    EXPECT_EQ(L.readCnpjOrCpf(), "12345678909");
    L.extractGroup(1, "emit");
    EXPECT_EQ(L.readCnpjOrCpf(), "12345678000190");
}

TEST(TagScanner, lastPosition) {
    // This is a 1-based last occurrence: "ab" last sits at index 4, so the result is 5. An absent
    // or empty needle gives 0.
    EXPECT_EQ(TagScanner::lastPosition("ab", "xabyab"), 5);
    EXPECT_EQ(TagScanner::lastPosition("zz", "xabyab"), 0);
    EXPECT_EQ(TagScanner::lastPosition("", "x"), 0);
}

TEST(TagScanner, GroupStack) {
    TagScanner L;
    L.setDocumentText("<a><b>1</b></a>");
    L.extractGroup(1, "a");
    // Saves the group "<a>…</a>" so that it can be brought back after cutting the inner group.
    L.storeGroup();
    L.extractGroup(2, "b");
    L.restoreGroup(true);
    EXPECT_EQ(L.group(), "<a><b>1</b></a>");
    L.restoreGroup(false);
    // restoreGroup(false) leaves the base text as the current group.
    EXPECT_EQ(L.group(), L.baseText());
}

TEST(TagScanner, ImpliedDecimalsWhenDecimalsAreDigitStrings) {
    TagScanner L;
    L.setDocumentText("<g><v>1250</v><w>5</w></g>");
    L.extractGroup(1, "g");
    L.impliedDecimals = true;
    // With implied decimals the digits are scaled by the given count: "1250" with 2 is 12.50
    // (125000), and "5" with 3 is 0.005 (50).
    EXPECT_EQ(L.readDecimal("v", 2), Money::fromRaw(125000));
    EXPECT_EQ(L.readDecimal("w", 3), Money::fromRaw(50));
}

TEST(TagScanner, LimitedReadsLeaveOtherFieldsEmptyButStillReadDatesAndGroups) {
    TagScanner L;
    L.setDocumentText("<ide><nNF>12</nNF><natOp>VENDA</natOp><vNF>3.50</vNF><dhEmi>2024-03-01T10:00:00</dhEmi>"
                 "<dhCont>99/99/9999</dhCont><cUF>31</cUF></ide>");
    // Selected names match ignoring case, so "NNF" selects nNF.
    const FieldSelection fields{{"NNF", "natOp"}};
    L.limitFields(&fields);
    ASSERT_FALSE(L.extractGroup(1, "ide").empty());
    EXPECT_EQ(L.readInteger("nNF"), 12);  // names match ignoring letter case
    EXPECT_EQ(L.readText("natOp"), "VENDA");
    // Unselected fields read as zero, empty or default Money, even through readField.
    EXPECT_EQ(L.readInteger("cUF"), 0);
    EXPECT_EQ(L.readDecimal("vNF"), Money());
    EXPECT_EQ(L.readRawText("vNF"), "");
    EXPECT_EQ(std::get<double>(L.readField(FieldKind::Decimal, "vNF")), 0.0);
    // rawValue is not limited and still returns the text.
    EXPECT_EQ(L.rawValue("vNF"), "3.50");
    // Dates are still read when unselected, and still throw on bad text.
    EXPECT_EQ(L.readDateTime("dhEmi"), DateTime::tryEncode(Date{2024, 3, 1}, TimeOfDay{10, 0, 0}).value());
    EXPECT_THROW(L.readDateTime("dhCont"), FieldConversionError);
    EXPECT_THROW(L.readField(FieldKind::DateTime, "dhCont"), FieldConversionError);
    L.limitFields(nullptr);
    EXPECT_EQ(L.readDecimal("vNF"), Money::fromRaw(35000));
}

// The text search against the standard library's, on texts and needles made mostly of markup; the
// texts run past two blocks of sixty-four characters.
TEST(TextSearch, FindsWhatStringFindFinds) {
    std::mt19937 rng(7);
    const std::string letras = "<>/ =\"aAbe";
    // Texts are drawn from markup characters up to a given length, so a 200-character text runs
    // past two 64-character blocks. An empty needle is possible.
    auto text = [&](std::size_t max) {
        std::string t(std::uniform_int_distribution<std::size_t>(0, max)(rng), ' ');
        for (char& c : t) c = letras[std::uniform_int_distribution<std::size_t>(0, letras.size() - 1)(rng)];
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string t = text(200);
        const std::string agulha = text(6);
        // `de` may be size()+1, where npos is expected; the standard's find returns `de` for an
        // empty needle when de <= size().
        const std::size_t de = std::uniform_int_distribution<std::size_t>(0, t.size() + 1)(rng);
        const std::size_t esperado = de > t.size() ? std::string::npos : std::string_view(t).find(agulha, de);
        ASSERT_EQ(findText(t, agulha, de), esperado) << '"' << t << "\" / \"" << agulha << "\" from " << de;
    }
}

// The first byte that is not ASCII, at every place in texts that run past two blocks of
// sixty-four bytes, and from every starting place.
TEST(TextSearch, FirstNonAsciiAtEveryPlace) {
    // Sizes sit on and around the 16, 32 and 64 boundaries. `at == size` means the text has no
    // non-ASCII byte at all.
    for (std::size_t size : {0u, 1u, 15u, 16u, 31u, 32u, 63u, 64u, 65u, 130u}) {
        for (std::size_t at = 0; at <= size; ++at) {
            std::string t(size, 'a');
            if (at < size) t[at] = static_cast<char>(0xC3);
            const std::size_t expected = at < size ? at : std::string::npos;
            for (std::size_t from = 0; from <= size; ++from)
                ASSERT_EQ(firstNonAscii(t, from), from <= at ? expected : std::string::npos)
                    << "size " << size << ", at " << at << ", from " << from;
        }
    }
}

} // namespace
} // namespace quiral::nfe
