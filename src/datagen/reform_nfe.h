#pragma once

// NF-e documents (model 55, layout 4.00) carrying the 2026 tax reform's groups (IBS, CBS and
// the selective tax IS), written both as processed XML and in the TXT layout's reform form.
// The two forms of a document hold the same values, so reading either must give the same
// model. The documents vary what the TXT form can vary: the form of the B record (classic,
// with indIntermed, 25, 26 or 27 fields, trailing fields left out), items taxed by rate with
// and without a reduced rate, single-phase items, reversed and presumed credits, the
// selective tax, referenced documents, government purchases and advance payments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "datagen/sale.h"
#include "datagen/supplier_nfe.h"

namespace quiral::datagen {

struct ReformItem {
    std::string code, ean, description;
    std::string ncm = "21069090";
    std::string cfop = "5102";
    std::string unit = "UN";
    Money quantity = Money::fromUnits(1);
    Money unitPrice;  // four decimals
    Money icmsRate;   // pICMS of CST 00; the base is the item value

    std::string cst = "000";           // IBSCBS/CST
    std::string cClassTrib = "000001";
    bool singlePhase = false;          // gIBSCBSMono (with gMonoRet) instead of gIBSCBS
    Money pIBSUF, pIBSMun, pCBS;       // rates in percent
    Money pRedAliq;                    // reduction of the rates in percent; 0: no gRed
    Money pDif;                        // deferral of the state part in percent; 0: no gDif
    bool regular = false;              // gTribRegular
    bool reversedCredit = false;       // gEstornoCred
    bool presumedCredit = false;       // gCredPresOper
    bool selectiveTax = false;         // IS
    bool usedGood = false;             // prod/indBemMovelUsado
    std::string referencedKey;         // DFeReferenciado/chaveAcesso; empty: none

    Money value() const { return (quantity * unitPrice).roundedTo(2); }
    Money icmsValue() const { return (value() * icmsRate * Money::fromRaw(100)).roundedTo(2); }
    // The rate applied after the reduction, four decimals.
    Money effective(Money rate) const;
    Money ibsUF() const;
    Money ibsUFDeferred() const;  // vDif of the state part
    Money ibsMun() const;
    Money cbs() const;
    Money ibs() const { return ibsUF() - ibsUFDeferred() + ibsMun(); }
    Money selectiveTaxValue() const;
    Money itemTotal() const { return value() + selectiveTaxValue(); }  // vItem
};

struct ReformInvoice {
    Emitter supplier;
    Recipient recipient;
    std::int64_t number = 1;
    int series = 1;
    DateTime emitted;
    // The B record's form in the TXT: 22 (classic), 23 (classic with indIntermed), 25, 26, 27.
    int bForm = 27;
    bool leaveOutTrailing = false;  // B written without its empty trailing fields
    std::string finNFe = "1";
    std::string tpNFDebito, tpNFCredito;
    std::string cMunFGIBS;          // forms 26 and 27
    std::optional<Date> plannedDelivery;  // dPrevEntrega, form 27
    bool governmentPurchase = false;  // gCompraGov (and gTribCompraGov in the items)
    std::vector<std::string> advancePaymentKeys;  // gPagAntecipado
    bool zeroSelectiveTotal = false;  // W31 0.00 in the TXT without an XML ISTot
    std::vector<ReformItem> items;

    Money productTotal() const;
    Money icmsTotal() const;
    Money baseTotal() const;  // vBCIBSCBS
    Money ibsUFTotal() const;
    Money ibsUFDeferredTotal() const;
    Money ibsMunTotal() const;
    Money ibsTotal() const;
    Money cbsTotal() const;
    Money selectiveTaxTotal() const;
    Money invoiceTotal() const;  // vNF
    Money totalWithTaxes() const;  // vNFTot
};

std::string accessKeyOf(const ReformInvoice& invoice);

// The processed NF-e (nfeProc with protNFe), UTF-8 with an XML declaration.
std::string renderReformNfeXml(const ReformInvoice& invoice);
// The same document in the TXT layout's reform form, without the protocol.
std::string renderReformNfeTxt(const ReformInvoice& invoice);

// `count` documents from `seed`; together they cover every variation listed above.
std::vector<ReformInvoice> makeReformInvoices(std::uint64_t seed, int count);

} // namespace quiral::datagen
