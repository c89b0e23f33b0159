/*
 * Tests that TreeBuilder turns an nfe::NFe into a DocumentTree of group nodes and "name=value"
 * leaves in a fixed order, pinning each text exactly as the builder writes it, spacing included.
 * sampleDocument fills only the fields the cases read, and each case changes a copy of it. treeOf
 * drives the builder in the order it is used: startRun once, then for each run openingGroups,
 * itemNodes once per item index, and closingGroups. Nodes are found with find, which takes a path
 * of group texts starting at the top level, and are checked through childTexts.
 */
#include <gtest/gtest.h>

#include "nfe/NFe.h"
#include "purchase_import/document_tree.h"
#include "purchase_import/tree_builder.h"

namespace quiral::purchase_import {
namespace {

using Texts = std::vector<std::string>;

// A document of three items, the third a fuel, with what the cases below need.
nfe::NFe sampleDocument() {
    nfe::NFe d;
    d.ide.nNF = 1234;
    d.ide.mod = 55;
    d.ide.serie = 1;
    d.ide.dEmi = DateTime::encode({2026, 11, 10}, {9, 30, 0});
    d.procNFe.dhRecbto = DateTime::encode({2026, 11, 10}, {9, 31, 5});
    d.procNFe.cStat = 100;
    d.emit.CNPJCPF = "12345678000195";
    d.emit.enderEmit.UF = "SP";
    d.emit.enderEmit.CEP = 1310100;
    d.dest.enderDest.UF = "MG";
    for (int i = 0; i < 3; ++i) {
        auto& det = d.det.add();
        det.prod.nItem = i + 1;
        det.prod.cProd = "P" + std::to_string(i + 1);
        det.imposto.PIS.CST = nfe::PisCst::Code01;
        det.imposto.PIS.vBC = Money::fromUnits(10);
        det.imposto.COFINS.CST = nfe::CofinsCst::Code99;
    }
    // Item 1 alone gets a quantity and a unit price; items 2 and 3 keep the defaults that the
    // later cases read as zeros.
    d.det[0].prod.qCom = Money::fromRaw(25000);  // 2.5
    d.det[0].prod.vUnCom = 1.23456;
    return d;
}

// startRun is called once for all runs, so with runs = 2 the second document is built into the
// same tree after the first; SecondDocumentOfARun pins where its nodes end up.
DocumentTree treeOf(const nfe::NFe& d, int runs = 1) {
    DocumentTree tree;
    TreeBuilder b(tree, FormatSettings{});
    b.startRun();
    for (int r = 0; r < runs; ++r) {
        b.openingGroups(d);
        for (int i = 0; i < d.det.count(); ++i) b.itemNodes(d, i);
        b.closingGroups(d);
    }
    return tree;
}

TEST(TreeBuilder, TopLevelOrderWithoutAvulsaExportaCompra) {
    const auto tree = treeOf(sampleDocument());
    Texts groups;
    // Groups are told from leaves by having no '=': every top-level leaf of this document is a
    // "name= value" text.
    for (const auto& t : tree.childTexts(DocumentTree::kNone))
        if (t.find('=') == std::string::npos) groups.push_back(t);
    EXPECT_EQ(groups, (Texts{"Emit", "Dest", "Produto1", "Produto2", "Produto3", "Total", "Transp", "Cobr", "InfAdic"}));
    const auto top = tree.childTexts(DocumentTree::kNone);
    // The document's own fields come before the groups; 27 is their count, which the two-run case
    // relies on as well.
    ASSERT_GE(top.size(), 27u);
    // With default FormatSettings the receipt time 2026-11-10 09:31:05 is written day first, as
    // "10/11/2026 09:31:05".
    EXPECT_EQ(top[0], "dhRecbto= 10/11/2026 09:31:05");
    EXPECT_EQ(top[3], "cStat= 100");
    EXPECT_EQ(top[8], "modelo= 55");
    EXPECT_EQ(top[10], "nNF= 1234");
    EXPECT_EQ(top[11], "dEmi= 10/11/2026");
    // No exit time is set, so the zero time of day is written.
    EXPECT_EQ(top[13], "hSaiEnt= 00:00:00");
}

TEST(TreeBuilder, ReferencedNotesNestOneInsideThePrevious) {
    auto d = sampleDocument();
    d.ide.NFref.add().refNFe = "35231012345678000195550010000012341000123457";
    auto& second = d.ide.NFref.add();
    second.refNF.nNF = 77;
    second.refNF.mod = 1;
    const auto tree = treeOf(d);
    // The first referenced note is the top-level group; each later one is the last child of the
    // one before it.
    const int first = tree.find({"NFRef1"});
    ASSERT_NE(first, DocumentTree::kNone);
    const auto children = tree.childTexts(first);
    // An unfilled reference still lists every field, with empty text or zero.
    EXPECT_EQ(children, (Texts{"refNFe= 35231012345678000195550010000012341000123457", "cUF= 0", "AAMM= ", "CNPJ= ",
                               "modelo= 0", "serie= 0", "nNF= 0", "NFRef2"}));
    EXPECT_EQ(tree.childTexts(tree.find({"NFRef1", "NFRef2"})),
              (Texts{"refNFe= ", "cUF= 0", "AAMM= ", "CNPJ= ", "modelo= 1", "serie= 0", "nNF= 77"}));
}

TEST(TreeBuilder, EmitterStateHasNoEqualsSignRecipientsHas) {
    const auto tree = treeOf(sampleDocument());
    const auto emit = tree.childTexts(tree.find({"Emit", "EnderEmit"}));
    // CEP is a number, so it is written without a leading zero.
    EXPECT_EQ(emit.at(1), "CEP=1310100");
    // The emitter's UF is written with no '=' between name and value, while the recipient's has
    // one; the cases pin both forms.
    EXPECT_EQ(emit.at(8), "UFSP");
    EXPECT_EQ(tree.childTexts(tree.find({"Dest", "EnderDest"})).at(8), "UF=MG");
    EXPECT_EQ(tree.childTexts(tree.find({"Emit"})).at(0), "CNPJCPF= 12345678000195");
}

TEST(TreeBuilder, SealsNestUnderTheVolumeAndEachOther) {
    auto d = sampleDocument();
    auto& vol = d.transp.vol.add();
    vol.qVol = 2;
    vol.pesoB = Money::fromUnits(11);
    for (const char* seal : {"L1", "L2", "L3"}) vol.lacres.add().nLacre = seal;
    const auto tree = treeOf(d);
    EXPECT_EQ(tree.childTexts(tree.find({"Transp", "Volume1"})),
              (Texts{"qVol=2", "esp=", "marca=", "nVol=", "pesoL=0.00", "pesoB11.00", "Lacre11"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Transp", "Volume1", "Lacre11"})), (Texts{"nLacre=L1", "Lacre12"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Transp", "Volume1", "Lacre11", "Lacre12"})), (Texts{"nLacre=L2", "Lacre13"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Transp", "Volume1", "Lacre11", "Lacre12", "Lacre13"})), (Texts{"nLacre=L3"}));
}

TEST(TreeBuilder, ImportDeclarationsStopAtTheFirstWithoutNumber) {
    auto d = sampleDocument();
    auto& di = d.det[1].prod.DI.add();
    di.nDI = "2301234567";
    di.adi.add().nAdicao = 1;
    // The second declaration has an empty nDI, so neither it nor the third, which does have a
    // number, gets a node.
    d.det[1].prod.DI.add();  // empty nDI
    auto& third = d.det[1].prod.DI.add();
    third.nDI = "999";
    const auto tree = treeOf(d);
    const auto item = tree.childTexts(tree.find({"Produto2"}));
    EXPECT_NE(std::find(item.begin(), item.end(), "DI1"), item.end());
    EXPECT_EQ(std::find(item.begin(), item.end(), "DI2"), item.end());
    EXPECT_EQ(std::find(item.begin(), item.end(), "DI3"), item.end());
    // The first declaration's addition is a child node of DI1, holding the four addition fields.
    EXPECT_EQ(tree.childTexts(tree.find({"Produto2", "DI1", "LADI1"})),
              (Texts{"nAdicao=1", "nSeqAdi=0", "cFabricante=", "vDescDI=0.00"}));
}

TEST(TreeBuilder, FuelNodesCarryTheItemNumber) {
    auto d = sampleDocument();
    auto& comb = d.det[2].prod.comb;
    // Only item 3 gets fuel data; item 1 has none and is expected to have no Combustivel group.
    comb.cProdANP = 210203001;
    comb.CIDE.vCIDE = Money::fromCents(150);
    const auto tree = treeOf(d);
    EXPECT_EQ(tree.childTexts(tree.find({"Produto3", "Combustivel"})),
              (Texts{"cProdANP=210203001", "CODIF=", "qTemp=0.00", "UFcons=", "CIDE3", "ICMSComb3"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Produto3", "Combustivel", "CIDE3"})),
              (Texts{"qBCprod=0.00", "vAliqProd=0.00", "vCIDE=1.50"}));
    EXPECT_EQ(tree.find({"Produto1", "Combustivel"}), DocumentTree::kNone);
}

TEST(TreeBuilder, TaxGroupsOfAnItem) {
    auto d = sampleDocument();
    d.det[1].imposto.IPI.vBC = Money::fromUnits(100);
    d.det[1].imposto.IPI.pIPI = Money::fromUnits(10);
    const auto tree = treeOf(d);
    // IPI appears only where IPI values are set, as on item 2; ICMS, PIS and COFINS appear on
    // every item.
    EXPECT_EQ(tree.childTexts(tree.find({"Produto1", "Imposto"})), (Texts{"ICMS", "PIS", "COFINS"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Produto2", "Imposto"})), (Texts{"ICMS", "IPI", "PIS", "COFINS"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Produto1", "Imposto", "PIS"})),
              (Texts{"CST=01", "vBC=10.00", "pPIS=0.00", "vPIS=0.00"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Produto1", "Imposto", "COFINS"})),
              (Texts{"CST=99", "vBC=0.00", "pCOFINS=0.00", "qBCProd=0.00", "vAliqProd=0.00", "vCOFINS=0.00"}));
    EXPECT_EQ(tree.childTexts(tree.find({"Produto2", "Imposto", "IPI"})).at(9), "pIPI=10.00");
}

TEST(TreeBuilder, QuantityAndUnitPriceTexts) {
    const auto tree = treeOf(sampleDocument());
    const auto item = tree.childTexts(tree.find({"Produto1"}));
    EXPECT_EQ(item.at(8), "qCom=2.50");
    // Money and doubles are written with two decimals, so 2.5 becomes 2.50 and 1.23456 becomes
    // 1.23.
    EXPECT_EQ(item.at(9), "vUnCom=1.23");
    EXPECT_EQ(item.at(0), "nItem=1");
}

TEST(TreeBuilder, OptionalTopLevelGroupsWhenFilled) {
    auto d = sampleDocument();
    d.avulsa.CNPJ = "00394460005887";
    d.exporta.UFEmbarq = "SP";
    d.compra.xNEmp = "EMPENHO 1";
    const auto tree = treeOf(d);
    EXPECT_NE(tree.find({"Avulsa"}), DocumentTree::kNone);
    // Each of these groups appears once one of its fields is filled; "exporta" and "compra" are
    // lowercase and UFEmbarq is written as "UFembarq".
    EXPECT_EQ(tree.childTexts(tree.find({"exporta"})), (Texts{"UFembarq=SP", "xLocEmbarq="}));
    EXPECT_EQ(tree.childTexts(tree.find({"compra"})), (Texts{"xNEmp=EMPENHO 1", "xPed=", "xCont="}));
}

TEST(TreeBuilder, SecondDocumentOfARunHangsUnderTheLastGroupNode) {
    const auto tree = treeOf(sampleDocument(), 2);
    const auto fat = tree.childTexts(tree.find({"Cobr", "Fat"}));
    // Fat keeps its own 4 leaves, followed by the second document's 27 ungrouped fields, beginning
    // with its dhRecbto.
    ASSERT_EQ(fat.size(), 4u + 27u);
    EXPECT_EQ(fat[4], "dhRecbto= 10/11/2026 09:31:05");
    // The groups of the second document are at the top level again.
    EXPECT_EQ(std::count(tree.topLevel().begin(), tree.topLevel().end(), tree.find({"Emit"})), 1);
    int emits = 0;
    // Each document contributes one Emit group at the top level, so two runs give two.
    for (int id : tree.topLevel()) emits += tree.node(id).text == "Emit";
    EXPECT_EQ(emits, 2);
}

TEST(DocumentTree, LinesAreIndentedByDepth) {
    DocumentTree t;
    const int a = t.add(DocumentTree::kNone, "A");
    t.add(t.add(a, "B"), "C");
    t.add(DocumentTree::kNone, "D");
    // Each level of depth adds two spaces, and siblings keep the order in which they were added.
    EXPECT_EQ(t.lines(), (Texts{"A", "  B", "    C", "D"}));
}

} // namespace
} // namespace quiral::purchase_import
