#pragma once

#include "core/tx.h"
#include "wallet/wallet_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace qelt {

// The assets module's operations beside the controller: it submits the one message of a
// token or collection form through the controller's `submit`.
class AssetService : public QObject {
    Q_OBJECT

public:
    explicit AssetService(WalletController &controller, QObject *parent = nullptr);

    WalletController *controller() const { return m_controller; }

    // Submits `message` alone, with the assets gas limit and no memo; gives the
    // transaction hash. Failures of submit() pass through unchanged.
    QCoro::Task<QString> submitAsset(EncodedMsg message, StageCallback onStage = {});

Q_SIGNALS:
    // A submission was confirmed: whatever shows the assets reloads them.
    void submitted(const QString &txHash);

private:
    QPointer<WalletController> m_controller;
};

} // namespace qelt
