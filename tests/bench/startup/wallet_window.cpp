// startup_wallet: the wallet started as its program starts it (a widgets application, the
// window of 460 × 900, startApp), reporting its first frame, its first usable screen and its
// idle memory (window_report.h).
//
//   startup_wallet --idle-ms MS                      empty in-memory store: usable is the
//                                                    onboarding screen fully faded in
//   startup_wallet --idle-ms MS --keychain --profile NAME --endpoint URL
//                                                    the OS keychain's wallet of that profile
//                                                    on the node at URL: usable is the home
//                                                    screen faded in with its first refresh shown
#include "window_report.h"

#include "app/qelt_app.h"
#include "host/services/keychain_secure_store.h"
#include "host/services/system_clipboard.h"
#include "platform/testing/memory_secure_store.h"
#include "wallet/wallet_controller.h"

#include <QApplication>
#include <QColor>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

namespace {

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Qelt Wallet"));
    const QStringList arguments = application.arguments().mid(1);
    const int idleMs = arguments.value(arguments.indexOf(QStringLiteral("--idle-ms")) + 1).toInt();
    const bool keychain = arguments.contains(QStringLiteral("--keychain"));
    const qelt::RunOptions options = qelt::parseRunOptions(arguments);

    std::unique_ptr<qelt::SecureStore> store;
    if (keychain)
        store = std::make_unique<qelt::KeychainSecureStore>(options.profile);
    else
        store = std::make_unique<qelt::MemorySecureStore>();
    qelt::SystemClipboard clipboard;
    qelt::PlatformServices services;
    services.secureStore = store.get();
    services.clipboard = &clipboard;

    QQuickView window;
    window.setColor(QColor(0x09, 0x09, 0x0B));
    window.setTitle(QStringLiteral("Qelt Wallet"));
    window.resize(460, 900);
    auto app = qelt::startApp(window, arguments, services);

    const QString wanted = keychain ? QStringLiteral("home") : QStringLiteral("onboarding");
    qelt::WalletController &controller = app->controller();
    qelt::bench::WindowReport report(window, std::max(100, idleMs), [&] {
        QQuickItem *root = findItem(window.contentItem(), QStringLiteral("rootSwitch"));
        QQuickItem *switcher = findItem(root, QStringLiteral("rootSwitcher"));
        if (!root || !switcher || root->property("shown").toString() != wanted || switcher->property("busy").toBool())
            return false;
        return !keychain || (controller.loaded() && !controller.refreshing());
    });
    window.show();
    const int code = application.exec();
    app.reset();
    return code;
}
