// The settings screen and the update prompts in the real window: the endpoint editor
// (test, save, reset, cancel), the phrase behind its confirmation, removal back to
// onboarding, and the update-required screen covering everything.

#include "wallet_window_test.h"

#include "support/devnet_fixture.h"
#include "core/amounts.h"
#include "support/loopback_server.h"
#include "support/wait_task.h"
#include "wallet/app_updater.h"

#include <QTest>

namespace qelt::testing {
namespace {

class SettingsGuiTest : public WalletWindowTest {
protected:
    std::unique_ptr<AppWindow> openSettings(const QString &endpoint)
    {
        auto w = openDemo(endpoint);
        if (!w)
            return w;
        w->click(QStringLiteral("settingsButton"));
        EXPECT_TRUE(w->waitFor(QStringLiteral("settingsScreen")));
        w->settle();
        return w;
    }

    // Types into the endpoint field in place of what it holds.
    static void setField(AppWindow &w, const QString &text)
    {
        QQuickItem *field = w.waitFor(QStringLiteral("endpointField"));
        ASSERT_TRUE(field);
        field->setProperty("text", QString());
        w.click(field);
        w.typeText(text);
    }

    TestDevnet devnet;
};

TEST_F(SettingsGuiTest, EndpointTestDoesNotSwitchSaveDoesResetAndCancelChangeNothing)
{
    auto w = openSettings(devnet.url());
    ASSERT_TRUE(w);
    WalletController &wallet = w->app().controller();
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Settings");
    ASSERT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("chainTile"), "subtitle").toString() == devnet.chainId() + " · connected";
    }));
    w->screenshot(QStringLiteral("settings"));
    EXPECT_EQ(property(*w, QStringLiteral("connectedAppsTile"), "subtitle").toString(), "None connected");

    // A node that does not answer: the failure in red, the wallet's node unchanged.
    w->click(QStringLiteral("endpointTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("endpointField")));
    w->settle();
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort());
    setField(*w, dead);
    w->click(QStringLiteral("endpointTest"));
    ASSERT_TRUE(w->waitUntil([&] { return !text(*w, QStringLiteral("endpointResult")).isEmpty(); }, 20000));
    EXPECT_EQ(text(*w, QStringLiteral("endpointResult")), "Can't reach the node at " + dead + ".");
    w->screenshot(QStringLiteral("settings-endpoint-failed"));

    // The devnet answers with its chain and height.
    setField(*w, devnet.url());
    w->click(QStringLiteral("endpointTest"));
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("endpointResult")).startsWith("Connected: "); }, 20000));
    EXPECT_TRUE(text(*w, QStringLiteral("endpointResult")).startsWith("Connected: " + devnet.chainId() + ", block "));
    w->screenshot(QStringLiteral("settings-endpoint-tested"));

    // Reset fills in the default; Cancel keeps the node as it was.
    w->click(QStringLiteral("endpointReset"));
    EXPECT_EQ(text(*w, QStringLiteral("endpointField")), ChainConfig::defaultEndpoint());
    w->click(QStringLiteral("endpointCancel"));
    ASSERT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("endpointField")); }));
    EXPECT_EQ(wallet.endpoint(), devnet.url());

    // An empty field saves nothing.
    w->click(QStringLiteral("endpointTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("endpointField")));
    w->settle();
    setField(*w, QStringLiteral("   "));
    w->click(QStringLiteral("endpointSave"));
    ASSERT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("endpointField")); }));
    EXPECT_EQ(wallet.endpoint(), devnet.url());

    // Save switches the wallet to the trimmed text, by keys alone: Enter in the field.
    w->click(QStringLiteral("endpointTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("endpointField")));
    w->settle();
    setField(*w, " " + dead + "/ ");
    QTest::keyClick(&w->view(), Qt::Key_Return);
    ASSERT_TRUE(w->waitUntil([&] { return wallet.endpoint() == dead; }));
    ASSERT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("chainTile"), "subtitle").toString() == "Can't reach the node at " + dead + ".";
    }, 20000));
    EXPECT_EQ(property(*w, QStringLiteral("endpointTile"), "subtitle").toString(), dead);
    w->screenshot(QStringLiteral("settings-offline"));
}

TEST_F(SettingsGuiTest, PhraseAndRemovalAskFirstAndDecliningChangesNothing)
{
    auto w = openSettings(devnet.url());
    ASSERT_TRUE(w);

    w->click(QStringLiteral("showPhraseTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmMessage")));
    w->settle();
    EXPECT_EQ(text(*w, QStringLiteral("dialogTitle")), "Show recovery phrase?");
    w->screenshot(QStringLiteral("settings-show-phrase-dialog"));
    w->click(QStringLiteral("confirmCancel"));
    ASSERT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("confirmMessage")); }));
    EXPECT_FALSE(w->find(QStringLiteral("backupScreen")));

    w->click(QStringLiteral("showPhraseTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmMessage")));
    w->settle();
    EXPECT_EQ(text(*w, QStringLiteral("dialogTitle")), "Show recovery phrase?");
    w->click(QStringLiteral("confirmAccept"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("backupScreen")));
    w->settle();
    w->screenshot(QStringLiteral("settings-phrase-view-only"));
    // The phrase is kept out of screen capture while it shows, and only then.
    EXPECT_TRUE(screenPrivacy.isProtected());
    w->click(QStringLiteral("backButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("settingsScreen")));
    w->settle();
    ASSERT_TRUE(w->waitUntil([&] { return !screenPrivacy.isProtected(); }));
    EXPECT_EQ(screenPrivacy.changes, (QList<bool>{true, false}));

    // Escape declines the removal.
    w->click(QStringLiteral("removeWalletTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmMessage")));
    w->settle();
    EXPECT_EQ(text(*w, QStringLiteral("dialogTitle")), "Remove this wallet?");
    w->screenshot(QStringLiteral("settings-remove-dialog"));
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("confirmMessage")); }));
    EXPECT_TRUE(store.contains(QStringLiteral("qelt.mnemonic")));

    w->click(QStringLiteral("removeWalletTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmMessage")));
    w->settle();
    EXPECT_EQ(text(*w, QStringLiteral("dialogTitle")), "Remove this wallet?");
    w->click(QStringLiteral("confirmAccept"));
    ASSERT_TRUE(w->waitUntil([&] { return w->rootShown() == "onboarding"; }, 20000));
    EXPECT_EQ(w->depth(), 1);
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.mnemonic")));
    EXPECT_EQ(w->app().controller().status(), WalletStatus::empty);
}

