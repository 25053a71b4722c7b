#pragma once

#include "core/bigint.h"
#include "core/identity.h"
#include "wallet/screen_stage.h"
#include "wallet/wallet_controller.h"

#include <QColor>
#include <QString>
#include <QVariantList>

#include <exception>

namespace qelt {

class Toasts;
class WalletController;
class IdentityService;
class Clipboard;
class FilePicker;

// How the identity screens show a level: its glyph name in Icons and its colour.
QString identityLevelIcon(IdentityLevel level);

// "{formatAmount(amount)} Qelt".
QString qeltText(const BigInt &amount);

// describeError of a failure, naming the controller's node in network failures.
QString describeFailure(std::exception_ptr error, const WalletController *controller);

// One label and value of a panel or sheet, as QML reads it: {label, value, bold}.
QVariantMap infoRow(const QString &label, const QString &value, bool bold = false);

// What the identity and verifier view models take from the wallet scope of their engine.
struct IdentityScreenServices {
    WalletController *controller = nullptr;
    IdentityService *identity = nullptr;
    Toasts *toasts = nullptr;
    Clipboard *clipboard = nullptr;
    FilePicker *filePicker = nullptr;

    // The scope of the engine that made `qmlObject`.
    static IdentityScreenServices of(const QObject *qmlObject);
};

} // namespace qelt
