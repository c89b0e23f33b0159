#pragma once

// An ERP database made from the schema script, a company, generated supplier invoices written
// to files, and an import whose messages are recorded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datagen/supplier_nfe.h"
#include "db/firebird.h"
#include "firebird_test_database.h"
#include "purchase_import/purchase_import.h"
#include "temp_dir.h"

namespace quiral::purchase_import::test {

inline constexpr const char* kCompanyCnpj = "11222333000181";

struct RecordingUi : ImportUi {
    std::vector<std::string> messages;  // "I:" information, "E:" error, "F:" failure, "N:" note
    void information(const std::string& text) override { messages.push_back("I:" + text); }
    void note(const std::string& text) override { messages.push_back("N:" + text); }
    void error(const std::string& text) override { messages.push_back("E:" + text); }
    void failure(const std::string& text) override { messages.push_back("F:" + text); }
};

inline datagen::Recipient company() {
    datagen::Recipient r;
    r.cnpj = kCompanyCnpj;
    r.name = "SUPERMERCADO BOA COMPRA LTDA";
    return r;
}

// One supplier invoice of two items, supplier in MG, for the company.
inline datagen::SupplierInvoice sampleInvoice(int items = 2) {
    datagen::SupplierInvoiceOptions o;
    o.invoices = 1;
    o.itemsPerInvoice = items;
    o.suppliers = 1;
    o.recipient = company();
    o.firstNumber = 1234;
    auto inv = datagen::makeSupplierInvoices(o).front();
    for (auto& it : inv.items) {
        it.icmsCst = "00";
        it.csosn.clear();
        it.icmsRate = Money::fromUnits(18);
        it.ipiRate = Money{};
        it.discount = Money{};
    }
    return inv;
}

class ImportTest : public ::testing::Test {
protected:
    quiral::test::FirebirdTestDatabase erp = quiral::test::FirebirdTestDatabase::embedded("erp.sql");
    quiral::test::TempDir files;
    std::unique_ptr<db::Connection> connection;
    RecordingUi ui;
    std::unique_ptr<PurchaseImport> import;

    void SetUp() override {
        erp.exec(std::string("insert into empresa (nome, CPF_CGC, Estado) values ('SUPERMERCADO BOA COMPRA LTDA', '") +
                 kCompanyCnpj + "', 'MG')");
        connection = erp.connect();
        import = std::make_unique<PurchaseImport>(*connection, ui, FormatSettings{}, [] { return Date{2026, 12, 16}; });
    }
    void TearDown() override {
        import.reset();
        if (connection) connection->disconnect();
    }

    std::string writeXml(const datagen::SupplierInvoice& inv, const std::string& name = {}) {
        return files.write(name.empty() ? datagen::supplierNfeFileName(inv) : name, datagen::renderSupplierNfeXml(inv));
    }
    std::string writeTxt(const datagen::SupplierInvoice& inv, const std::string& name = {}) {
        return files.write(name.empty() ? datagen::supplierNfeFileName(inv, true) : name,
                           datagen::renderSupplierNfeTxt(inv));
    }
    FileOutcome importOne(const std::string& path) {
        import->beginRun();
        return import->importFile(path);
    }

    // Runs a select and returns the first row's columns as text ("<null>" for null), or an
    // empty vector when there is no row.
    std::vector<std::string> row(const std::string& sql) {
        db::Transaction t(*connection);
        t.start();
        db::Query q(t);
        q.setSql(sql);
        q.open();
        std::vector<std::string> out;
        if (q.eof()) return out;
        for (int i = 0; i < q.fieldCount(); ++i)
            out.push_back(q.field(i).isNull() ? "<null>" : q.field(i).asString());
        return out;
    }
    std::string value(const std::string& sql) {
        auto r = row(sql);
        return r.empty() ? "<no row>" : r.front();
    }
    std::int64_t count(const std::string& table) {
        return std::stoll(value("select count(*) from " + table));
    }
    // A failed first document leaves no ledger row, supplier or product, and the ledger's
    // generator where it was.
    void expectNothingWritten() {
        for (const char* table : {"lancnf1", "lancnf2", "fornec", "produto"}) EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(value("select gen_id(lancnf1_nlanc_gen, 0) from rdb$database"), "0");
    }
};

} // namespace quiral::purchase_import::test
