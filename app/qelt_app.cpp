/*
 * Turns the command line into run options and builds the wallet application from them inside a
 * given window. startApp limits the shared thread pool, then constructs QeltApp, whose constructor
 * picks the secure store, creates the controller, builds the services and gathers them in one
 * scope for QML. The root QML loads last, when that scope is complete. QeltApp owns these objects,
 * while the scope and the controller get plain pointers to them, so teardown unloads the QML
 * first.
 */
#include "app/qelt_app.h"

#include <QDir>
#include <QStandardPaths>

#include "elements/app_fonts.h"
#include "app/endpoint_override_store.h"
#include "app/screen_table.h"
#include "core/errors.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/secure_store.h"
#include "wallet/escrow_service.h"
#include "wallet/identity_service.h"
#include "platform/session_events.h"
#include "wallet/app_lock_service.h"
#include "wallet/contacts_service.h"
#include "wallet/app_updater.h"
#include "wallet/asset_service.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"
#include "wallet/walletconnect_service.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickView>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace qelt {

namespace {

// Both readings of the command line; `strict` turns what the lenient one skips into errors.
RunOptions readCommandLine(const QStringList &arguments, bool strict)
{
    RunOptions options;
    // In the lenient reading this returns normally, so the code after each call must itself leave
    // the options usable.
    const auto fail = [&](const QString &why) {
        if (strict)
            throw FormatError(why);
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Gives the option's value when this argument is that option, else none. For the two-part
        // form it advances the loop's own index, so the value is not read again as an argument;
        // `arg` still refers to the option itself. The next argument is taken whatever it looks
        // like, even with a leading dash.
        auto value = [&](const QString &name) -> std::optional<QString> {
            if (arg == name) {
                if (i + 1 < arguments.size())
                    return arguments[++i].trimmed();
                fail(QStringLiteral("%1 needs a value.").arg(name));
                return std::nullopt;
            }
            // The "=" is part of the match, so "--endpoint=x" gives "x" (from position 10 + 1),
            // while "--endpoints" does not match.
            if (arg.startsWith(name + QLatin1Char('=')))
                return arg.mid(name.size() + 1).trimmed();
            return std::nullopt;
        };
        if (auto endpoint = value(QStringLiteral("--endpoint"))) {
            options.endpoint = *endpoint;
        } else if (auto profile = value(QStringLiteral("--profile"))) {
            options.profile = *profile;
        } else if (auto relay = value(QStringLiteral("--walletconnect-relay"))) {
            options.walletConnectRelay = *relay;
            if (strict)
                WalletConnectService::parseRelayUrl(*relay);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--version")) {
            options.version = true;
        } else if (arg.startsWith(QLatin1String("wc:"))) {
            options.links.append(arg);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            // In the lenient reading, an option whose value is missing at the end of the list also
            // lands here, since value() gave none, and is skipped.
            fail(QStringLiteral("Unknown option %1.").arg(arg));
        } else {
            fail(QStringLiteral("Unexpected argument %1 (a WalletConnect link starts with \"wc:\").").arg(arg));
        }
    }
    // Checked after the loop because a repeated option overwrites the earlier one: only the last
    // value counts. "--endpoint=" or a blank value arrives here as an empty text; without the
    // reset it would count as given and replace the stored endpoint.
    if (options.endpoint && options.endpoint->isEmpty()) {
        fail(QStringLiteral("--endpoint needs a value."));
        options.endpoint.reset();
    }
    if (options.walletConnectRelay && options.walletConnectRelay->isEmpty()) {
        fail(QStringLiteral("--walletconnect-relay needs a value."));
        options.walletConnectRelay.reset();
    }
    return options;
}

} // namespace

RunOptions parseRunOptions(const QStringList &arguments)
{
    return readCommandLine(arguments, false);
}

// The list must not hold the program's own name: a plain path would be refused as an unexpected
// argument, where parseRunOptions skips it.
RunOptions parseCommandLine(const QStringList &arguments)
{
    return readCommandLine(arguments, true);
}

