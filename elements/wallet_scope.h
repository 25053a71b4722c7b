#pragma once

#include "platform/platform_services.h"
#include "wallet/wallet_controller.h"

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace qelt {

class EscrowService;
class IdentityService;
class AppUpdater;
class AppLockService;
class AssetService;
class AttestService;
class Navigation;
class Toasts;
class WalletConnectService;

// What sits above the whole interface of one QML engine: the controller, the platform
// services, the toasts and the navigation handle. The app installs it on its engine
// before loading the root; QML reaches its parts through the singletons `Wallet`,
// `Toasts` and `Navigation`, C++ view models through read().
class WalletScope {
public:
    WalletScope(WalletController &controller, const PlatformServices &services, Toasts &toasts,
                Navigation &navigation);

    WalletController &controller;
    const PlatformServices services;
    Toasts &toasts;
    Navigation &navigation;
    // The services beside the controller, set by the app once they exist.
    EscrowService *escrow = nullptr;
    // The services beside the controller, set by the app once it has made them.
    IdentityService *identityService = nullptr;
    // The update checker; made on first use when the app gave none.
    AppUpdater *updater = nullptr;
    AssetService *assets = nullptr;
    // Signed pages and document types (set by the app beside the controller).
    AttestService *attest = nullptr;
    // The WalletConnect service beside the controller; none where the app runs without it.
    WalletConnectService *walletConnect = nullptr;
    // The optional app lock; made on first use when the app gave none.
    AppLockService *appLock = nullptr;

    void install(QQmlEngine &engine);

    // The scope of the engine that created `qmlObject`. StateError when there is none.
    static WalletScope &read(const QObject *qmlObject);
    static WalletScope &of(QQmlEngine *engine);
};

// The controller as the QML singleton `Wallet`: `Wallet.status`, `Wallet.address`...
struct WalletForeign {
    Q_GADGET
    QML_FOREIGN(qelt::WalletController)
    QML_NAMED_ELEMENT(Wallet)
    QML_SINGLETON

public:
    static WalletController *create(QQmlEngine *engine, QJSEngine *);
};

} // namespace qelt