TEST_F(SettingsGuiTest, RequiredUpdateCoversOpenDialogsAndItsButtonOpensTheDownload)
{
    QByteArray body = R"({"windows":{"versionCode":9,"versionName":"1.3.0","zip":"qelt-1.3.0.zip","sha256":")"
                      "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\"}}";
    LoopbackServer hub([&](const HttpRequest &) { return HttpResponse::json(200, body); });
    FakeUrlLauncher launcher;
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    PlatformServices s = services();
    s.urlLauncher = &launcher;
    AppWindow w(s, {QStringLiteral("--endpoint"), devnet.url()});
    AppUpdater &updater = w.app().updater();
    updater.setRegisterUrl(QUrl(hub.url() + "/downloads/qelt-wallet-versions.json"));
    updater.setInstalled(QStringLiteral("1.3.0"), 9);
    ASSERT_TRUE(w.waitFor(QStringLiteral("home"), 20000));

    // The window checks by itself soon after start; then a check of this register finds
    // the build current, and nothing covers the window.
    ASSERT_TRUE(w.waitUntil([&] { return updater.lastCheck() && !updater.checking(); }, 10000));
    waitTask(updater.check(true));
    EXPECT_GE(hub.requests().size(), 1);
    EXPECT_EQ(updater.state(), UpdateState::upToDate);
    EXPECT_FALSE(w.find(QStringLiteral("updateTitle")));

    // The version tile reads the state; a tap checks again and finds the newer build,
    // whose screen covers the open dialog.
    w.click(QStringLiteral("settingsButton"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("settingsScreen")));
    w.settle();
    QQuickItem *tile = w.waitFor(QStringLiteral("appVersionTile"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->property("title").toString(), "App version 1.3.0 (build 9)");
    EXPECT_EQ(tile->property("subtitle").toString(), "Up to date");
    reveal(w, w.find(QStringLiteral("settingsFooter")));
    EXPECT_EQ(text(w, QStringLiteral("settingsFooter")), "Qelt Wallet 1.3.0") << "the build's own version";
    reveal(w, w.find(QStringLiteral("endpointTile")));
    w.click(QStringLiteral("endpointTile"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("endpointField")));
    body.replace("\"versionCode\":9,\"versionName\":\"1.3.0\"", "\"versionCode\":10,\"versionName\":\"1.4.0\",\"notes\":\"A clearer stamp.\"");
    waitTask(updater.check(true));
    ASSERT_TRUE(w.waitFor(QStringLiteral("updateTitle")));
    w.settle();
    EXPECT_EQ(text(w, QStringLiteral("updateMessage")),
              "Qelt Wallet 1.4.0 is out. Update to keep using the wallet.\nThis is 1.3.0 (build 9).");
    EXPECT_EQ(text(w, QStringLiteral("updateNotes")), "A clearer stamp.");
    w.screenshot(QStringLiteral("update-required"));

    // A dialog opened underneath meanwhile does not take the keyboard from it.
    QObject *dialog = w.view().contentItem()->findChild<QObject *>(QStringLiteral("removeWalletDialog"));
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(w.waitUntil([&] { return dialog->property("opened").toBool(); }));
    EXPECT_TRUE(w.waitUntil([&] {
        QQuickItem *focus = w.view().activeFocusItem();
        return focus && focus->objectName() == QLatin1String("updateDownload");
    })) << (w.view().activeFocusItem() ? w.view().activeFocusItem()->objectName().toStdString() : "none");
    QTest::keyClick(&w.view(), Qt::Key_Tab);
    w.settle();
    EXPECT_EQ(w.view().activeFocusItem() ? w.view().activeFocusItem()->objectName() : QString(), "updateDownload")
        << "Tab stays on the update screen's one control";

    // Escape neither closes it nor reaches the dialog underneath; the button downloads.
    QTest::keyClick(&w.view(), Qt::Key_Escape);
    w.settle();
    EXPECT_TRUE(w.find(QStringLiteral("updateTitle")));
    w.click(QStringLiteral("updateDownload"));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].toString(), hub.url() + "/downloads/qelt-1.3.0.zip");

    // Once the register says this build is current, the screen goes.
    body.replace("\"versionCode\":10", "\"versionCode\":9");
    waitTask(updater.check(true));
    ASSERT_TRUE(w.waitUntil([&] { return !w.find(QStringLiteral("updateTitle")); }));
}

} // namespace
} // namespace qelt::testing