QString usageText(const QString &program)
{
    return QStringLiteral(
        "Usage: %1 [OPTION]... [wc:LINK]\n"
        "The wallet for Qelt on norvale.\n"
        "\n"
        "  --endpoint URL             the node's REST API for this run (the stored one stays)\n"
        "  --profile NAME             a separate wallet in the keychain, e.g. \"devnet\"\n"
        "  --walletconnect-relay URL  the WalletConnect relay for this run (ws:// or wss://)\n"
        "  --help                     show this help and exit\n"
        "  --version                  show the version and exit\n"
        "\n"
        "A WalletConnect link (wc:...) pairs with its dApp once the wallet is unlocked. When\n"
        "the wallet of the profile runs already, the link goes to that window and this start\n"
        "ends at once. Any local user can read a command line while the program runs.\n")
        .arg(program);
}

void loadFonts()
{
    // The initialiser of a static local runs once per process, so a second QeltApp leaves the font
    // and locale as they are.
    static const bool loaded = [] {
        // The other files are added when a text first asks for them (AppFonts).
        QFont font(AppFonts::use(QStringLiteral("Plus Jakarta Sans"), QFont::Medium));
        font.setPixelSize(14);
        font.setWeight(QFont::Medium);
        QGuiApplication::setFont(font);
        // The interface speaks English (United States) only.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return true;
    }();
    Q_UNUSED(loaded);
}

QString QeltApp::rootUrl()
{
    return QStringLiteral("qrc:/qt/qml/Qelt/QeltApp.qml");
}

QeltApp::QeltApp(QQuickView &view, const QStringList &arguments, const PlatformServices &services)
    : m_view(view)
{
    if (!services.secureStore)
        throw StateError(QStringLiteral("The app needs a secure store."));
    loadFonts();

    // The lenient reading keeps a bad option from stopping the constructor. The profile only
    // chooses file names below; the secure store is used as the caller passed it.
    const RunOptions options = parseRunOptions(arguments);
    SecureStore *store = services.secureStore;
    if (options.endpoint) {
        // The override keeps a reference to the caller's store, which must therefore outlive this
        // object. The member is declared before the controller, so it is destroyed after it.
        m_endpointOverride = std::make_unique<EndpointOverrideStore>(*store, *options.endpoint);
        store = m_endpointOverride.get();
    }
    // The scope gets this copy, so that it works on the same store as the controller, override
    // included.
    PlatformServices appServices = services;
    appServices.secureStore = store;

    m_controller = std::make_unique<WalletController>(*store);
    // Transactions of unknown outcome are kept in the app's own folder (they hold no secret).
    m_controller->setPendingFile(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                     .filePath(options.profile.isEmpty()
                                                   ? QStringLiteral("pending-transactions.json")
                                                   : QStringLiteral("pending-transactions-%1.json").arg(QString::fromLatin1(options.profile.toUtf8().toHex()))));
    m_attest = std::make_unique<AttestService>(*m_controller);
    // The document types load beside the controller's start-up; they never fail it.
    m_attest->loadDocTypes();
    m_walletConnect = std::make_unique<WalletConnectService>(*m_controller);
    if (options.walletConnectRelay) {
        // When parseRelayUrl throws, setRelayUrl is not reached: the service keeps the relay it
        // had and the start goes on.
        try {
            m_walletConnect->setRelayUrl(WalletConnectService::parseRelayUrl(*options.walletConnectRelay));
        } catch (const FormatError &) {
        }
    }
    m_controller->setWalletConnect(m_walletConnect.get());
    m_walletConnect->followLinks(services.deepLinks);
    m_controller->startInit();
    m_assets = std::make_unique<AssetService>(*m_controller);
    m_toasts = std::make_unique<Toasts>(services.clipboard);
    m_navigation = std::make_unique<Navigation>(nullptr);
    m_navigation->setScreens(screenTable());
    // The scope is created before some of the services it points to, so its pointers are filled in
    // one by one below. A new service must be set here before install() is called.
    m_scope = std::make_unique<WalletScope>(*m_controller, appServices, *m_toasts, *m_navigation);
    m_escrow = std::make_unique<EscrowService>(*m_controller);
    m_scope->escrow = m_escrow.get();
    m_identity = std::make_unique<IdentityService>(*m_controller);
    m_scope->identityService = m_identity.get();
    m_updater = std::make_unique<AppUpdater>();
    m_updater->setUrlLauncher(appServices.urlLauncher);
    // Back in the foreground: check again, unless a check started in the last 6 hours. The
    // activations before the first check (2 s after start) are the start itself and wait.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_updater.get(),
                     [updater = m_updater.get()](Qt::ApplicationState state) {
                         // The updater is the connection's context object: Qt drops the connection
                         // when it is destroyed, so the captured pointer is not used after that.
                         if (state == Qt::ApplicationActive)
                             updater->applicationResumed();
                     });
    m_scope->updater = m_updater.get();
    m_scope->assets = m_assets.get();
    m_scope->attest = m_attest.get();
    m_scope->walletConnect = m_walletConnect.get();
    m_appLock = std::make_unique<AppLockService>(*m_controller);
    m_appLock->start();
    if (appServices.sessionEvents)
        QObject::connect(appServices.sessionEvents, &SessionEvents::sessionLocked, m_appLock.get(),
                         &AppLockService::sessionLocked);
    m_scope->appLock = m_appLock.get();
    // Contacts are kept in the app's own folder, one file per profile (they hold no secret).
    m_contacts = std::make_unique<ContactsService>(*m_controller);
    // The profile goes into the name as the hex of its UTF-8 bytes, as for the pending
    // transactions: "devnet" gives "contacts-6465766e6574.json". A "/" in a profile thus cannot
    // change the folder, and "A" (41) and "a" (61) stay apart on file systems that ignore case.
    m_contacts->setFile(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(options.profile.isEmpty()
                                          ? QStringLiteral("contacts.json")
                                          : QStringLiteral("contacts-%1.json")
                                                .arg(QString::fromLatin1(options.profile.toUtf8().toHex()))));
    m_scope->contacts = m_contacts.get();

    QQmlEngine &engine = *view.engine();
    // The scope and the import path must be in place before setSource, which creates the root
    // object and evaluates its bindings.
    m_scope->install(engine);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(rootUrl()));
}

