#pragma once

#include "db/pos_session.h"
#include "reconcile/run_control.h"

namespace quiral::reconcile {

// Closes a point-of-sale session however a run's reads end, and lets a cancel stop its
// running statement (and ask `alsoStop`, when given, to stop too).
class PosSessionScope {
public:
    PosSessionScope(db::PosSession& pos, CancelToken& cancel, CancelToken* alsoStop = nullptr)
        : pos_(pos), stopper_(cancel, [&pos, alsoStop] {
              if (alsoStop) alsoStop->requestStop();
              pos.cancel();
          }) {}
    ~PosSessionScope() { pos_.close(); }
    PosSessionScope(const PosSessionScope&) = delete;
    PosSessionScope& operator=(const PosSessionScope&) = delete;

private:
    db::PosSession& pos_;
    CancelToken::Stopper stopper_;
};

} // namespace quiral::reconcile
