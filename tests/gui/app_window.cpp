/*
 * Starts the wallet in a real view for GUI tests and drives it with synthetic mouse and key
 * events. The constructor starts the app, points its files at a temporary folder and its update
 * and relay addresses at local ports, and only then shows the window. Lookups walk the visual item
 * tree by object name, and clicks, waits and screenshots build on them and on settling, so that
 * input does not land in the middle of a transition. A process-wide message handler, shared by
 * counted guards, turns QML warnings into failures of the running test.
 */
#include "app_window.h"

#include "core/format.h"
#include "core/tx.h"
#include "support/loopback_server.h"
#include "wallet/app_updater.h"
#include "wallet/contacts_service.h"
#include "wallet/walletconnect_service.h"

#include "support/test_paths.h"
#include "support/wait_task.h"

#include <QColor>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt::testing {

namespace {

// Walks the whole visual tree, hidden items included, and stops at the first stack view in
// transition. The type is matched by its class name, which needs no private Qt header.
bool anyBusy(QQuickItem *item)
{
    if (!item)
        return false;
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return true;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (anyBusy(child))
            return true;
    }
    return false;
}

// The item under `item` (itself included) called `name`; with `visibleOnly`, hidden
// items and everything under them are skipped.
QQuickItem *findItem(QQuickItem *item, const QString &name, bool visibleOnly)
{
    // Depth first, parent before children, so with a repeated name the first in child order wins.
    // A hidden item ends its whole branch when only visible ones are wanted.
    if (!item || (visibleOnly && !item->isVisible()))
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

// Whether a message comes from QML or Qt Quick: the engine's warnings name their .qml
// file, the QML runtime's own start with "QQml", and the categories of QML and Quick.
bool fromQml(const QMessageLogContext &context, const QString &message)
{
    const QLatin1String category(context.category ? context.category : "");
    return category.startsWith(QLatin1String("qt.qml")) || category.startsWith(QLatin1String("qt.quick"))
        || category == QLatin1String("qml") || category == QLatin1String("js")
        || message.contains(QLatin1String(".qml")) || message.startsWith(QLatin1String("QQml"));
}

QtMessageHandler previousHandler = nullptr;
// Number of living guards. It is a plain int shared by the process, so guards have to be made and
// destroyed on one thread.
int guards = 0;

// While a window lives, a warning of QML fails the running test: a screen that writes
// warnings to the terminal is not done.
void failOnQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Outside a running test there is nothing to fail, so the message is only passed on to the
    // earlier handler.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && fromQml(context, message)
        && ::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "QML warning: " << message.toStdString();
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QmlWarningGuard::QmlWarningGuard()
{
    // Only the first guard installs the handler. A second install would return failOnQmlWarning
    // itself as the previous handler, and each message would then call it without end.
    if (guards++ == 0)
        previousHandler = qInstallMessageHandler(failOnQmlWarning);
}

QmlWarningGuard::~QmlWarningGuard()
{
    // The last guard to go restores the earlier handler, whichever guard that is, so overlapping
    // lifetimes may end in any order.
    if (--guards == 0) {
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
    }
}

QQuickItem *findAnyItem(QQuickItem *root, const QString &objectName)
{
    return findItem(root, objectName, false);
}

std::unique_ptr<QQuickItem> loadPage(AppWindow &window, const QByteArray &body)
{
    QQmlComponent component(window.view().engine());
    component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Qelt.Elements\nimport Qelt.Home\nRectangle {\n"
                      "    anchors.fill: parent\n    color: Theme.background\n    z: 100\n" +
                          body + "\n}\n",
                      QUrl(QStringLiteral("qrc:/qt/qml/Qelt/SamplePage.qml")));
    // A body that does not compile, or a root that is no item, leaves this null; the component's
    // error text then goes into the failure.
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
    EXPECT_TRUE(page) << component.errorString().toStdString();
    // This sets the visual parent only, which is what makes the page appear and gives anchors.fill
    // its size. Ownership stays with the returned pointer, so the page vanishes when the caller
    // drops it.
    if (page)
        page->setParentItem(window.view().contentItem());
    return page;
}

AppWindow::AppWindow(const PlatformServices &services, const QStringList &arguments, QSize size)
{
    m_view.setColor(QColor(0x09, 0x09, 0x0B));
    m_view.setTitle(QStringLiteral("Qelt Wallet"));
    m_view.resize(size);
    m_app = startApp(m_view, arguments, services);
    m_app->controller().setPendingFile(pendingFile());
    m_app->contacts().setFile(m_dataDir.filePath(QStringLiteral("contacts.json")));
    // The update check that the window starts asks a closed loopback port unless a test
    // serves a register of its own.
    m_app->updater().setRegisterUrl(
        QUrl(QStringLiteral("http://127.0.0.1:%1/downloads/qelt-wallet-versions.json")
                 .arg(LoopbackServer::closedPort())));
    // Tests stay off the public WalletConnect relay: a closed local port unless a test
    // points the service at its own relay.
    m_app->walletConnect().setRelayUrl(QUrl(QStringLiteral("ws://127.0.0.1:9")));
    m_view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_view));
}