// The body runs while all members still exist; they are then destroyed in reverse order of
// declaration, the controller after the services built on it. The view is used here, so it must
// still be alive.
QeltApp::~QeltApp()
{
    // The QML goes first: its bindings read the objects below.
    m_view.setSource(QUrl());
    m_view.engine()->clearComponentCache();
}

// Like the other accessors, this gives a reference that is valid only while the QeltApp lives.
WalletController &QeltApp::controller() const
{
    return *m_controller;
}

WalletConnectService &QeltApp::walletConnect() const
{
    return *m_walletConnect;
}

Toasts &QeltApp::toasts() const
{
    return *m_toasts;
}

Navigation &QeltApp::navigation() const
{
    return *m_navigation;
}

AppUpdater &QeltApp::updater() const
{
    return *m_updater;
}

std::unique_ptr<QeltApp> startApp(QQuickView &view, const QStringList &arguments,
                                  const PlatformServices &services)
{
    // The global pool converts and scales the window's pictures, encodes JPEGs and
    // searches pictures for QR codes: a few threads do it, and one that has run keeps its
    // memory until it ends, so idle ones end soon.
    QThreadPool *pool = QThreadPool::globalInstance();
    // Half the ideal count, kept within 1 to 3: 16 gives 3, 4 gives 2, and 1 gives 0, raised to 1.
    // CosmosClient also decodes replies over 256 KiB on this pool, so long picture work can delay
    // them.
    pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 3));
    pool->setExpiryTimeout(3000);
    return std::make_unique<QeltApp>(view, arguments, services);
}

} // namespace qelt
