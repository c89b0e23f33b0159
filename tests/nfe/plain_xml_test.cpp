// The strict reader's canonical form of every element equals libxml2's inclusive canonical
// XML 1.0 of the same subtree, over documents written in many forms; and what it refuses, a
// full parser either refuses too or reads with something the reader leaves to it.

#include "nfe/plain_xml.h"

#include <gtest/gtest.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <memory>
#include <string>
#include <vector>

namespace quiral::nfe::plain_xml {
namespace {

struct Apex {
    const xmlNode* node;
};

int visible(void* data, xmlNodePtr node, xmlNodePtr parent) {
    const xmlNode* apex = static_cast<Apex*>(data)->node;
    const xmlNode* n = (node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE) ? parent : node;
    for (; n; n = n->parent)
        if (n == apex) return 1;
    return 0;
}

std::string libxmlCanonical(xmlDoc* doc, const xmlNode* apex) {
    Apex a{apex};
    xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(nullptr);
    xmlC14NExecute(doc, visible, &a, XML_C14N_1_0, nullptr, 0, buffer);
    std::string text(reinterpret_cast<const char*>(xmlOutputBufferGetContent(buffer)), xmlOutputBufferGetSize(buffer));
    xmlOutputBufferClose(buffer);
    return text;
}

// The libxml2 elements in document order.
void elementsOf(xmlNode* node, std::vector<xmlNode*>& out) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        out.push_back(node);
        elementsOf(node->children, out);
    }
}

const char* const kForms[] = {
    // As the generator writes.
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" "
    "versao=\"4.00\"><ide><cUF>35</cUF><natOp>VENDA &amp; TROCA</natOp></ide></infNFe></NFe>",
    // Indented with CR LF, attributes out of order and single-quoted, blanks in tags.
    "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<NFe xmlns=\"urn:a\">\r\n  <infNFe versao='4.00'\r\n"
    "    Id=\"NFe1\" >\r\n    <ide >\r\n      <cUF>35</cUF >\r\n    </ide>\r\n  </infNFe>\r\n</NFe>\r\n",
    // References of every kind, in text and in attributes.
    "<a xmlns=\"urn:a\"><b t=\"&quot;x&quot; &gt; &lt; &amp; &#65;&#x42;\tc&#9;d&#10;e&#13;\">&quot;&apos;&gt;&lt;&amp;"
    "&#65;&#x3E;&#13;x\ry\r\nz</b><c v='a\"b'>&#x20AC; \xE2\x82\xAC</c></a>",
    // Self-closing elements and a CDATA section.
    "<a xmlns=\"urn:a\"><b/><c x=\"1\"/><d><![CDATA[<tag> & \"q\" ]]]]><![CDATA[>\r\nend]]></d></a>",
    // Namespaces: redundant, prefixed, undeclared default, unused prefixes in scope.
    "<r xmlns=\"urn:r\" xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"><p:a><b xmlns=\"urn:r\"><c xmlns=\"\"><d xmlns=\"urn:d\"/>"
    "</c></b><p:e xmlns:p=\"urn:p\" xmlns:z=\"urn:z\">t</p:e></p:a><ds:Signature xmlns:ds=\"urn:ds\"><ds:SignedInfo>"
    "<ds:Reference URI=\"#x\"/></ds:SignedInfo></ds:Signature></r>",
    // Blank text between elements and a tab in text.
    "<a xmlns=\"urn:a\">\n\t<b>x\ty</b>\n\t<c>  </c>\n</a>",
};

TEST(PlainXml, EveryElementCanonicalAsLibxml2WritesIt) {
    int compared = 0;
    for (const char* form : kForms) {
        const std::string text = form;
        SCOPED_TRACE(text);
        const auto plain = Document::read(text);
        ASSERT_TRUE(plain.has_value());
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
            xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
        ASSERT_TRUE(doc);
        std::vector<xmlNode*> nodes;
        elementsOf(xmlDocGetRootElement(doc.get()), nodes);
        ASSERT_EQ(nodes.size(), plain->elements().size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(reinterpret_cast<const char*>(nodes[i]->name));
            std::string ours;
            ASSERT_TRUE(plain->canonical(static_cast<int>(i), ours));
            EXPECT_EQ(ours, libxmlCanonical(doc.get(), nodes[i]));
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
}

TEST(PlainXml, TextAndAttributesDecodedAsAParserReadsThem) {
    const std::string text = "<a><b v=\"x&#9;y\tz&amp;\r\nw\">1 &lt; 2\r\n<![CDATA[&amp;]]></b></a>";
    const auto d = Document::read(text);
    ASSERT_TRUE(d.has_value());
    const int b = d->child(d->root(), "b");
    EXPECT_EQ(d->text(b), "1 < 2\n&amp;");
    EXPECT_EQ(d->attribute(b, "v"), std::optional<std::string>("x\ty z& w"));
    EXPECT_EQ(d->attribute(b, "w"), std::nullopt);
}

TEST(PlainXml, WhatItRefusesIsLeftToTheFullParser) {
    const char* const refused[] = {
        "",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "<a/>x",
        "<a x=\"1\" x=\"2\"/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x=\"<\"/>",
        "<a>&nbsp;</a>",
        "<a>&#0;</a>",
        "<a>]]></a>",
        "<a>\x01</a>",
        "<a>\xC3\x28</a>",
        "<a>\xED\xA0\x80</a>",
        "<p:a/>",
        "<a xmlns:p=\"\"/>",
        "<a xml:lang=\"pt\"/>",
        "<a xmlns:xsi=\"urn:x\" xsi:t=\"1\"/>",
        "<!DOCTYPE a><a/>",
        "<a><!-- c --></a>",
        "<a><?pi x?></a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>",
        " <?xml version=\"1.0\"?><a/>",
        "<1a/>",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Document::read(text).has_value());
    }
}

} // namespace
} // namespace quiral::nfe::plain_xml
