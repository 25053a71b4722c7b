#pragma once

// The real application window for GUI tests: QeltApp.qml in a QQuickView, with the
// platform services given by the test, driven by mouse and keyboard events.

#include "app/qelt_app.h"
#include "platform/platform_services.h"
#include "wallet/pending_transactions.h"

#include <QByteArray>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QTemporaryDir>
#include <QStringList>

#include <functional>
#include <memory>

namespace qelt::testing {

// The item under `root` (itself included) with this objectName, shown or not; null when
// there is none.
QQuickItem *findAnyItem(QQuickItem *root, const QString &objectName);

class AppWindow;

// A page of sample elements over the whole window (the background colour, above every
// screen), made in the window's QML engine; `body` goes inside its root Rectangle. A
// failure to build it fails the test and gives null.
std::unique_ptr<QQuickItem> loadPage(AppWindow &window, const QByteArray &body);

// Fails the running test on each QML or Qt Quick warning while it lives; the window
// holds one, and tests that make QML without a window may hold their own.
class QmlWarningGuard {
public:
    QmlWarningGuard();
    ~QmlWarningGuard();
    QmlWarningGuard(const QmlWarningGuard &) = delete;
    QmlWarningGuard &operator=(const QmlWarningGuard &) = delete;
};

class AppWindow {
public:
    AppWindow(const PlatformServices &services, const QStringList &arguments,
              QSize size = QSize(460, 900));
    ~AppWindow();

    QQuickView &view() { return m_view; }
    QeltApp &app() { return *m_app; }
    // Where this window's wallet keeps its transactions of unknown outcome: a folder of
    // its own, so that windows of tests running side by side never see each other's.
    QString pendingFile() const { return m_dataDir.filePath(QStringLiteral("pending-transactions.json")); }
    // Leaves a payment of 12.5 Qelt to `recipient` pending in the open wallet, as an earlier
    // run would have (bytes that never reached a node, a sequence and timeout height far
    // ahead, so that refreshes keep it pending); gives its record.
    PendingTx keepPendingPayment(const QString &recipient);

    // The first visible item with this objectName, or null.
    QQuickItem *find(const QString &objectName) const;
    // Waits until the item is there, visible and no screen transition runs; fails the
    // test (and gives null) when it does not come.
    QQuickItem *waitFor(const QString &objectName, int timeoutMs = 10000);
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Waits until no screen transition or cross-fade runs.
    void settle();

    void click(QQuickItem *item);
    void click(const QString &objectName);
    void typeText(const QString &text);

    // Which child the root switch shows: "splash", "onboarding" or "home".
    QString rootShown() const;
    int depth() const;

    // Saves the window's picture as gui/{name}.png in the test output folder.
    void screenshot(const QString &name);
    // WalletConnect on a relay of the test, with a project id for tests; set before the
    // first refresh starts the service.
    void useWalletConnectRelay(const QUrl &relay);

private:
    // First in, last out: the window's own teardown is watched too.
    QmlWarningGuard m_warnings;
    QQuickView m_view;
    QTemporaryDir m_dataDir;
    std::unique_ptr<QeltApp> m_app;
};

} // namespace qelt::testing
