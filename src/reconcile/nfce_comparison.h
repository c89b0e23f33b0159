#pragma once

// "Comparar BD x XML": the NFC-e page's documents against one terminal's point-of-sale
// database over the period of DTi..DTf. Free of any window toolkit: results go to the page's
// grids, labels and memo, messages and progress through the page's NfcePageUi.

#include <cstdint>
#include <string>

#include "app/UDM.h"
#include "core/date_time.h"
#include "core/money.h"
#include "reconcile/nfce_page.h"

namespace quiral::reconcile {

class NfceComparison {
public:
    NfceComparison(NfcePage& page, TDM& dm);

    // One whole run: reload the folder, check the emitter against the ERP company, store the
    // period, connect the current terminal's database, mark every summary row "OK"/"DIF",
    // then Comprar_BD_x_XML and Total_NFCe. Any failure shows its message and ends the run
    // with the status pop-up closed; nothing is written to any database. A call while a run
    // is in progress (the window's messages run during it) is ignored.
    void Button3Click();

    // The sales ledger of the period against the summary rows (StringGrid2, counts, totals,
    // summary strip). Needs DB_FRENTE connected and the period set by Button3Click.
    // Throws db::FirebirdError when a statement fails.
    void Comprar_BD_x_XML();

    // The terminal's total of the period (LBToltalNFCe, LBQtde, two memo lines).
    // Throws db::FirebirdError when the database cannot be reached.
    void Total_NFCe();

    bool running() const { return running_; }

    // Run state.
    bool lastRunCompleted = false;  // the last run went through to the period total
    std::string periodStartText;  // dd/mm/yyyy, then dd.mm.yyyy after the ledger
    std::string periodEndText;
    Date periodStart, periodEnd;
    Money lookupTotal;            // sale totals of the looked-up documents
    bool differenceFound = false; // a summary row was marked "DIF"
    int salesCount = 0;
    Money ledgerTotal, matchedXmlTotal, periodDiscountTotal, periodDiscountShareTotal;
    Money terminalTotal;
    int terminalCount = 0;

    // Status texts, progress and message pumping happen once per this many rows.
    static constexpr int kRepaintEvery = 256;

private:
    bool prepareRun();      // steps up to the terminal's connection; false: stopped
    void lookUpDocuments();
    void connectTerminal(const std::string& databaseName);
    void endOfRun() noexcept;

    NfcePage& page_;
    TDM& dm_;
    bool running_ = false;
};

} // namespace quiral::reconcile
