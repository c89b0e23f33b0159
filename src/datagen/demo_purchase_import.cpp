/*
 * Adds the purchase-import part to a demo installation. It switches the import on in the
 * installation file, writes six supplier NF-e files addressed to the company, and inserts tax-rate
 * and CFOP conversion rows into the ERP, committed in one transaction.
 */
#include "datagen/demo_purchase_import.h"

#include <fstream>

#include "core/ini_file.h"
#include "datagen/supplier_nfe.h"

namespace quiral::datagen {
namespace {

namespace fs = std::filesystem;

// Writes in binary so the text's line endings are kept. The stream state is checked after the
// write, so a failed open or write throws.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("Não foi possível gravar " + path.string());
}

} // namespace

void addPurchaseImportDemo(const fs::path& installationFile, const fs::path& nfeFolder, const std::string& erpDatabase,
                           const Emitter& company, std::uint64_t seed, const db::Credentials& credentials) {
    fs::create_directories(installationFile.parent_path());
    IniFile(installationFile).writeString("NFE", "ImportarCompras", "SIM");
    // Restricts the installation file to owner read and write once the flag is written.
    fs::permissions(installationFile, fs::perms::owner_read | fs::perms::owner_write);

    SupplierInvoiceOptions o;
    o.seed = seed;
    o.invoices = 6;
    o.itemsPerInvoice = 12;
    o.suppliers = 4;
    o.firstNumber = 4501;
    // The invoices are addressed to the installation's own company, using the same CNPJ, name and
    // UF as the ERP's `empresa` row.
    o.recipient.cnpj = company.cnpj;
    o.recipient.name = company.name;
    o.recipient.uf = company.uf;
    fs::create_directories(nfeFolder);
    const auto invoices = makeSupplierInvoices(o);
    for (std::size_t i = 0; i < invoices.size(); ++i) {
        // Indices 2 and 5 of the six invoices are written as TXT; indices 0, 1, 3 and 4 are
        // written as XML.
        const bool txt = i % 3 == 2;  // every third in the TXT layout
        writeFile(nfeFolder / supplierNfeFileName(invoices[i], txt),
                  txt ? renderSupplierNfeTxt(invoices[i]) : renderSupplierNfeXml(invoices[i]));
    }

    db::Connection connection;
    connection.setCredentials(credentials);
    connection.setDatabaseName(erpDatabase);
    connection.connect();
    {
        db::Transaction t(connection);
        t.start();
        // One query object is reused, given each statement's SQL in turn.
        db::Query q(t);
        for (const char* sql : {"insert into ALIQ (SEQUENCIA, ALIQ) values ('T01', 18)",
                                "insert into ALIQ (SEQUENCIA, ALIQ) values ('T02', 17)",
                                "insert into ALIQ (SEQUENCIA, ALIQ) values ('T03', 12)",
                                "insert into tabcfop (codfiscal, cfop_conv) values ('5102', '1102')",
                                "insert into tabcfop (codfiscal, cfop_conv) values ('6102', '2102')",
                                "insert into tabcfop (codfiscal, cfop_conv) values ('5405', '1403')"}) {
            q.setSql(sql);
            q.execute();
        }
        t.commit();
    }
    connection.disconnect();
}

} // namespace quiral::datagen
