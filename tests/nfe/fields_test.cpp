/*
 * Tests the field visitor over the NFe model. visitFields with one callback reports each field's
 * dotted path, with list positions, and its FieldValue in model order. The two-document form pairs
 * each value with the matching value of a reference document. formatFieldValue turns any
 * FieldValue into dump text, and the tests check order, uniqueness, value types, values and
 * formatting.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/NFe.h"
#include "nfe/nfe_fields.h"

namespace quiral::nfe {
namespace {

std::map<std::string, std::string> fieldMap(const NFe& nfe) {
    std::map<std::string, std::string> fields;
    visitFields(nfe, [&](const std::string& path, const FieldValue& value) {
        // emplace returns false for a path already present, so any repeated path fails here.
        EXPECT_TRUE(fields.emplace(path, formatFieldValue(value)).second) << "path repeated: " << path;
    });
    return fields;
}

std::vector<std::string> paths(const NFe& nfe) {
    std::vector<std::string> result;
    visitFields(nfe, [&](const std::string& path, const FieldValue&) { result.push_back(path); });
    return result;
}

TEST(FieldVisitor, WalksGroupsInModelOrderWithListPositions) {
    NFe nfe;
    // One entry is added to each list so that indexed paths appear; DI gets two entries, and only
    // the first has an adi.
    nfe.ide.NFref.add();
    Det& det = nfe.det.add();
    det.prod.DI.add().adi.add();
    det.prod.DI.add();
    nfe.pag.add();
    nfe.pag.add();
    nfe.transp.vol.add().lacres.add();

    const std::vector<std::string> all = paths(nfe);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "infNFe.Id");
    EXPECT_EQ(all.back(), "infRespTec.idCSRT");

    // Returns -1 for a missing path after recording a failure; the ordering check below then fails
    // on that path too.
    auto position = [&](const std::string& path) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == path) return static_cast<long>(i);
        ADD_FAILURE() << "missing path " << path;
        return -1L;
    };
    const char* inOrder[] = {
        "infNFe.versao",
        "ide.nNF",
        "ide.procEmi",
        "ide.NFref[0].refNFe",
        "ide.NFref[0].refNF.cUF",
        "ide.NFref[0].refECF.mod",
        "emit.CNPJCPF",
        "emit.CRT",
        "emit.enderEmit.xLgr",
        "emit.enderEmit.cPais",
        "dest.enderDest.CEP",
        "retirada.CNPJCPF",
        "entrega.IE",
        "det[0].pDevol",
        "det[0].infAdProd",
        "det[0].prod.nItem",
        "det[0].prod.CFOP",
        "det[0].prod.vProd",
        "det[0].prod.indEscala",
        "det[0].prod.DI[0].nDI",
        "det[0].prod.DI[0].adi[0].nAdicao",
        "det[0].prod.DI[1].tpIntermedio",
        "det[0].prod.veicProd.tpOp",
        "det[0].prod.comb.cProdANP",
        "det[0].prod.comb.CIDE.vCIDE",
        "det[0].prod.comb.ICMSCons.UFCons",
        "det[0].imposto.vTotTrib",
        "det[0].imposto.ICMS.CST",
        "det[0].imposto.ICMS.qBCMonoRet",
        "det[0].imposto.ISSQN.indISSRet",
        "det[0].imposto.ICMSUFDest.vICMSUFRemet",
        "det[0].obsCont.xCampo",
        "det[0].obsFisco.xTexto",
        "total.ICMSTot.vNF",
        "total.ISSQNtot.cRegTrib",
        "total.retTrib.vRetPrev",
        "transp.modFrete",
        "transp.veicTransp.placa",
        "transp.vol[0].lacres[0].nLacre",
        "cobr.fat.nFat",
        "pag.vTroco",
        "pag[0].indPag",
        "pag[1].tBand",
        "infIntermed.CNPJ",
        "infAdic.infCpl",
        "exporta.UFEmbarq",
        "compra.xCont",
        "cana.qTotGer",
        "Signature.X509Certificate",
        "procNFe.chNFe",
        "procNFe.dhRecbto",
        "infNFeSupl.qrCode",
        "infRespTec.CNPJ",
    };
    // Positions must rise strictly, which checks the relative order of the listed subset only.
    long previous = -1;
    for (const char* path : inOrder) {
        long p = position(path);
        EXPECT_GT(p, previous) << path;
        previous = p;
    }
    // Uniqueness is checked over every visited path, not just the listed ones.
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
}

TEST(FieldVisitor, EmptyListsContributeNoPaths) {
    NFe nfe;
    // A default NFe has empty lists, so no path contains a position; fields of the pag group
    // itself, such as pag.vTroco, have no index.
    for (const std::string& path : paths(nfe)) {
        EXPECT_EQ(path.find('['), std::string::npos) << path;
    }
}

TEST(FieldVisitor, FieldsReadByTheProgramCarryTheirValues) {
    NFe nfe;
    nfe.emit.xNome = "Mercado São João";
    nfe.emit.CNPJCPF = "12345678000195";
    nfe.ide.nNF = 4321;
    nfe.total.ICMSTot.vProd = Money::fromCents(10050);
    nfe.total.ICMSTot.vDesc = Money::fromCents(50);
    nfe.total.ICMSTot.vNF = Money::fromCents(10000);
    nfe.procNFe.chNFe = "31231012345678000195650010000043211000043210";
    nfe.procNFe.dhRecbto = DateTime::encode(Date{2023, 10, 19}, TimeOfDay{10, 22, 43});
    Det& det = nfe.det.add();
    det.prod.CFOP = "5102";
    det.prod.vProd = Money::fromCents(10050);
    det.prod.vDesc = Money::fromCents(50);
    // Reals format with ten significant digits and no trailing zeros, so this value prints as
    // 3.333333333.
    det.prod.vUnCom = 3.3333333333333;
    det.imposto.ICMS.CST = IcmsCst::OtherState;
    nfe.det.add().prod.CFOP = "5405";

    const auto fields = fieldMap(nfe);
    // The visitor also reports untouched fields, which is why defaults such as dEmi, emit.CRT=3
    // and pag.vTroco=0.0000 are in the map.
    const std::pair<const char*, const char*> expected[] = {
        {"emit.xNome", "Mercado São João"},
        {"emit.CNPJCPF", "12345678000195"},
        {"ide.nNF", "4321"},
        {"total.ICMSTot.vProd", "100.5000"},
        {"total.ICMSTot.vDesc", "0.5000"},
        {"total.ICMSTot.vNF", "100.0000"},
        {"procNFe.chNFe", "31231012345678000195650010000043211000043210"},
        {"procNFe.dhRecbto", "2023-10-19T10:22:43"},
        {"det[0].prod.CFOP", "5102"},
        {"det[0].prod.vProd", "100.5000"},
        {"det[0].prod.vDesc", "0.5000"},
        {"det[0].prod.vUnCom", "3.333333333"},
        {"det[0].imposto.ICMS.CST", "90"},
        {"det[1].prod.CFOP", "5405"},
        {"ide.dEmi", "1899-12-30T00:00:00"},
        {"emit.CRT", "3"},
        {"pag.vTroco", "0.0000"},
    };
    for (const auto& [path, value] : expected) {
        auto it = fields.find(path);
        ASSERT_NE(it, fields.end()) << path;
        EXPECT_EQ(it->second, value) << path;
    }
}

TEST(FieldVisitor, ValuesKeepTheirModelTypes) {
    NFe nfe;
    nfe.det.add();
    std::map<std::string, std::size_t> kinds;
    // index() is the position of the alternative held by the FieldValue variant, in the order
    // given below.
    visitFields(nfe, [&](const std::string& path, const FieldValue& value) { kinds[path] = value.index(); });
    // Alternatives of FieldValue: text, integer, decimal, real, date-time, enumeration.
    const std::pair<const char*, std::size_t> expected[] = {
        {"infNFe.Id", 0},        {"infNFe.versao", 3},          {"ide.nNF", 1},
        {"ide.dEmi", 4},         {"ide.indPag", 5},             {"total.ICMSTot.vNF", 2},
        {"det[0].prod.vUnCom", 3}, {"det[0].prod.qCom", 2},     {"det[0].prod.nItem", 1},
        {"cana.qTotMes", 3},     {"ide.NFref", 99},
    };
    for (const auto& [path, kind] : expected) {
        auto it = kinds.find(path);
        // 99 marks a path that must be absent.
        if (kind == 99) {
            EXPECT_EQ(it, kinds.end()) << path;  // a list is not a field
            continue;
        }
        ASSERT_NE(it, kinds.end()) << path;
        EXPECT_EQ(it->second, kind) << path;
    }
}

TEST(FieldVisitor, PairsEachFieldWithItsInitialValue) {
    NFe reference;
    NFe nfe;
    nfe.ide.nNF = 7;
    nfe.emit.enderEmit.cPais = 1058;  // unchanged
    DetPag& pag = nfe.pag.add();
    pag.tPag = PaymentMethod::InstantPayment;
    std::vector<std::string> changed;
    visitFields(nfe, reference, [&](const std::string& path, const FieldValue& value, const FieldValue& initial) {
        // Only == is used to compare the values.
        if (!(value == initial)) changed.push_back(path + "=" + formatFieldValue(value));
    });
    // The new pag entry's own initial values (indPag ipNenhum, tBand none) are not changes.
    EXPECT_EQ(changed, (std::vector<std::string>{"ide.nNF=7", "pag[0].tPag=17"}));
}

TEST(FieldVisitor, FormatsEveryKindOfValue) {
    // Money::fromRaw(1) prints as 0.0001, so one raw unit is a ten-thousandth. 0.1 + 0.2 prints as
    // 0.3 because of the ten-significant-digit limit. The default DateTime prints as
    // 1899-12-30T00:00:00, and an EnumValue prints its table's text, which is empty for None.
    const std::pair<FieldValue, const char*> cases[] = {
        {FieldValue{std::string_view("a|b ç")}, "a|b ç"},
        {FieldValue{std::int32_t{-5}}, "-5"},
        {FieldValue{Money::fromCents(-1234)}, "-12.3400"},
        {FieldValue{Money::fromRaw(1)}, "0.0001"},
        {FieldValue{4.0}, "4"},
        {FieldValue{0.1 + 0.2}, "0.3"},
        {FieldValue{1234567.891}, "1234567.891"},
        {FieldValue{1.0 / 3.0}, "0.3333333333"},
        {FieldValue{DateTime()}, "1899-12-30T00:00:00"},
        {FieldValue{DateTime::encode(Date{2024, 2, 29}, TimeOfDay{23, 59, 59})}, "2024-02-29T23:59:59"},
        {FieldValue{EnumValue{&enumTableOf(IcmsCst{}), static_cast<int>(IcmsCst::Code10Shared)}}, "10"},
        {FieldValue{EnumValue{&enumTableOf(CardBrand{}), static_cast<int>(CardBrand::None)}}, ""},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatFieldValue(value), text);
}

} // namespace
} // namespace quiral::nfe