PendingTx AppWindow::keepPendingPayment(const QString &recipient)
{
    WalletController &controller = m_app->controller();
    PendingTx record;
    record.txBytes = QByteArrayLiteral("\x0a\x02not a real transaction");
    // Hashing the made-up bytes keeps the record consistent with itself, as for a real payment.
    record.hash = txHash(record.txBytes);
    record.address = controller.address();
    record.amountText = QStringLiteral("12.5 Qelt");
    record.recipient = recipient;
    record.summary = QStringLiteral("A payment of 12.5 Qelt to %1").arg(shortAddress(recipient, 7, 5));
    record.sequence = BigInt(1'000'000);
    record.timeoutHeight = BigInt(1'000'000);
    record.createdAt = QDateTime::currentDateTimeUtc();
    // Opening for writing empties the file, so a second call leaves only its own record pending.
    QFile out(pendingFile());
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(compactJson(Json{{"pending", Json::array({record.toJson()})}}));
    // Closing flushes the buffered bytes; the controller would otherwise read an unfinished file
    // on the next line.
    out.close();
    controller.setPendingFile(pendingFile()); // read again
    return record;
}

AppWindow::~AppWindow()
{
    // The app goes while the view it runs in, its data folder and the warning guard still exist.
    m_app.reset();
}

void AppWindow::useWalletConnectRelay(const QUrl &relay)
{
    m_app->walletConnect().setRelayUrl(relay);
    m_app->walletConnect().setDefaultProjectId(QStringLiteral("0123456789abcdef0123456789abcdef"));
}

QQuickItem *AppWindow::find(const QString &objectName) const
{
    return findItem(m_view.contentItem(), objectName, true);
}

bool AppWindow::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // The qualified name is needed: a bare waitUntil would find this member and recurse.
    return testing::waitUntil(condition, timeoutMs);
}

void AppWindow::settle()
{
    (void)testing::waitUntil([this] { return !anyBusy(m_view.contentItem()); }, 5000);
    processEventsFor(20);
}

QQuickItem *AppWindow::waitFor(const QString &objectName, int timeoutMs)
{
    QQuickItem *item = nullptr;
    const bool found = testing::waitUntil(
        [&] {
            item = find(objectName);
            return item != nullptr;
        },
        timeoutMs);
    EXPECT_TRUE(found) << "no visible item " << objectName.toStdString();
    settle();
    // Looked up afresh, because the transition that settle waited for may have hidden or replaced
    // the item found before it. The result can therefore be null even after a successful wait.
    return found ? find(objectName) : nullptr;
}

void AppWindow::click(QQuickItem *item)
{
    if (!item) {
        ADD_FAILURE() << "click on a missing item";
        return;
    }
    settle();
    // The click goes to the item's centre in window coordinates, taken after settling because a
    // moving item would be missed. Whatever lies on top at that point receives it.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&m_view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    processEventsFor(10);
}

void AppWindow::click(const QString &objectName)
{
    click(waitFor(objectName));
}

void AppWindow::typeText(const QString &text)
{
    // Qt 6.4 types whole texts into widgets only: one key at a time into the window.
    for (const QChar c : text) {
        // ASCII goes as a plain key click; a character such as é (0xE9) has no such key and
        // travels as the text of an unknown one. The keys reach the focused item, so a field must
        // be clicked first.
        if (c.unicode() < 0x80)
            QTest::keyClick(&m_view, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, &m_view, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString AppWindow::rootShown() const
{
    // Hidden items count here too; an empty text means that there is no root switch.
    QQuickItem *root = findAnyItem(m_view.contentItem(), QStringLiteral("rootSwitch"));
    return root ? root->property("shown").toString() : QString();
}

int AppWindow::depth() const
{
    QQuickItem *stack = findAnyItem(m_view.contentItem(), QStringLiteral("stack"));
    return stack ? stack->property("depth").toInt() : 0;
}

void AppWindow::screenshot(const QString &name)
{
    settle();
    // A toast appearing or leaving is caught at its end.
    (void)testing::waitUntil(
        [this] {
            QQuickItem *toast = findAnyItem(m_view.contentItem(), QStringLiteral("toast"));
            // A window without a toast counts as fully faded, so the wait ends at once.
            const qreal opacity = toast ? toast->opacity() : 0;
            return opacity == 0 || opacity == 1;
        },
        2000);
    const QImage image = m_view.grabWindow();
    EXPECT_FALSE(image.isNull());
    image.save(testOutputPath(QStringLiteral("gui/%1.png").arg(name)));
}

} // namespace qelt::testing
