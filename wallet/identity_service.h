#pragma once

#include "core/bigint.h"
#include "core/identity.h"
#include "wallet/wallet_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

// The identity operations of the wallet: registering the own details, raising accounts to
// verified, appointing and removing verifiers, and the identity queries of other
// accounts. It holds no state of its own: the identity, the parameters and the details
// stay on the controller, and every transaction goes through the controller's submit().
class IdentityService : public QObject {
    Q_OBJECT

public:
    explicit IdentityService(WalletController &controller, QObject *parent = nullptr);

    WalletController *controller() const { return m_controller; }

    // Registers (or updates) the own details: a fresh salt, the details stored under the
    // account's identity key before anything is signed, then one MsgRegister paying `fee`.
    // On success the controller holds the new details and has refreshed; gives the hash.
    // On failure the store gets back exactly what it held before (or loses the key when
    // it held nothing), the controller's details stay, and the error passes on.
    QCoro::Task<QString> registerIdentity(BigInt fee, QString name, QString nationalId,
                                          StageCallback onStage, QString phone);
    // One MsgSetLevel raising `address` to verified.
    QCoro::Task<QString> verifyAccount(QString address, StageCallback onStage);
    // MsgSetLevel first when `alsoVerify`, then MsgAddVerifier, in one transaction.
    QCoro::Task<QString> addVerifier(QString address, QString name, bool alsoVerify,
                                     StageCallback onStage);
    QCoro::Task<QString> removeVerifier(QString address, StageCallback onStage);

    QCoro::Task<IdentityInfo> identityOf(QString address);
    QCoro::Task<std::optional<Verifier>> verifierOf(QString address);
    QCoro::Task<QList<Verifier>> verifiers();

private:
    // The controller, or StateError when it is gone; the own address, or StateError
    // when no wallet is open.
    WalletController &live() const;
    QString ownAddress() const;
    // Runs a refresh of the controller to its end, also when one is already under way.
    static QCoro::Task<> refreshToTheEnd(QPointer<WalletController> controller);

    QPointer<WalletController> m_controller;
};

} // namespace qelt
