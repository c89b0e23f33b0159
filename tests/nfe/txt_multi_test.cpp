/*
 * Tests how the TXT reader splits a file into notes. The count after NOTAFISCAL announces how many
 * notes follow, and each A record starts the next note in its own DocumentList entry. A reader
 * built on a list with no entries adds one itself. With a count of 1, a later A is skipped and its
 * records join the first note. A refused file leaves the list as it was. An unknown layout version
 * in a later note throws, and only the notes before it stay.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "nfe/txt_reader.h"
#include "nfe/document_list.h"
#include "txt_test_util.h"

namespace quiral::nfe {
namespace {

using teste::ArquivoTxt;
using teste::CamposAlterados;

TEST(TxtNotas, FileAnnouncingSeveralNotesGivesOneDocumentPerNote) {
    DocumentList documents;
    // The list already holds one entry. The reader fills it with the first note and appends only
    // the second, which gives two entries, not three.
    documents.add();
    TxtReader reader(documents);
    ASSERT_TRUE(reader.loadFile(ArquivoTxt("nfce_400_duas.txt")));
    ASSERT_TRUE(reader.read());
    ASSERT_EQ(documents.count(), 2);

    const NFe& primeira = documents.at(0).document;
    // The Id keeps the trailing separator of the A record's field.
    EXPECT_EQ(primeira.infNFe.Id, "NFe35231012345678000195650010000010011000010015|");
    EXPECT_EQ(primeira.ide.nNF, 1001);
    EXPECT_EQ(primeira.emit.CNPJCPF, "12345678000195");
    ASSERT_EQ(primeira.det.count(), 1);
    EXPECT_EQ(primeira.det[0].prod.xProd, "PAO FRANCES KG");
    EXPECT_EQ(primeira.total.ICMSTot.vNF, Money::fromUnits(6));
    ASSERT_EQ(primeira.pag.count(), 1);
    EXPECT_EQ(primeira.pag[0].tPag, PaymentMethod::Cash);

    const NFe& segunda = documents.at(1).document;
    EXPECT_EQ(segunda.infNFe.Id, "NFe35231012345678000195650010000010021000010020|");
    // The second note's version comes from its own A record.
    EXPECT_DOUBLE_EQ(segunda.infNFe.versao, 4.0);
    EXPECT_EQ(segunda.ide.nNF, 1002);
    EXPECT_EQ(segunda.emit.CNPJCPF, "12345678000195");
    ASSERT_EQ(segunda.det.count(), 2);
    // Item numbers restart at 1 in each note.
    EXPECT_EQ(segunda.det[0].prod.nItem, 1);
    EXPECT_EQ(segunda.det[1].prod.nItem, 2);
    EXPECT_EQ(segunda.det[1].prod.CFOP, "5405");
    EXPECT_EQ(segunda.total.ICMSTot.vNF, Money::fromCents(2790));
    ASSERT_EQ(segunda.pag.count(), 1);
    EXPECT_EQ(segunda.pag[0].tPag, PaymentMethod::DebitCard);
}

TEST(TxtNotas, ReaderOnAnEmptyListAddsTheFirstDocument) {
    DocumentList documents;
    TxtReader reader(documents);
    // Building the reader on an empty list already adds the first entry, before any text is
    // loaded.
    ASSERT_EQ(documents.count(), 1);
    reader.loadText("NOTAFISCAL|1\nA|4.00|NFe1|\nB|35|\n");
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(documents.count(), 1);
    // document() refers to the list's own entry, the same object at the same address.
    EXPECT_EQ(&reader.document(), &documents.at(0).document);
    EXPECT_EQ(documents.at(0).document.ide.cUF, 35);
}

TEST(TxtNotas, OneAnnouncedNoteKeepsEveryRecordInOneDocument) {
    // A further A record is no record of the note: it is skipped and what follows it goes
    // into the same document.
    DocumentList documents;
    documents.add();
    TxtReader reader(documents);
    reader.loadText("NOTAFISCAL|1\nA|4.00|NFe1|\nH|1||\nA|4.00|NFe2|\nH|2||\nB|41|\n");
    ASSERT_TRUE(reader.read());
    ASSERT_EQ(documents.count(), 1);
    // Only the first A sets the Id; the NFe2 line changes nothing.
    EXPECT_EQ(documents.at(0).document.infNFe.Id, "NFe1|");
    // Both H records land in the one document, as its two items.
    EXPECT_EQ(documents.at(0).document.det.count(), 2);
    // B comes after the skipped A and still fills the first document.
    EXPECT_EQ(documents.at(0).document.ide.cUF, 41);
}

TEST(TxtNotas, RefusedFileAddsNoDocument) {
    DocumentList documents;
    documents.add();
    TxtReader reader(documents);
    reader.loadText("<NFe><infNFe versao=\"4.00\"></infNFe></NFe>");
    EXPECT_FALSE(reader.read());
    EXPECT_EQ(documents.count(), 1);
    // The empty result shows that no field of the pre-added entry was touched.
    EXPECT_EQ(CamposAlterados(documents, 0), "");
}

TEST(TxtNotas, NoteOfAnUnknownVersionStopsTheReadingAndKeepsTheNotesBefore) {
    DocumentList documents;
    documents.add();
    TxtReader reader(documents);
    // The header announces two notes, and the second note's A names version 9.99.
    reader.loadText("NOTAFISCAL|2\nA|4.00|NFe1|\nB|35|\nA|9.99|NFe2|\nB|41|\n");
    try {
        reader.read();
        ADD_FAILURE() << "nenhum erro";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Versão do layout TXT não suportada: 9.99");
    }
    // The entry for the second note is not kept, so only the note read before the error remains.
    ASSERT_EQ(documents.count(), 1);
    EXPECT_EQ(documents.at(0).document.ide.cUF, 35);
}

} // namespace
} // namespace quiral::nfe
