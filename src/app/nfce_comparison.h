#pragma once

// "Comparar BD x XML" on the NFC-e page: the run's inputs are taken from the page, the run
// itself (runComparison) needs no window, and its outcome is applied to the page in one step.

#include <optional>
#include <string>

#include "app/nfce_page.h"
#include "core/date_time.h"
#include "core/money.h"
#include "db/erp_session.h"
#include "db/pos_session.h"
#include "reconcile/comparison_run.h"

namespace quiral::app {

class NfceComparison {
public:
    // `cancel`: the stop request the runs watch; the comparison's own one when null.
    NfceComparison(NfcePage& page, db::ErpSession& erp, reconcile::CancelToken* cancel = nullptr);

    // The terminal the run compares (the terminal grid's current row).
    std::optional<db::Terminal> terminal;

    // One whole run on the calling thread: prepareRun, runComparison, applyOutcome. A call
    // while a run or a load is in progress is ignored.
    void Button3Click();

    // The run's inputs as the page holds them now; the period is kept for applyOutcome.
    reconcile::ComparisonInput prepareRun();
    // Shows a finished run. A cancelled run leaves the grids and labels as they were and adds
    // "Comparação cancelada" to the log; a stopped or failed run shows its message.
    void applyOutcome(reconcile::ComparisonOutcome&& outcome);

    // The session of the terminal's database; closed between runs.
    db::PosSession& posSession() { return pos_; }
    db::ErpSession& erpSession() { return erp_; }
    // Stops the run in progress from any thread.
    reconcile::CancelToken& cancelToken() { return *cancel_; }

    bool running() const { return running_; }
    bool lastRunCompleted = false;  // the last run went through to the period total
    reconcile::Reconciliation result;          // the last completed run

private:
    NfcePage& page_;
    db::ErpSession& erp_;
    db::PosSession pos_;
    reconcile::CancelToken ownCancel_;
    reconcile::CancelToken* cancel_;
    bool running_ = false;
    // The period and the terminal's database of the run being applied.
    Date runFrom_, runTo_;
    std::string runDatabase_;
};

} // namespace quiral::app
