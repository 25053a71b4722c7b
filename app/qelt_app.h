#pragma once

#include "app/app_export.h"
#include "platform/platform_services.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QQuickView;

namespace qelt {

class EscrowService;
class IdentityService;
class AppUpdater;
class AssetService;
class AttestService;
class AppLockService;
class ContactsService;
class Navigation;
class Toasts;
class WalletController;
class WalletScope;
class WalletConnectService;
class SecureStore;

// Development options of a run, from the command line.
struct RunOptions {
    // --endpoint URL: the node for this run, not stored.
    std::optional<QString> endpoint;
    // --profile NAME: a separate namespace in the keychain.
    QString profile;
    // --walletconnect-relay URL: the WalletConnect relay for this run, not stored.
    std::optional<QString> walletConnectRelay;
    // "wc:" links to pair with once the wallet is unlocked.
    QStringList links;
    bool help = false;
    bool version = false;
};

// Reads --endpoint URL, --profile NAME and --walletconnect-relay URL (also as
// --name=value), --help, --version and "wc:" links; anything else is left alone.
QELT_APP_EXPORT RunOptions parseRunOptions(const QStringList &arguments);

// The same, strictly, for the program's command line: FormatError with a sentence for an
// unknown option, a missing or empty value, or a relay that is not a ws:// or wss:// address.
QELT_APP_EXPORT RunOptions parseCommandLine(const QStringList &arguments);
// What --help prints, for the program as it was called.
QELT_APP_EXPORT QString usageText(const QString &program);

// The running application inside a window: the one WalletController, the scope that
// QML reaches it through, and the root QML (QeltApp.qml) loaded into the view.
// Destroy it before the view.
class QELT_APP_EXPORT QeltApp {
public:
    QeltApp(QQuickView &view, const QStringList &arguments, const PlatformServices &services);
    ~QeltApp();
    QeltApp(const QeltApp &) = delete;
    QeltApp &operator=(const QeltApp &) = delete;

    WalletController &controller() const;
    AttestService &attest() const { return *m_attest; }
    Toasts &toasts() const;
    Navigation &navigation() const;
    EscrowService &escrow() const { return *m_escrow; }
    AppUpdater &updater() const;
    WalletConnectService &walletConnect() const;
    AppLockService &appLock() const { return *m_appLock; }
    ContactsService &contacts() const { return *m_contacts; }
    QQuickView &view() const { return m_view; }

    // The URL of the root QML.
    static QString rootUrl();

private:
    QQuickView &m_view;
    std::unique_ptr<SecureStore> m_endpointOverride;
    std::unique_ptr<WalletController> m_controller;
    std::unique_ptr<IdentityService> m_identity;
    std::unique_ptr<AssetService> m_assets;
    std::unique_ptr<AttestService> m_attest;
    std::unique_ptr<WalletConnectService> m_walletConnect;
    std::unique_ptr<Toasts> m_toasts;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<WalletScope> m_scope;
    std::unique_ptr<EscrowService> m_escrow;
    // Goes first: it holds a hook in the controller.
    std::unique_ptr<AppLockService> m_appLock;
    std::unique_ptr<ContactsService> m_contacts;
};

// The application's entry, called by the host once the window exists:
// 1. initialises the interface engine (fonts, style, import path);
// 2. creates the WalletController and starts its init() without waiting;
// 3. creates the navigation handle;
// 4. loads QeltApp.qml into the view.
QELT_APP_EXPORT std::unique_ptr<QeltApp> startApp(QQuickView &view, const QStringList &arguments,
                                                  const PlatformServices &services);

// Adds the embedded fonts to the application (once per process).
QELT_APP_EXPORT void loadFonts();

} // namespace qelt
