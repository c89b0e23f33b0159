#pragma once

// Supplier NF-e documents (model 55, layout 4.00) as a company receives them when it buys:
// the supplier is the emitter, the company the recipient. Written as processed XML (nfeProc)
// or in the TXT layout; used by the import's tests, its benchmark and the demo.

#include <cstdint>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "datagen/sale.h"

namespace quiral::datagen {

struct SupplierItem {
    std::string code;          // cProd
    std::string ean;           // cEAN ("SEM GTIN" or empty allowed)
    std::string description;   // xProd
    std::string ncm = "21069090";
    std::string cfop = "5102";
    std::string unit = "UN";
    Money quantity = Money::fromUnits(1);
    Money unitPrice;           // four decimals
    Money discount;
    Money freight;
    std::string icmsCst = "00";  // "00", "60", or empty with a CSOSN
    std::string csosn;           // "102" for a Simples Nacional supplier
    Money icmsRate;              // pICMS (CST 00); the base is the item value
    Money ipiRate;               // pIPI; 0: no IPI group with a base
    Money value() const { return (quantity * unitPrice).roundedTo(2); }
    Money icmsBase() const { return icmsCst == "00" ? value() : Money{}; }
    Money icmsValue() const { return (icmsBase() * icmsRate * Money::fromRaw(100)).roundedTo(2); }
    Money ipiBase() const { return ipiRate > Money{} ? value() : Money{}; }
    Money ipiValue() const { return (ipiBase() * ipiRate * Money::fromRaw(100)).roundedTo(2); }
};

struct Recipient {
    std::string cnpj;
    std::string name;
    std::string stateRegistration = "0623079040081";
    std::string street = "AV AFONSO PENA";
    std::string number = "1500";
    std::string district = "CENTRO";
    std::string cityCode = "3106200";
    std::string city = "BELO HORIZONTE";
    std::string uf = "MG";
    std::string cep = "30130005";
    std::string phone = "3132221100";
};

struct SupplierInvoice {
    Emitter supplier;
    Recipient recipient;
    std::int64_t number = 1;
    int series = 1;
    std::string natOp = "VENDA DE MERCADORIA";
    DateTime emitted;
    std::string accessKey;   // made from the other values when empty
    std::string protocol = "131230000000001";
    int crt = 3;             // 1: Simples Nacional
    bool exitDate = true;    // false: no dhSaiEnt (many suppliers leave it out)
    std::vector<SupplierItem> items;

    Money productTotal() const;
    Money discountTotal() const;
    Money freightTotal() const;
    Money icmsBaseTotal() const;
    Money icmsTotal() const;
    Money ipiTotal() const;
    Money invoiceTotal() const;  // products - discounts + freight + IPI
};

// The processed NF-e (nfeProc with protNFe), UTF-8 with an XML declaration.
std::string renderSupplierNfeXml(const SupplierInvoice& invoice);
// The same document in the TXT layout 4.00 ("NOTAFISCAL|1" ...), without the protocol.
std::string renderSupplierNfeTxt(const SupplierInvoice& invoice);
// Several documents in one XML file, as some suppliers' systems send them: the processed
// documents one after the other under one declaration.
std::string renderSupplierNfeXmlFile(const std::vector<SupplierInvoice>& invoices);
// "<access key>-nfe.xml" / ".txt".
std::string supplierNfeFileName(const SupplierInvoice& invoice, bool txt = false);
std::string accessKeyOf(const SupplierInvoice& invoice);

struct SupplierInvoiceOptions {
    std::uint64_t seed = 1;
    int invoices = 3;
    int itemsPerInvoice = 5;
    int suppliers = 2;            // distinct emitters, taken in turn
    std::int64_t firstNumber = 1;
    Date emitted{2026, 11, 10};
    Recipient recipient;
    // Products are drawn from this many codes per supplier, so later invoices repeat some.
    int productsPerSupplier = 40;
    // What real documents of many suppliers' systems carry, each on every n-th supplier or
    // invoice (0: none):
    int longTextsEvery = 0;        // a supplier whose name, street and city use the layout's 60 characters
    int withoutExitDateEvery = 0;  // an invoice without exit date
    int repeatedNumberEvery = 0;   // an invoice with the number of the one before it (another supplier's)
};

// Invoices of a few suppliers to `recipient`: items with bar codes, "SEM GTIN" and empty
// ones, CST 00 and 60 and CSOSN 102, some with IPI.
std::vector<SupplierInvoice> makeSupplierInvoices(const SupplierInvoiceOptions& options);

// The supplier emitter of index i (a valid CNPJ, a state other than MG for odd i).
Emitter supplierEmitter(std::uint64_t seed, int i);
// The same with a name, a street and a city of 60 characters, accented ones among them.
Emitter supplierEmitterWithLongTexts(std::uint64_t seed, int i);

} // namespace quiral::datagen
