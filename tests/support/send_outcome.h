#pragma once

// A transfer through the controller as a screen makes it, ending in what the screen would
// show: the hash, or the worded failure and whether the node refused it for certain.

#include "core/errors.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

namespace qelt::testing {

struct SendOutcome {
    QString hash;
    QString failure;
    bool refused = false;
};

inline SendOutcome sendWorded(WalletController &controller, const BigInt &amount, const QString &recipient)
{
    SendOutcome out;
    try {
        out.hash = waitTask(controller.send(amount, QStringLiteral("qelm"), QString(), StageCallback(), recipient));
    } catch (const NodeRefusal &e) {
        out.refused = true;
        out.failure = e.message();
    } catch (...) {
        out.failure = describeError(std::current_exception(), controller.endpoint());
    }
    return out;
}

} // namespace qelt::testing
