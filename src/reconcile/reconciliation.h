#pragma once

// A reconciliation of a folder's NFC-e documents with one terminal's sales over a period, as
// a value: the summary rows with their lookup, the ledger rows, the totals and the log. The
// functions here compute it from documents and the rows a PosReader returns; texts are made
// at the edges (result_text.h).

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "db/erp_session.h"
#include "reconcile/folder_load.h"
#include "reconcile/month_close_findings.h"
#include "reconcile/nfce_summary.h"
#include "reconcile/pos_reader.h"

namespace quiral::reconcile {

// A summary row's sale total found in the database.
struct LookupResult {
    Money saleTotal;  // total_ven of the first sale of the number, in cents; 0 when none
    bool agrees = true;  // the document's vNF agrees with it to the cent
    Money difference;    // vNF in cents minus saleTotal (0 when it agrees)
    bool operator==(const LookupResult&) const = default;
};

// One sale of the ledger beside the document of its number.
struct LedgerRow {
    SaleRow sale;
    bool has5102 = false;  // an item group of CFOP 5102
    bool has5405 = false;
    Money group5102;       // that group's value as read (0 without the group)
    Money group5405;
    Money discount;        // the sale's item discounts
    Money discountShare;   // the sale's discount shares
    int summaryIndex = -1; // the summary row of the sale's number; -1 when no XML was found
    bool differs = false;  // the split, the discount or the total disagree
    Money discountDifference;  // discount minus the document's vDesc, in cents (differing rows)

    // The CFOP values the ledger shows: in cents, nullopt without the group or when zero.
    std::optional<Money> shown5102() const;
    std::optional<Money> shown5405() const;
    // 5102 plus 5405 value, each in cents.
    Money total() const;
    bool operator==(const LedgerRow&) const = default;
};

struct ReconciliationTotals {
    XmlTotals xml;
    Money lookupTotal;        // sale totals of the looked-up documents
    bool lookupDifference = false;  // a document disagreed with its sale total
    int sales = 0;            // sales of the ledger
    Money ledgerTotal;        // ledger row totals of the sales with a document
    Money matchedXmlTotal;    // vNF in cents of those documents
    Money discountTotal;      // discounts of every sale's items
    Money discountShareTotal;
    int terminals = 0;        // terminals totalled
    Money terminalTotal;      // the period total of the terminal
    int salesMinusDocuments() const { return sales - xml.documents; }
    Money ledgerDifference() const { return ledgerTotal - matchedXmlTotal; }
    bool operator==(const ReconciliationTotals&) const = default;
};

// A line of the reconciliation's log; result_text.h gives its text.
struct LogLine {
    enum class Kind {
        FileRejected,      // fileName, text (error)
        FileFailed,        // fileName, text (error)
        FileWithoutDocument, // fileName
        LookupDifference,  // summaryIndex, xml (vNF), db (sale total), difference
        LookupSeparator,   // the line of underscores after the lookup differences
        LedgerHeading,     // "Comparado LIVRO DE SAÍDA  x  XML"
        SaleWithoutXml,    // text (the sale's number), db (its total)
        Blank,
        LedgerDifference,  // xml (matched XML total), db (ledger total), difference
        TerminalCount,     // count
        TerminalTotal,     // db (the period total)
        Cancelled,         // "Comparação cancelada"
        // The month-close lines, after all of the above.
        DocumentCancelled,   // summaryIndex, nNF, xml (vNF)
        Contingency,         // summaryIndex, nNF, xml (vNF), dhEmi, dhRecbto, crossesPeriodEnd
        ContingencyExplains, // difference (the period's difference)
        // A document of the load that is not authentic, with the file notes.
        DocumentNotAuthentic, // fileName, text (verdict and detail)
    };
    Kind kind = Kind::Blank;
    int summaryIndex = -1;
    std::int32_t nNF = 0;
    Money xml, db, difference;
    int count = 0;
    std::string fileName;
    std::string text;
    DateTime dhEmi, dhRecbto;
    bool crossesPeriodEnd = false;
    bool operator==(const LogLine&) const = default;

    // A line of that kind with every other member at its initial value.
    static LogLine of(Kind kind) {
        LogLine line;
        line.kind = kind;
        return line;
    }
};

// The notes of the files a load could not read, as log lines.
std::vector<LogLine> fileNoteLines(const std::vector<FileNote>& notes);

struct Reconciliation {
    db::Terminal terminal;
    Date from, to;
    std::vector<SummaryRow> summary;     // the XML side, one row per document
    std::vector<LookupResult> lookups;   // one per summary row
    std::vector<LedgerRow> ledger;       // the sales of the period, by number
    ReconciliationTotals totals;
    std::vector<LogLine> log;
    MonthCloseFindings monthClose;       // filled when a run completes
};

// The lookup of every summary row in the first-sale totals of their numbers; adds the
// lookup totals and the difference lines to `out`. Throws std::runtime_error for a row with
// a negative number.
void lookUpDocuments(Reconciliation& out, const std::unordered_map<std::int64_t, Money>& firstSaleTotals);

// The ledger: every sale of the period with its item groups, paired with the first summary
// row of its number; adds the ledger rows, the ledger totals and the log lines.
void walkLedger(Reconciliation& out, const std::vector<SaleRow>& sales, const std::vector<ItemGroupRow>& groups);

// The terminal's period total and its two log lines.
void addPeriodTotal(Reconciliation& out, Money periodTotal);

// The numbers the lookup asks about, and those of the period's sales.
NumberRange summaryNumbers(const std::vector<SummaryRow>& rows);
NumberRange saleNumbers(const std::vector<SaleRow>& sales);

} // namespace quiral::reconcile
