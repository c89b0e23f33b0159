/*
 * Tests the TXT reader record by record: which texts it accepts as a TXT note, how each record
 * fills the NFe fields, and how values are converted. Decimals, integers, dates, times, texts and
 * raw texts each follow their own rules. A failed conversion throws std::runtime_error naming the
 * field and its content. A record that needs a list entry not yet created throws
 * std::out_of_range. In both cases what earlier records set stays. LerTextoTxt reads a text into a
 * DocumentList, and Texto400 puts a one-note header and a 4.00 A record before the records under
 * test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "txt_test_util.h"

namespace quiral::nfe {
namespace {

using teste::ArquivoTxt;
using teste::CamposAlterados;
using teste::LerTextoTxt;

// A header announcing one note, followed by the 4.00 A record; every Texto400 case builds on it.
const std::string kInicio400 = "NOTAFISCAL|1\nA|4.00|NFe35231012345678000195650010000012341000123457|\n";

std::string Texto400(const std::string& records) { return kInicio400 + records; }

// Drops the time part, so a test can compare only the day.
Date DataDe(const DateTime& d) { return d.date(); }

// The text in UTF-16 with its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        // The cast keeps the low eight bits of each half, so the unit 0x00C7 gives the bytes 0x00
        // and 0xC7.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(TxtReader, RefusesWhatIsNotATxtNoteAndLeavesTheDocumentAlone) {
    const char* casos[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe1\" versao=\"4.00\"></infNFe></NFe></nfeProc>",
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\"><ide><cUF>35</cUF></ide></infNFe></NFe>",
        "",
        "nota fiscal|1\nA|4.00|NFe1|\nB|35|",          // the header is compared in its letter case
        "NOTAFISCAL|1\nA|5.00|NFe1|\nB|35|",           // unknown layout version
        "NOTAFISCAL|1\nA|4.0|NFe1|\nB|35|",
        "HEADER\nA|4.00|NFe1|\nB|35|",
    };
    for (const char* text : casos) {
        SCOPED_TRACE(text);
        DocumentList documents;
        EXPECT_FALSE(LerTextoTxt(documents, text));
        // A fresh list is used for each case, so entry 0 is the one the reader itself added.
        EXPECT_EQ(CamposAlterados(documents, 0), "");
    }
}

TEST(TxtReader, AcceptsEveryHeaderForm) {
    // The header may write NOTA FISCAL with a space, carry a LOTE prefix, or omit the note count.
    for (const char* header : {"NOTAFISCAL|1", "NOTA FISCAL|1", "NOTAFISCAL", "LOTE NOTAFISCAL|1"}) {
        SCOPED_TRACE(header);
        DocumentList documents;
        EXPECT_TRUE(LerTextoTxt(documents, std::string(header) + "\nA|4.00|NFe1|\nB|35|"));
        EXPECT_EQ(documents.at(0).document.ide.cUF, 35);
    }
}

TEST(TxtReader, XmlFileIsRefusedByTheFileEntryPoint) {
    DocumentList documents;
    // This reader is built on a single NFe rather than on the list, so it fills only that entry.
    TxtReader reader(documents.add().document);
    ASSERT_TRUE(reader.loadFile(ArquivoTxt("nfce_400.xml")));
    // The file loads as text, but read refuses it because it does not start as a TXT note.
    EXPECT_FALSE(reader.read());
    EXPECT_EQ(CamposAlterados(documents, 0), "");
}

TEST(TxtReader, MissingFileIsNotLoaded) {
    DocumentList documents;
    TxtReader reader(documents.add().document);
    // loadFile reports a missing file with false, and read with nothing loaded also gives false.
    EXPECT_FALSE(reader.loadFile(ArquivoTxt("nao_existe.txt")));
    EXPECT_FALSE(reader.read());
}

TEST(TxtReader, MinimalNoteFillsIdentificationEmitterItemAndTotals) {
    DocumentList documents;
    // In 4.00, B has no payment indicator, so its seventh field is dhEmi. The -03:00 offset is not
    // applied: dEmi keeps the written time 10:22:43.
    ASSERT_TRUE(LerTextoTxt(documents, Texto400(
        "B|35|00012345|VENDA|65|1|1234|2023-10-19T10:22:43-03:00||1|1|3550308|4|1|7|2|1|1|1|0|PDV|||\n"
        "C|MERCADO LTDA|MERCADO|123456789110||||3|\n"
        "C02|12345678000195|\n"
        "H|1||\n"
        "I|0001|SEM GTIN|ARROZ|10063021||5102|UN|2.0000|25.50|51.00|SEM GTIN|UN|2.0000|25.50|||1.00||1||||||\n"
        "W02|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|51.00|0.00|0.00|1.00|0.00|0.00|0.00|0.00|0.00|0.00|50.00|0.00|\n")));
    const NFe& nfe = documents.at(0).document;
    EXPECT_EQ(nfe.infNFe.Id, "NFe35231012345678000195650010000012341000123457|");
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 4.0);
    EXPECT_EQ(nfe.ide.nNF, 1234);
    EXPECT_EQ(nfe.ide.dEmi, DateTime::encode({2023, 10, 19}, {10, 22, 43}));
    // The empty dhSaiEnt field leaves dSaiEnt empty instead of failing.
    EXPECT_TRUE(nfe.ide.dSaiEnt.empty());
    EXPECT_EQ(nfe.emit.xNome, "MERCADO LTDA");
    EXPECT_EQ(nfe.emit.CNPJCPF, "12345678000195");
    ASSERT_EQ(nfe.det.count(), 1);
    EXPECT_EQ(nfe.det[0].prod.nItem, 1);
    EXPECT_EQ(nfe.det[0].prod.CFOP, "5102");
    EXPECT_EQ(nfe.det[0].prod.vProd, Money::fromCents(5100));
    EXPECT_EQ(nfe.total.ICMSTot.vProd, Money::fromCents(5100));
    // vDesc comes from W02's twelfth field, 1.00, and vNF from its nineteenth, 50.00.
    EXPECT_EQ(nfe.total.ICMSTot.vDesc, Money::fromCents(100));
    EXPECT_EQ(nfe.total.ICMSTot.vNF, Money::fromCents(5000));
    // A TXT note carries no authorization protocol, so procNFe stays empty.
    EXPECT_EQ(nfe.procNFe.chNFe, "");
    EXPECT_TRUE(nfe.procNFe.dhRecbto.empty());
}

TEST(TxtReader, ItemsAreNumberedByPositionAndFilledByTheRecordsAfterTheirH) {
    DocumentList documents;
    ASSERT_TRUE(LerTextoTxt(documents, Texto400(
        "H|7||\n"
        "I|A||PRIMEIRO|||5102|||||\n"
        "N02|0|00|3|10.00|18.00|1.80|||\n"
        "H|3|SEGUNDO ITEM|\n"
        "I|B||SEGUNDO|||5405|||||\n"
        "N08|0|60|||||||||||\n"
        "O08|53|\n"
        "Q04|07|\n")));
    const NFe& nfe = documents.at(0).document;
    ASSERT_EQ(nfe.det.count(), 2);
    EXPECT_EQ(nfe.det[0].prod.nItem, 1);
    EXPECT_EQ(nfe.det[1].prod.nItem, 2);
    EXPECT_EQ(nfe.det[0].prod.cProd, "A");
    EXPECT_EQ(nfe.det[0].imposto.ICMS.CST, IcmsCst::Code00);
    EXPECT_EQ(nfe.det[0].imposto.ICMS.vICMS, Money::fromCents(180));
    // The second field of H goes to infAdProd of the item it opens.
    EXPECT_EQ(nfe.det[1].infAdProd, "SEGUNDO ITEM");
    EXPECT_EQ(nfe.det[1].prod.CFOP, "5405");
    // Each tax record fills the item opened by the latest H, so N08 and the records after it apply
    // to the second item.
    EXPECT_EQ(nfe.det[1].imposto.ICMS.CST, IcmsCst::Code60);
    EXPECT_EQ(nfe.det[1].imposto.IPI.CST, IpiCst::Code53);
    EXPECT_EQ(nfe.det[1].imposto.PIS.CST, PisCst::Code07);
    // The first item has no O or Q record, so its IPI and PIS keep the default codes 00 and 01.
    EXPECT_EQ(nfe.det[0].imposto.IPI.CST, IpiCst::Code00);
    EXPECT_EQ(nfe.det[0].imposto.PIS.CST, PisCst::Code01);
}

TEST(TxtReader, RepassedIcmsKeepsBothDestinationValues) {
    DocumentList documents;
    // N10b with CST 41 is read as the passed-on ICMS form. Its tenth and eleventh fields give the
    // destination base and tax.
    ASSERT_TRUE(LerTextoTxt(documents, Texto400("H|1||\nN10b|0|41||||||||100.00|12.00|\n")));
    const ICMS& icms = documents.at(0).document.det[0].imposto.ICMS;
    EXPECT_EQ(icms.CST, IcmsCst::Code41PassedOn);
    EXPECT_EQ(icms.vBCSTDest, Money::fromUnits(100));
    EXPECT_EQ(icms.vICMSSTDest, Money::fromUnits(12));
}

TEST(TxtReader, RecordShorterThanItsLayoutLeavesTheMissingFieldsEmpty) {
    DocumentList documents;
    ASSERT_TRUE(LerTextoTxt(documents, Texto400("H|1||\nI|0001|SEM GTIN|ARROZ\nC05|RUA A|10\n")));
    const NFe& nfe = documents.at(0).document;
    const Prod& prod = nfe.det[0].prod;
    EXPECT_EQ(prod.xProd, "ARROZ");
    EXPECT_EQ(prod.NCM, "");
    EXPECT_EQ(prod.CFOP, "");
    EXPECT_EQ(prod.vProd, Money{});
    EXPECT_EQ(prod.vUnCom, 0.0);
    EXPECT_EQ(nfe.emit.enderEmit.nro, "10");
    EXPECT_EQ(nfe.emit.enderEmit.xBairro, "");
    EXPECT_EQ(nfe.emit.enderEmit.cMun, 0);
    // cPais 0 becomes Brazil.
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.emit.enderEmit.xPais, "BRASIL");
}

TEST(TxtReader, RecordIdsAndFieldNamesMatchInAnyLetterCase) {
    DocumentList documents;
    TxtReader reader(documents.add().document);
    // Lower-case ids such as a, c02 and n10a still match their layouts, and the decimal 12,50 uses
    // a comma.
    reader.loadText("NOTAFISCAL|1\na|4.00|NFe1|\nc|EMPRESA|||||||\nc02|12345678000195|\nh|1||\n"
                         "n10a|0|90|||||||||||||SP|\nw02|||||||||12,50|\n");
    ASSERT_TRUE(reader.read());
    const NFe& nfe = reader.document();
    EXPECT_EQ(nfe.emit.CNPJCPF, "12345678000195");
    EXPECT_EQ(nfe.det[0].imposto.ICMS.CST, IcmsCst::Code90Shared);
    EXPECT_EQ(nfe.det[0].imposto.ICMS.UFST, "SP");
    EXPECT_EQ(nfe.total.ICMSTot.vProd, Money::fromCents(1250));
    // The last record read stays current: its fields answer to any spelling of their names.
    EXPECT_EQ(reader.recordId(), "W02");
    // The field name passed to readDecimal is matched regardless of case against the current
    // record's layout.
    EXPECT_EQ(reader.readDecimal("vprod"), Money::fromCents(1250));
    EXPECT_EQ(reader.readDecimal("VPROD"), Money::fromCents(1250));
    // readField with the Decimal kind returns a double inside the variant, here 12.5.
    EXPECT_EQ(std::get<double>(reader.readField(TxtFieldKind::Decimal, "VProd")), 12.5);
}

TEST(TxtReader, EmitterDocumentIsTakenOnlyWhileEmpty) {
    struct Caso {
        const char* records;
        const char* esperado;
    } casos[] = {
        {"C02A|12345678909|\nC02|12345678000195|\n", "12345678909"},
        {"C02|12345678000195|\nC02A|12345678909|\n", "12345678000195"},
        // The emitter record has neither name, so it empties what an earlier record gave.
        {"C02|12345678000195|\nC|EMPRESA|||||||\n", ""},
        {"C|EMPRESA|||||||\nC02|12345678000195|\n", "12345678000195"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.records);
        DocumentList documents;
        ASSERT_TRUE(LerTextoTxt(documents, Texto400(caso.records)));
        EXPECT_EQ(documents.at(0).document.emit.CNPJCPF, caso.esperado);
    }
}

// W02 carries vProd as its ninth field.
std::string TotalComVProd(const std::string& value) { return Texto400("W02|0|0|0|0|0|0|0|0|" + value + "|\n"); }

// The last point or comma is the decimal separator and any earlier one is dropped as a thousands
// mark, so 1.234,56 and 1,234.56 both give 123456 cents. Surrounding spaces are trimmed, and an
// empty field gives zero.
TEST(TxtReader, DecimalsAcceptPointOrCommaAndTheLastSeparatorCounts) {
    struct Caso {
        const char* value;
        Money esperado;
    } casos[] = {
        {"10,50", Money::fromCents(1050)},   {"10.50", Money::fromCents(1050)},
        {"1.234,56", Money::fromCents(123456)}, {"1,234.56", Money::fromCents(123456)},
        {"  7", Money::fromUnits(7)},        {"7 ", Money::fromUnits(7)},
        {",5", Money::fromCents(50)},        {"", Money{}},
        {"1.23456", Money::fromRaw(12346)},
    };
    // 1.23456 has more places than Money keeps: fromRaw(12346) shows it is rounded at the fourth
    // decimal place.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.value);
        DocumentList documents;
        ASSERT_TRUE(LerTextoTxt(documents, TotalComVProd(caso.value)));
        EXPECT_EQ(documents.at(0).document.total.ICMSTot.vProd, caso.esperado);
    }
}

TEST(TxtReader, DecimalsWithLettersOrSignsAreRejected) {
    // Signs, exponents, inner spaces, trailing letters and an over-long number all throw, and the
    // message quotes the content as written.
    for (const char* value : {"abc", "-5", "+5", "12a", "1 000", "1e5", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        DocumentList documents;
        try {
            LerTextoTxt(documents, TotalComVProd(value));
            ADD_FAILURE() << "nenhum erro";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Erro ao ler o campo vProd. Conteúdo inválido = ") + value);
        }
    }
}

// Integers drop every non-digit, so 3.550.308 gives 3550308 and -35 gives 35, while abc or an
// empty field gives 0. Leading zeros are allowed up to the int maximum.
TEST(TxtReader, IntegersKeepOnlyTheirDigits) {
    struct Caso {
        const char* value;
        int esperado;
    } casos[] = {{"3550308", 3550308}, {"3.550.308", 3550308}, {"-35", 35}, {"abc", 0}, {"", 0},
                 {"0002147483647", 2147483647}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.value);
        DocumentList documents;
        ASSERT_TRUE(LerTextoTxt(documents, Texto400(std::string("C05|||||") + caso.value + "|\n")));
        EXPECT_EQ(documents.at(0).document.emit.enderEmit.cMun, caso.esperado);
    }
    DocumentList documents;
    // 2147483648 is one above the int maximum, so it throws instead of giving a value.
    EXPECT_THROW(LerTextoTxt(documents, Texto400("C05|||||2147483648|\n")), std::runtime_error);
}

// A due date is yyyy-mm-dd, optionally followed by a time, which is dropped. The 4.00 dhEmi needs
// a date and a time, with or without an offset. The 2.00 layout keeps the emission date, the exit
// date and the exit time hh:mm:ss in separate fields.
TEST(TxtReader, DatesAndTimesFollowTheirFixedForms) {
    const DateTime dia = DateTime::encode({2023, 11, 19});
    const std::string inicio200 = "NOTAFISCAL|1\nA|2.00|NFe1|\n";
    struct Valido {
        std::string text;
        DateTime esperado;
        int qual; // 0 due date, 1 emission, 2 exit time
    } validos[] = {
        {Texto400("Y07|001|2023-11-19|10.00|\n"), dia, 0},
        {Texto400("Y07|001|2023-11-19T08:00:00|10.00|\n"), dia, 0},
        {Texto400("B|35||||||2023-10-19T10:22:43-03:00|\n"), DateTime::encode({2023, 10, 19}, {10, 22, 43}), 1},
        {Texto400("B|35||||||2023-10-19T10:22:43|\n"), DateTime::encode({2023, 10, 19}, {10, 22, 43}), 1},
        {inicio200 + "B|35|||||||2012-05-10|2012-05-11|09:15:00|\n", DateTime::encode({2012, 5, 10}), 1},
        {inicio200 + "B|35|||||||2012-05-10|2012-05-11|09:15:00|\n", DateTime::encodeTime({9, 15, 0}), 2},
    };
    for (const Valido& caso : validos) {
        SCOPED_TRACE(caso.text);
        DocumentList documents;
        ASSERT_TRUE(LerTextoTxt(documents, caso.text));
        const NFe& nfe = documents.at(0).document;
        // The day-only due date compares equal to the date encoded without a time, and the 2.00
        // exit time to a value with no date part.
        const DateTime value = caso.qual == 0 ? nfe.cobr.dup[0].dVenc : caso.qual == 1 ? nfe.ide.dEmi : nfe.ide.hSaiEnt;
        EXPECT_EQ(value, caso.esperado);
    }
    struct Invalido {
        std::string text;
        const char* mensagem;
    } invalidos[] = {
        {Texto400("Y07|001|19/11/2023|10.00|\n"), "Erro ao ler o campo dVenc. Conteúdo inválido = 19/11/2023"},
        {Texto400("Y07|001|2023-02-30|10.00|\n"), "Erro ao ler o campo dVenc. Conteúdo inválido = 2023-02-30"},
        {Texto400("B|35||||||2023-10-19|\n"), "Erro ao ler o campo dhEmi. Conteúdo inválido = 2023-10-19"},
        {Texto400("B|35||||||2023-10-19T25:00:00|\n"), "Erro ao ler o campo dhEmi. Conteúdo inválido = 2023-10-19T25:00:00"},
        {inicio200 + "B|35|||||||2012-05-10||9h15|\n", "Erro ao ler o campo hSaiEnt. Conteúdo inválido = 9h15"},
    };
    // Day-first dates, impossible days such as 30 February, a dhEmi without a time, hour 25 and a
    // time not written as hh:mm:ss all throw, each naming its field.
    for (const Invalido& caso : invalidos) {
        SCOPED_TRACE(caso.text);
        DocumentList documents;
        try {
            LerTextoTxt(documents, caso.text);
            ADD_FAILURE() << "nenhum erro";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), caso.mensagem);
        }
    }
}

// Text fields are trimmed and decode &amp;, &lt;, &gt; and hex references, while the unreadable
// &#xZZ; keeps only ZZ. IE is taken from inside CDATA without decoding. CFOP loses its leading
// space but keeps its trailing one.
TEST(TxtReader, TextValuesAreDecodedAndTrimmedRawValuesKeepTheirTail) {
    DocumentList documents;
    ASSERT_TRUE(LerTextoTxt(documents, Texto400(
        "C|  A&amp;B &lt;LTDA&gt;  |CAF&#xC9; &#xZZ; |<![CDATA[X&amp;Y]]>||||\n"
        "H|1||\n"
        "I|||||| 5102 |\n")));
    const NFe& nfe = documents.at(0).document;
    EXPECT_EQ(nfe.emit.xNome, "A&B <LTDA>");
    EXPECT_EQ(nfe.emit.xFant, "CAFÉ ZZ");
    EXPECT_EQ(nfe.emit.IE, "X&amp;Y");
    EXPECT_EQ(nfe.det[0].prod.CFOP, "5102 ");
}

TEST(TxtReader, MunicipalityOfTheFreightWithholdingMustBeAnInteger) {
    DocumentList documents;
    // X11's sixth field is the CFOP text and its seventh the municipality.
    ASSERT_TRUE(LerTextoTxt(documents, Texto400("X11|100.00|100.00|12.00|12.00|5352|3550308|\n")));
    EXPECT_EQ(documents.at(0).document.transp.retTransp.cMunFG, 3550308);
    EXPECT_EQ(documents.at(0).document.transp.retTransp.CFOP, "5352");
    // The municipality here must be all digits, so a letter O or an empty field throws, unlike
    // integer fields that keep only their digits.
    for (const char* value : {"35503O8", ""}) {
        DocumentList outras;
        try {
            LerTextoTxt(outras, Texto400(std::string("X11|||||5352|") + value + "|\n"));
            ADD_FAILURE() << "nenhum erro para " << value;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Erro ao ler o campo cMunFG. Conteúdo inválido = ") + value);
        }
    }
}

TEST(TxtReader, RecordsThatNeedAMissingListEntryRaiseAnIndexError) {
    // Each record needs an entry that the records before it never created, such as an item before
    // any H, or a sub-entry whose parent record is missing.
    const char* casos[] = {
        "I|0001||ARROZ|\n",
        "M|1.00|\n",
        "N02|0|00|\n",
        "Q02|01|\n",
        "UA3|1.00|\n",
        "H|1||\nI25|1|1|FAB|\n",
        "H|1||\nI52|123|\n",
        "X33|LACRE|\n",
        "YA04|12345678000195|01|AUT|\n",
    };
    for (const char* records : casos) {
        SCOPED_TRACE(records);
        DocumentList documents;
        // The B line sits before the failing record to show what was already read survives the
        // throw.
        EXPECT_THROW(LerTextoTxt(documents, Texto400(std::string("B|35|\n") + records)), std::out_of_range);
        // What was read before the failing record stays.
        EXPECT_EQ(documents.at(0).document.ide.cUF, 35);
    }
}

TEST(TxtReader, HeaderWithoutASecondLineRaisesAnIndexError) {
    DocumentList documents;
    // The header announces a note, but no A line follows it.
    EXPECT_THROW(LerTextoTxt(documents, "NOTAFISCAL|1\n"), std::out_of_range);
}

TEST(TxtReader, UnknownRecordsEmptyLinesAndGroupOpenersAreSkipped) {
    DocumentList documents;
    // Empty and blank lines, unknown ids such as ZZ9, a line with no id and the openers N and W
    // are skipped. B20D leaves NFref empty.
    ASSERT_TRUE(LerTextoTxt(documents, Texto400("\nZZ9|ALGO|\nN|\nW|\n|35|\n   \nB|41|\nB20D|12345678000195|\n")));
    EXPECT_EQ(documents.at(0).document.ide.cUF, 41);
    EXPECT_EQ(documents.at(0).document.ide.NFref.count(), 0);
}

// Each case writes the same three lines with a different line end or encoding. Every one must
// split into three lines and give the same emitter name.
TEST(TxtReader, LineEndsAndEncodingsOfTheFile) {
    struct Caso {
        const char* name;
        std::string bytes;
    } casos[] = {
        {"lf", "NOTAFISCAL|1\nA|4.00|NFe1|\nC|A\xC7\xDA" "CAR LTDA|\n"},
        {"crlf", "NOTAFISCAL|1\r\nA|4.00|NFe1|\r\nC|A\xC7\xDA" "CAR LTDA|\r\n"},
        {"cr", "NOTAFISCAL|1\rA|4.00|NFe1|\rC|A\xC7\xDA" "CAR LTDA|\r"},
        {"utf8-bom", "\xEF\xBB\xBFNOTAFISCAL|1\nA|4.00|NFe1|\nC|A\xC3\x87\xC3\x9A" "CAR LTDA|\n"},
        {"utf16le-bom", Utf16(u"NOTAFISCAL|1\r\nA|4.00|NFe1|\r\nC|AÇÚCAR LTDA|", false)},
        {"utf16be-bom", Utf16(u"NOTAFISCAL|1\nA|4.00|NFe1|\nC|AÇÚCAR LTDA|\n", true)},
    };
    const std::string pasta = ::testing::TempDir();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.name);
        const std::string caminho = pasta + "/txt_reader_" + caso.name + ".txt";
        {
            std::ofstream file(caminho, std::ios::binary);
            file << caso.bytes;
        }
        DocumentList documents;
        TxtReader reader(documents.add().document);
        ASSERT_TRUE(reader.loadFile(caminho));
        // Three lines in every case, including the UTF-16LE one, whose last line has no line end.
        EXPECT_EQ(reader.lines().size(), 3u);
        ASSERT_TRUE(reader.read());
        EXPECT_EQ(documents.at(0).document.emit.xNome, "AÇÚCAR LTDA");
        std::remove(caminho.c_str());
    }
}

TEST(TxtReader, VersionSpecificFieldsOfTheIdentification) {
    DocumentList documents;
    // From 4.00 on the identification has no payment indicator: the first field after nNF is dhEmi.
    ASSERT_TRUE(LerTextoTxt(documents, Texto400("B|35|1|VENDA|65|1|9|2023-01-02T03:04:05|\n")));
    // With no payment indicator in 4.00, indPag reads as Cash. In 3.10 the fifth field, 2, gives
    // Other.
    EXPECT_EQ(documents.at(0).document.ide.indPag, PaymentTerm::Cash);
    EXPECT_EQ(DataDe(documents.at(0).document.ide.dEmi), (Date{2023, 1, 2}));
    DocumentList antigas;
    ASSERT_TRUE(LerTextoTxt(antigas, "NOTAFISCAL|1\nA|3.10|NFe1|\nB|35|1|VENDA|2|65|1|9|2023-01-02T03:04:05|\n"));
    EXPECT_EQ(antigas.at(0).document.ide.indPag, PaymentTerm::Other);
    // versao is taken from the A record's version text.
    EXPECT_DOUBLE_EQ(antigas.at(0).document.infNFe.versao, 3.1);
}

} // namespace
} // namespace quiral::nfe
