/*
 * Works out a sale's total and builds the NFC-e document for it. Sale::total and documentOf both
 * skip cancelled items, so the document's vNF equals the sale total unless totalOverride is set.
 */
#include "datagen/sale.h"

namespace quiral::datagen {

Money Sale::total() const {
    // An override is returned as it stands, even when it disagrees with the items.
    if (totalOverride) return *totalOverride;
    Money sum;
    for (const auto& item : items)
        if (!item.cancelled) sum += item.net();
    return sum;
}

Money Document::productTotal() const {
    Money sum;
    for (const auto& item : items) sum += item.value;
    return sum;
}

Money Document::discountTotal() const {
    Money sum;
    for (const auto& item : items) sum += item.discount;
    return sum;
}

Money Document::invoiceTotal() const { return productTotal() - discountTotal(); }

Document documentOf(const Sale& sale) {
    Document doc;
    doc.number = sale.number;
    doc.series = sale.series;
    doc.emitted = sale.emitted;
    doc.authorised = sale.authorised.value_or(sale.emitted);
    doc.accessKey = sale.accessKey;
    doc.protocol = sale.protocol.value_or("");
    for (const auto& item : sale.items) {
        if (item.cancelled) continue;
        // The item's own discount and its share of the sale discount become one vDesc: a discount
        // of 1.00 plus a share of 0.50 gives vDesc 1.50.
        doc.items.push_back({item.cfop, item.code, item.ean, item.description, item.ncm, item.cest, item.unit,
                             item.quantity, item.unitPrice, item.value(), item.discount + item.discountShare});
    }
    return doc;
}

} // namespace quiral::datagen
