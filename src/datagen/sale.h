#pragma once

// A point-of-sale sale as the generator plans it: the rows it writes to the point-of-sale
// database and the NFC-e document the point of sale issued for it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"

namespace quiral::datagen {

struct Emitter {
    std::string cnpj;          // 14 digits
    std::string name;          // xNome
    std::string tradeName;     // xFant
    std::string street = "AV AFONSO PENA";
    std::string number = "1500";
    std::string district = "CENTRO";
    std::string cityCode = "3106200";
    std::string city = "BELO HORIZONTE";
    std::string uf = "MG";
    std::string cep = "30130005";
    std::string phone = "3132221100";
    std::string stateRegistration = "0623079040081";
};

struct SaleItem {
    std::string cfop = "5102";  // CFOP_VENDAS_CF_EST_V
    std::string code;           // cProd
    std::string ean;            // cEAN ("SEM GTIN" when none)
    std::string description;    // xProd
    std::string ncm = "00000000";
    std::string cest;           // only for items under tax substitution
    std::string unit = "UN";
    Money quantity = Money::fromUnits(1);
    Money unitPrice;            // valor
    Money discount;             // desconto (the item's own discount)
    Money discountShare;        // RATEIO_VALORDESC (share of a discount given on the sale)
    bool cancelled = false;     // itens_venda.cancelado = 1; not part of the document

    // quant * valor truncated to cents, as the point of sale computes the item value.
    Money value() const { return (quantity * unitPrice).truncatedTo(2); }
    Money net() const { return value() - discount - discountShare; }
};

struct Sale {
    std::int64_t codVen = 0;
    std::int64_t number = 0;                 // nfce_num
    int series = 1;
    DateTime emitted;                        // dhEmi
    std::optional<DateTime> authorised;      // NFCE_DATA_AUT
    std::string accessKey;                   // chave_nfce (44 digits); empty writes null
    std::optional<std::string> protocol;     // NFCE_PROTOCOLO
    int offline = 0;
    int cancelledSale = 0;                   // cancelada_ven
    std::string nfceCancelled = "N";         // nfce_cancelada
    std::int64_t codCli = 1;
    std::int64_t codUsu = 1;
    std::vector<SaleItem> items;
    // total_ven when set; otherwise the sum of the nets of the items not cancelled.
    std::optional<Money> totalOverride;

    Money total() const;
};

// The items of an NFC-e document and what differs from the sale it was issued for.
struct DocumentItem {
    std::string cfop;
    std::string code, ean, description, ncm, cest, unit;
    Money quantity, unitPrice;
    Money value;     // vProd
    Money discount;  // vDesc
};

struct Document {
    std::int64_t number = 0;
    int series = 1;
    DateTime emitted;
    DateTime authorised;
    std::string accessKey;
    std::string protocol;
    std::string paymentType = "01";  // tPag
    std::vector<DocumentItem> items;

    Money productTotal() const;   // vProd
    Money discountTotal() const;  // vDesc
    Money invoiceTotal() const;   // vNF
};

// The document the point of sale issues for a sale: its items not cancelled, each item's
// discount and discount share together as vDesc.
Document documentOf(const Sale& sale);

} // namespace quiral::datagen
