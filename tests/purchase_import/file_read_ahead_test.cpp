// Files loaded ahead of the import come out in the order given, each as loading it alone
// gives it, whatever the window; a reader dropped early stops without waiting for the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datagen/supplier_nfe.h"
#include "purchase_import/file_read_ahead.h"
#include "temp_dir.h"

namespace quiral::purchase_import {
namespace {

datagen::SupplierInvoice invoice(long number) {
    datagen::SupplierInvoiceOptions o;
    o.invoices = 1;
    o.itemsPerInvoice = 2;
    o.suppliers = 1;
    o.firstNumber = number;
    return datagen::makeSupplierInvoices(o).front();
}

// What the import looks at in a loaded file, as text for the comparison.
std::string summary(const LoadedFile& f) {
    std::string text = f.readable ? "readable" : "unreadable";
    text += " docs=" + std::to_string(f.documents->count());
    for (int i = 0; i < f.documents->count(); ++i) text += " nNF=" + std::to_string((*f.documents)[i].document.ide.nNF);
    for (const auto& d : f.authenticity.documents) text += " [" + std::string(nfe::verdictText(d.verdict())) + "]";
    if (!f.authenticity.unavailable.empty()) text += " unavailable";
    if (f.error) text += " error";
    return text;
}

TEST(FilesReadAhead, GiveEachFileInOrderAsLoadingItAloneDoes) {
    quiral::test::TempDir dir;
    std::vector<std::string> files;
    for (long n = 1; n <= 6; ++n) files.push_back(dir.write("n" + std::to_string(n) + ".xml", datagen::renderSupplierNfeXml(invoice(n))));
    std::string bad = datagen::renderSupplierNfeXml(invoice(9));
    bad.replace(bad.find("<infNFe Id="), 11, "<infNFe Xd=");
    files.insert(files.begin() + 2, dir.write("sem_id.xml", bad));
    files.insert(files.begin() + 4, dir.file("nao-existe.xml"));
    files.insert(files.begin() + 5, dir.write("vazio.xml", "<?xml version=\"1.0\"?><nada/>"));
    files.push_back(dir.write("n8.txt", datagen::renderSupplierNfeTxt(invoice(8))));
    std::vector<std::string> expected;
    for (const auto& f : files) expected.push_back(summary(loadImportFile(f)));
    ASSERT_EQ(expected[0].rfind("readable docs=1 nNF=1", 0), 0u) << expected[0];
    ASSERT_EQ(expected[2].rfind("unreadable", 0), 0u) << expected[2];

    for (std::size_t window : {1u, 2u, 16u}) {
        SCOPED_TRACE("window " + std::to_string(window));
        FilesReadAhead ahead(files, window);
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(summary(ahead.take()), expected[i]) << files[i];
        EXPECT_THROW(ahead.take(), std::logic_error);
    }
}

TEST(FilesReadAhead, DroppedBeforeTheEndStopsLoading) {
    quiral::test::TempDir dir;
    const std::string path = dir.write("n.xml", datagen::renderSupplierNfeXml(invoice(7)));
    {
        FilesReadAhead ahead(std::vector<std::string>(500, path), 2);
        EXPECT_EQ(ahead.take().documents->count(), 1);
    }  // returns once the file under way is loaded
    FilesReadAhead none({});
}

} // namespace
} // namespace quiral::purchase_import
