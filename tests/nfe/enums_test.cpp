#include <gtest/gtest.h>

#include <string>

#include "nfe/enums.h"

namespace quiral::nfe {
namespace {

struct TextCase {
    std::string text;
    bool found;
    std::string expectedName;   // enumerator name of the value read
    std::string writtenAs;      // text the value is written out as
};

// Reading goes through the typed template; the names make failures readable.
template <NFeEnum E>
void checkCase(const TextCase& c) {
    bool found = !c.found;
    E value = textToEnum<E>(c.text, found);
    const EnumTable& table = enumTableOf(value);
    EXPECT_EQ(found, c.found) << table.name << " <- \"" << c.text << "\"";
    EXPECT_EQ(table.valueName(static_cast<int>(value)), c.expectedName) << table.name << " <- \"" << c.text << "\"";
    EXPECT_EQ(enumToText(value), c.writtenAs) << table.name << " <- \"" << c.text << "\"";
}

TEST(Enums, IcmsCstCodesReadAndWrite) {
    const TextCase cases[] = {
        {"91", true, "cstICMSOutraUF", "90"},
        {"sn", true, "cstICMSSN", "SN"},
        {"10PART", true, "cstPart10", "10"},
        {"90part", true, "cstPart90", "90"},
        {"41rep", true, "cstRep41", "41"},
        {"60rep", true, "cstRep60", "60"},
        {"00", true, "cst00", "00"},
        {"", true, "cstVazio", ""},
        {"0", false, "cstVazio", ""},
    };
    for (const auto& c : cases) checkCase<TCSTIcms>(c);
}

TEST(Enums, EmptyTagsAndUnknownTexts) {
    checkCase<TCRT>({"", true, "crtRegimeNormal", "3"});
    checkCase<TCRT>({"1", true, "crtSimplesNacional", "1"});
    checkCase<TCRT>({"x", false, "crtRegimeNormal", "3"});
    checkCase<TIndicadorPagamento>({"", true, "ipNenhum", ""});
    checkCase<TIndicadorPagamento>({"7", false, "ipVista", "0"});
    checkCase<TIndicadorPagamento>({"2", true, "ipOutras", "2"});
    checkCase<TIndEscala>({"n", true, "ieNaoRelevante", "N"});
    checkCase<TIndEscala>({"X", false, "ieRelevante", "S"});
    checkCase<TOrigemMercadoria>({"", true, "oeVazio", ""});
    checkCase<TOrigemMercadoria>({"10", false, "oeNacional", "0"});
    checkCase<TTipoOperacao>({"0", true, "toOutros", "0"});
    checkCase<TTipoOperacao>({"", false, "toVendaConcessionaria", "1"});
    checkCase<TCSOSNIcms>({"", true, "csosnVazio", ""});
    checkCase<TCSOSNIcms>({"900", true, "csosn900", "900"});
    checkCase<TECFModRef>({"2b", true, "ECFModRef2B", "2B"});
    checkCase<TtpAto>({"12", true, "taAutorizacaoEspecifica", "12"});
    checkCase<TISSQNcSitTrib>({"i", true, "ISSQNcSitTribISENTA", "I"});
    checkCase<TMotivoDesoneracaoICMS>({"16", true, "mdiOlimpiadaRio2016", "16"});
    checkCase<TMotivoDesoneracaoICMS>({"13", false, "mdiTaxi", "1"});
    checkCase<TCstPis>({"75", true, "pis75", "75"});
    checkCase<TCstCofins>({"98", true, "cof98", "98"});
    checkCase<TCstIpi>({"55", true, "ipi55", "55"});
    checkCase<TBandeiraCartao>({"27", true, "bcTicket", "27"});
    checkCase<TBandeiraCartao>({"99", true, "bcOutros", "99"});
    checkCase<TTipoViaTransp>({"13", true, "tvPorReboque", "13"});
}

TEST(Enums, NoValueMarkerReadsFromEmptyTextAndWritesEmpty) {
    checkCase<TBandeiraCartao>({"", true, "SemValor", ""});
    checkCase<TDeterminacaoBaseIcmsST>({"", true, "SemValor", ""});
    checkCase<TMotivoDesoneracaoICMS>({"", true, "SemValor", ""});
    EXPECT_EQ(enumToText(TBandeiraCartao::SemValor), "");
    EXPECT_EQ(enumToText(TDeterminacaoBaseIcmsST::SemValor), "");
    EXPECT_EQ(enumToText(TMotivoDesoneracaoICMS::SemValor), "");
}

// Every named value of every row reads back from its own code text (except those that
// share a written code with another value), so a typo in a table shows up here.
template <NFeEnum E>
void checkRoundTrip() {
    const EnumTable& table = enumTableOf(E{});
    for (const EnumEntry& entry : table.entries) {
        bool found = false;
        int value = table.fromText(entry.text, found);
        EXPECT_TRUE(found) << table.name << " \"" << entry.text << "\"";
        EXPECT_EQ(value, entry.value) << table.name << " \"" << entry.text << "\"";
    }
}

TEST(Enums, EveryEntryReadsItsOwnValue) {
    checkRoundTrip<TIndicadorPagamento>();
    checkRoundTrip<TTipoImpressao>();
    checkRoundTrip<TTipoEmissao>();
    checkRoundTrip<TPresencaComprador>();
    checkRoundTrip<TCSTIcms>();
    checkRoundTrip<TCSOSNIcms>();
    checkRoundTrip<TDeterminacaoBaseIcmsST>();
    checkRoundTrip<TMotivoDesoneracaoICMS>();
    checkRoundTrip<TCstIpi>();
    checkRoundTrip<TCstPis>();
    checkRoundTrip<TFormaPagamento>();
    checkRoundTrip<TBandeiraCartao>();
    checkRoundTrip<TRegTribISSQN>();
    checkRoundTrip<TModalidadeFrete>();
}

} // namespace
} // namespace quiral::nfe
