/*
 * Checks parseXmlTree, the XmlElement tree it returns, and xmlRootName. parseXmlTree turns bytes
 * into elements keyed by local name, decoding entities, character references and CDATA, and
 * choosing the encoding from the declaration or from the bytes. Input that is not exactly one
 * well-formed element throws FiscalFileError, and the message gives a position. Nesting is capped
 * at kXmlTreeMaxDepth. xmlRootName looks only at the first bytes and returns an empty string when
 * it finds no root start tag.
 */
#include "nfe/xml_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace quiral::nfe {
namespace {

std::string fixture(const std::string& relative) {
    std::ifstream in(std::string(QUIRAL_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    // A missing fixture is reported as a failure but still returns an empty string, so the test
    // goes on.
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(XmlTree, ReadsElementsAttributesAndTextByLocalName) {
    // The input mixes a byte-order mark, a declaration, comments, a processing instruction, a
    // namespace prefix, namespace declarations, a single-quoted attribute, entities, decimal and
    // hex character references, and CDATA.
    const XmlElement root = parseXmlTree(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before -->\n"
        "<p:raiz xmlns:p=\"urn:x\" xmlns=\"urn:y\" versao='1.00'>\n"
        "  <a>um &amp; dois &lt;tr&#234;s&gt; &#x41;&quot;&apos;</a>\n"
        "  <b x=\"1 &amp; 2\"/><?pi dentro?><!-- no meio -->\n"
        "  <c><![CDATA[<não é marca> & nada]]></c>\n"
        "  <a>segundo</a>\n"
        "</p:raiz><!-- after -->\n");
    EXPECT_EQ(root.name, "raiz");
    ASSERT_NE(root.attribute("versao"), nullptr);
    EXPECT_EQ(*root.attribute("versao"), "1.00");
    EXPECT_EQ(root.attribute("xmlns"), nullptr) << "namespace declarations are not data";
    // There are four children, a, b, c and a; comments and the processing instruction are not
    // counted.
    ASSERT_EQ(root.children.size(), 4u);
    EXPECT_EQ(root.child("a")->text, "um & dois <três> A\"'") << "the first of a repeated name";
    EXPECT_EQ(*root.child("b")->attribute("x"), "1 & 2");
    EXPECT_EQ(root.child("c")->text, "<não é marca> & nada");
    EXPECT_EQ(root.children[3].text, "segundo");
    EXPECT_EQ(root.child("d"), nullptr);
}

// path takes the first child with each name in turn, from the root down. {"x", "z"} fails because
// z is not a direct child of x.
TEST(XmlTree, PathFollowsChildNames) {
    const XmlElement root = parseXmlTree("<r><x><y><z>v</z></y></x><y><z>w</z></y></r>");
    ASSERT_NE(root.path({"x", "y", "z"}), nullptr);
    EXPECT_EQ(root.path({"x", "y", "z"})->text, "v");
    EXPECT_EQ(root.path({"y", "z"})->text, "w");
    EXPECT_EQ(root.path({"x", "z"}), nullptr);
}

TEST(XmlTree, DecodesByDeclaredOrDetectedEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // Text that is not valid UTF-8 and has no declaration still decodes to "ação", even after a
    // byte-order mark. A declared windows-1252 maps its extra bytes.
    const Case cases[] = {
        {"utf8", "<r>a\xC3\xA7\xC3\xA3o</r>", "ação"},
        {"latin1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>a\xE7\xE3o</r>", "ação"},
        {"windows-1252 declared", "<?xml version='1.0' encoding='windows-1252'?><r>\x80</r>", "€"},
        {"not utf8, undeclared", "<r>a\xE7\xE3o</r>", "ação"},
        {"byte-order mark", "\xEF\xBB\xBF<r>a\xC3\xA7\xC3\xA3o</r>", "ação"},
        {"byte-order mark, then not utf8", "\xEF\xBB\xBF<r>a\xE7\xE3o</r>", "ação"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseXmlTree(c.bytes).text, c.text);
    }
}

TEST(XmlTree, RefusesWhatIsNotOneWellFormedElement) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case must throw FiscalFileError, not return a partial tree. This includes DOCTYPE and
    // markup declarations, unknown entities, character references that are out of range, surrogate
    // or nul, control bytes, malformed attributes, and constructs left unterminated.
    const Case cases[] = {
        {"empty", ""},
        {"blanks only", "  \n "},
        {"declaration only", "<?xml version=\"1.0\"?>"},
        {"plain text", "NOTAFISCAL|1|"},
        {"unclosed root", "<r><a>1</a>"},
        {"mismatched end tag", "<r><a>1</b></r>"},
        {"end tag of another prefix", "<p:r xmlns:p='u'></q:r>"},
        {"second root", "<r/><s/>"},
        {"text after root", "<r/>x"},
        {"text before root", "x<r/>"},
        {"doctype", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
        {"declaration inside", "<r><!ELEMENT r ANY></r>"},
        {"unknown entity", "<r>&nbsp;</r>"},
        {"bare ampersand", "<r>a & b</r>"},
        {"char ref to nul", "<r>&#0;</r>"},
        {"char ref too big", "<r>&#x110000;</r>"},
        {"char ref surrogate", "<r>&#xD800;</r>"},
        {"char ref not a number", "<r>&#12a;</r>"},
        {"control character", std::string("<r>a\x01b</r>")},
        {"nul byte", std::string("<r>a\0b</r>", 9)},
        {"attribute without quotes", "<r a=1/>"},
        {"attribute without value", "<r a/>"},
        {"attributes run together", "<r a='1'b='2'/>"},
        {"repeated attribute", "<r a='1' a='2'/>"},
        {"less-than in attribute", "<r a='<'/>"},
        {"unterminated attribute", "<r a='1/>"},
        {"unterminated comment", "<r><!-- x</r>"},
        {"unterminated cdata", "<r><![CDATA[x</r>"},
        {"unterminated start tag", "<r"},
        {"name starting with digit", "<1r/>"},
        {"empty local name", "<p:/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(parseXmlTree(c.bytes), FiscalFileError);
    }
}

TEST(XmlTree, ErrorNamesThePositionInPortuguese) {
    try {
        parseXmlTree("<r><a>1</b></r>");
        FAIL() << "no error";
    } catch (const FiscalFileError& e) {
        // The message names both tags. The position counts characters into the text, and the whole
        // bad tag </b> lies within the first 11.
        EXPECT_EQ(std::string(e.what()), "XML inválido (posição 11): marca de fim </b> não fecha <a>");
    }
}

TEST(XmlTree, DepthIsLimited) {
    std::string deep;
    for (std::size_t i = 0; i < kXmlTreeMaxDepth; ++i) deep += "<a>";
    for (std::size_t i = 0; i < kXmlTreeMaxDepth; ++i) deep += "</a>";
    // Exactly kXmlTreeMaxDepth nested elements parse, and one more level around them is rejected.
    EXPECT_NO_THROW(parseXmlTree(deep));
    EXPECT_THROW(parseXmlTree("<b>" + deep + "</b>"), FiscalFileError);
    // A hostile nesting far beyond the limit fails cleanly instead of exhausting the stack.
    std::string hostile;
    for (int i = 0; i < 200000; ++i) hostile += "<a>";
    EXPECT_THROW(parseXmlTree(hostile), FiscalFileError);
}

// xmlRootName returns the local name after skipping a byte-order mark, the declaration and
// comments. It returns an empty string for text, a DOCTYPE, an unfinished declaration, an empty
// input or a lone '<'.
TEST(XmlTree, RootNameFromTheFirstBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* root;
    };
    const Case cases[] = {
        {"plain", "<procEventoNFe versao=\"1.00\">", "procEventoNFe"},
        {"declaration, comment, bom", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- c --><nfeProc>", "nfeProc"},
        {"prefixed", "<nfe:procInutNFe xmlns:nfe='x'>", "procInutNFe"},
        {"self-closing", "<NFe/>", "NFe"},
        {"text", "NOTAFISCAL|1|", ""},
        {"doctype", "<!DOCTYPE x><x/>", ""},
        {"unterminated declaration", "<?xml version=", ""},
        {"empty", "", ""},
        {"lone less-than", "<", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xmlRootName(c.bytes), c.root);
    }
}

// Every truncation and many random damages of real files either read or fail with the
// reader's own error: never another exception, never a crash.
TEST(XmlTree, DamagedFilesFailCleanly) {
    for (const char* file : {"events/31231012345678000190650010000123451123456784_110111_01-procEventoNFe.xml",
                             "inut/31231234567800019065001000012340000012344-procInutNFe.xml"}) {
        SCOPED_TRACE(file);
        const std::string good = fixture(file);
        ASSERT_NO_THROW(parseXmlTree(good));
        // Tries every prefix length from zero up to one byte short of the whole file.
        for (std::size_t n = 0; n < good.size(); ++n) {
            try {
                parseXmlTree(good.substr(0, n));
            } catch (const FiscalFileError&) {
            }
        }
        // A fixed seed makes every run repeat the same 2000 damaged copies, each with one to four
        // bytes overwritten by random values.
        std::mt19937 random(12);
        for (int round = 0; round < 2000; ++round) {
            std::string bad = good;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f)
                bad[random() % bad.size()] = static_cast<char>(random() % 256);
            try {
                parseXmlTree(bad);
            } catch (const FiscalFileError&) {
            }
        }
    }
}

} // namespace
} // namespace quiral::nfe
