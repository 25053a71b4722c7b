// WalletConnect in the real window: the connect screen, the prompter's sheets one at a
// time in arrival order, a request refused before it is shown, an unsupported proposal,
// and the connected apps. The dApps are made of the protocol pieces and talk to the
// wallet through the test relay on 127.0.0.1.

#include "wallet_window_test.h"
#include "wallet/app_lock_service.h"

#include "elements/navigation.h"
#include "elements/toasts.h"
#include "elements/qr_code_item.h"
#include "screens/walletconnect/wc_presentation.h"
#include "screens/walletconnect/wc_screen_models.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "support/wc_test_dapp.h"
#include "support/wc_test_relay.h"
#include "wallet/walletconnect_service.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

// Gives each test its own devnet, relay, store and clipboard, since googletest builds a new
// fixture object per test. A test opens the window, lets a dApp object produce a link or a
// request, clicks through the sheets by objectName, and then checks both ends: what the window
// shows and what the dApp was answered. The window and the dApps are locals of the test body, so
// they are gone before TearDown runs and before the relay and the store are destroyed.
class WalletConnectGuiTest : public WalletWindowTest {
protected:
    // Writes of the closed window still on their way land before the store goes.
    void TearDown() override { QTest::qWait(200); }

    // The demo wallet's window, its WalletConnect service on the test relay and started.
    std::unique_ptr<AppWindow> open(FilePicker *picker = nullptr)
    {
        // openDemo does not fit here: it takes no picker, and it returns only after home has
        // shown, which is too late to set the relay. The phrase goes into the store before the
        // window is built, as it does there.
        store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        PlatformServices s = services();
        s.filePicker = picker;
        auto w = std::make_unique<AppWindow>(s, QStringList{QStringLiteral("--endpoint"), devnet.url()},
                                             QSize(460, 900));
        // Set before the first refresh starts the service.
        w->useWalletConnectRelay(relay.url());
        // These are EXPECT and not ASSERT because an ASSERT needs a function that returns void. A
        // wait that times out is recorded as a failure, and the test still goes on with the
        // window.
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        EXPECT_TRUE(w->waitUntil([&] { return w->app().walletConnect().isStarted(); }, 20000));
        caip2 = QStringLiteral("cosmos:") + devnet.chainId();
        return w;
    }

    // Looks the prompter up afresh on each call. promptKind and the checks of "waiting" use the
    // result without a null test, so they need a window whose root already holds this object.
    static QObject *prompter(AppWindow &w)
    {
        return w.view().rootObject()->findChild<QObject *>(QStringLiteral("wcPrompter"));
    }
    static QString promptKind(AppWindow &w) { return prompter(w)->property("kind").toString(); }
    // A sheet that cannot be found counts as not opened, so this can be polled before the sheet
    // exists.
    static bool sheetOpened(AppWindow &w, const char *name)
    {
        QObject *s = w.view().rootObject()->findChild<QObject *>(QString::fromLatin1(name));
        return s && s->property("opened").toBool();
    }
    // Waits until exactly this sheet is open and risen.
    static bool waitSheet(AppWindow &w, const char *name)
    {
        // Picks the sheet that must not be open. Both conditions sit in one poll, so a moment in
        // which one sheet is still leaving while the next one rises does not count. Only the two
        // sheet names are known here; a third name would be checked against proposalSheet alone.
        const char *other = QByteArray(name) == "proposalSheet" ? "requestSheet" : "proposalSheet";
        const bool shown = w.waitUntil([&] { return sheetOpened(w, name) && !sheetOpened(w, other); }, 20000);
        // Let the rise end in place before pictures are taken.
        QTest::qWait(300);
        return shown;
    }

    // The namespaces a dApp proposes, with the chain as the one thing that varies. With caip2 the
    // sheet offers Connect; with another chain such as cosmos:cosmoshub-4 it can only be closed.
    // Json::array is spelled out because nested braces of string-led pairs would otherwise turn
    // into objects.
    Json namespaces(const QString &chain) const
    {
        return Json{{"cosmos",
                     {{"chains", Json::array({toStd(chain)})},
                      {"methods", Json::array({"cosmos_getAccounts", "cosmos_signDirect", "cosmos_signAmino"})},
                      {"events", Json::array()}}}};
    }
    // Parameters of a cosmos_signAmino request that sends 12500 qelm with a fee of 250 qelm. The
    // chain id inside the document is the bare one, without the "cosmos:" prefix that the
    // session's chain carries, so a test can make the two disagree. Numbers are strings, as Amino
    // JSON writes them.
    Json aminoParams(const QString &chainId, const QString &memo) const
    {
        return Json{{"signerAddress", toStd(demoAccount().address)},
                    {"signDoc",
                     {{"chain_id", toStd(chainId)},
                      {"account_number", "0"},
                      {"sequence", "0"},
                      {"fee", {{"amount", Json::array({{{"denom", "qelm"}, {"amount", "250"}}})}, {"gas", "200000"}}},
                      {"msgs", Json::array({{{"type", "cosmos-sdk/MsgSend"},
                                             {"value",
                                              {{"from_address", toStd(demoAccount().address)},
                                               {"to_address", "cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0"},
                                               {"amount", Json::array({{{"denom", "qelm"}, {"amount", "12500"}}})}}}}})},
                      {"memo", toStd(memo)}}}};
    }

    // Members of the fixture, so the node and the relay are up before the test body starts and
    // stay up until after TearDown, longer than the window that talks to them.
    TestDevnet devnet{devnet::Genesis::demo()};
    WcTestRelay relay;
    // Empty until open() has filled it from the devnet's chain id, so a test calls open() before
    // it builds namespaces from this.
    QString caip2;
};

// One long story in which each part needs the state left by the one before: the shop's session
// from the first part carries the later requests, and the market's proposal holds the prompter
// while those requests queue up behind it. At the end both sessions are there to be listed and one
// of them is disconnected.
TEST_F(WalletConnectGuiTest, PromptsOneAtATimeInArrivalOrder)
{
    auto w = open();
    WalletConnectService &service = w->app().walletConnect();

    // The first app connects through the connect screen, its link pasted.
    WcTestDapp shop(relay.url(), QStringLiteral("Norvale Shop"));
    // The spaces and the line break around the link stand for a careless copy; the connect screen
    // has to accept it all the same. connect() yields only the link, and the outcome is awaited
    // later through approval().
    clipboard.setText(QStringLiteral("  ") + waitTask(shop.connect(namespaces(caip2))) + QStringLiteral("\n"));
    w->click(QStringLiteral("connectDappButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectDappScreen")));
    w->click(QStringLiteral("wcPasteButton"));
    w->screenshot(QStringLiteral("wc-connect-screen"));
    w->click(QStringLiteral("wcConnectButton"));
    ASSERT_TRUE(waitSheet(*w, "proposalSheet"));
    EXPECT_EQ(w->depth(), 1) << "the connect screen closed";
    EXPECT_EQ(text(*w, QStringLiteral("sheetAppName")), QStringLiteral("Norvale Shop"));
    EXPECT_EQ(property(*w, QStringLiteral("proposalNetwork"), "value").toString(), QStringLiteral("norvale (%1)").arg(caip2));
    w->screenshot(QStringLiteral("wc-proposal"));
    w->click(QStringLiteral("proposalConnect"));
    const Json settled = waitTask(shop.approval());
    EXPECT_EQ(settled["namespaces"]["cosmos"]["chains"], Json::array({toStd(caip2)}));
    // The wait above is for the dApp's side and says nothing about the window's, so the toast is
    // polled.
    EXPECT_TRUE(w->waitUntil([&] { return w->app().toasts().message() == QStringLiteral("Connected to Norvale Shop."); }));

    // A second app's proposal and two requests of the first arrive together.
    WcTestDapp market(relay.url(), QStringLiteral("Token Market"));
    waitTask(service.pair(waitTask(market.connect(namespaces(caip2)))));
    // The market's sheet has to be up before the requests are sent. Otherwise a request could
    // reach the prompter first, and the order checked below would not hold.
    ASSERT_TRUE(waitSheet(*w, "proposalSheet"));
    // sendRequest returns the request's id without waiting for the answer, which leaves the test
    // free to work the sheet; answerTo(id) collects the answer afterwards. The memo holds
    // characters that markup or escaping would change, and it has to reach both the sheet and the
    // signed document as written.
    const qint64 first = waitTask(shop.sendRequest(caip2, QStringLiteral("cosmos_signAmino"),
                                                   aminoParams(devnet.chainId(), QStringLiteral("first <order> & co"))));
    const qint64 second = waitTask(shop.sendRequest(caip2, QStringLiteral("cosmos_signAmino"),
                                                    aminoParams(devnet.chainId(), QStringLiteral("second"))));
    // The prompt on show is not counted: with the proposal open and two requests behind it,
    // "waiting" is 2. Waiting for that number also proves that both requests have arrived before
    // the checks that no request sheet opened.
    ASSERT_TRUE(w->waitUntil([&] { return prompter(*w)->property("waiting").toInt() == 2; }, 20000));
    EXPECT_EQ(promptKind(*w), QStringLiteral("proposal"));
    EXPECT_FALSE(sheetOpened(*w, "requestSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("sheetAppName")), QStringLiteral("Token Market"));
    w->screenshot(QStringLiteral("wc-proposal-with-two-waiting"));
    w->click(QStringLiteral("proposalConnect"));
    waitTask(market.approval());

    // First request: approved and signed.
    ASSERT_TRUE(waitSheet(*w, "requestSheet"));
    // Closing the market's proposal brings up the next entry of the queue, and the name goes back
    // to the shop, whose session the request came through.
    EXPECT_EQ(text(*w, QStringLiteral("sheetAppName")), QStringLiteral("Norvale Shop"));
    EXPECT_EQ(property(*w, QStringLiteral("requestMemo"), "value").toString(), QStringLiteral("first <order> & co"));
    EXPECT_EQ(property(*w, QStringLiteral("requestSigning"), "value").toString(), QStringLiteral("Amino JSON"));
    // The fee of 250 qelm is shown in the display unit, where 1000 qelm make one Qelt, hence 0.25.
    EXPECT_EQ(property(*w, QStringLiteral("requestFee"), "value").toString(), QStringLiteral("0.25 Qelt"));
    // The first request has moved from the queue to the sheet, so the count falls from 2 to 1.
    EXPECT_EQ(prompter(*w)->property("waiting").toInt(), 1);
    w->screenshot(QStringLiteral("wc-request-first"));
    w->click(QStringLiteral("requestApprove"));
    const Json signedFirst = waitTask(shop.answerTo(first));
    EXPECT_TRUE(signedFirst.contains("result")) << signedFirst.dump();
    EXPECT_EQ(signedFirst["result"]["signed"]["memo"], "first <order> & co");

    // Second request: rejected; the first was answered before it showed.
    ASSERT_TRUE(waitSheet(*w, "requestSheet"));
    // Both requests use the same sheet, so its being open does not tell them apart; the memo shows
    // that this is the second one.
    EXPECT_EQ(property(*w, QStringLiteral("requestMemo"), "value").toString(), QStringLiteral("second"));
    w->screenshot(QStringLiteral("wc-request-second"));
    w->click(QStringLiteral("requestReject"));
    const Json rejected = waitTask(shop.answerTo(second));
    EXPECT_EQ(rejected["error"]["code"], 4001);
    EXPECT_EQ(rejected["error"]["message"], "User rejected the request");
    // The prompter must be idle, with an empty kind and the sheet gone, before the next part. A
    // sheet still closing would spoil the check that the refused request opens none.
    ASSERT_TRUE(w->waitUntil([&] { return promptKind(*w).isEmpty() && !sheetOpened(*w, "requestSheet"); }));

    // A sign document for another chain never opens a sheet.
    const Json refused = waitTask(shop.request(caip2, QStringLiteral("cosmos_signAmino"),
                                               aminoParams(QStringLiteral("cosmoshub-4"), QString())));
    // The request names the session's own chain, and only the chain_id inside its document
    // differs, so the refusal has to come from reading the document. No click is needed for an
    // answer, which is why request() can send and wait in one step. The same reason goes to the
    // dApp and, after the app's name, into the toast.
    const QString reason = QStringLiteral("The app asked to sign for chain \"cosmoshub-4\", but this wallet is on \"%1\".")
                               .arg(devnet.chainId());
    EXPECT_EQ(fromStd(refused["error"]["message"].get<std::string>()), reason);
    EXPECT_TRUE(w->waitUntil([&] { return w->app().toasts().message() == QStringLiteral("Norvale Shop: ") + reason; }));
    EXPECT_FALSE(sheetOpened(*w, "requestSheet"));
    QTest::qWait(400);
    w->screenshot(QStringLiteral("wc-refused-toast"));

    // Both apps in the list; one disconnected from it.
    w->app().navigation().push(QStringLiteral("ConnectedAppsScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectedAppsScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("connectedCount")), QStringLiteral("2"));
    auto *apps = w->find(QStringLiteral("connectedAppsScreen"))->findChild<ConnectedAppsModel *>();
    ASSERT_TRUE(apps);
    // Created before the disconnect so that it watches the row being removed and checks the
    // model's signals and indexes. In Warning mode it logs a broken rule and does not fail the
    // test.
    QAbstractItemModelTester tester(apps, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(apps->data(apps->index(0), ConnectedAppsModel::NameRole).toString(), QStringLiteral("Norvale Shop"));
    w->screenshot(QStringLiteral("wc-connected-apps"));
    // The click lands on the first row, the shop's: Token Market is the one left at row 0. The
    // label, the service and the model are each checked, since the screen could change without the
    // session having ended, or the other way round.
    w->click(QStringLiteral("disconnectApp"));
    EXPECT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("connectedCount")) == QStringLiteral("1"); }));
    EXPECT_EQ(service.sessions().size(), 1);
    EXPECT_EQ(apps->rowCount(), 1);
    EXPECT_EQ(apps->data(apps->index(0), ConnectedAppsModel::NameRole).toString(), QStringLiteral("Token Market"));
}

// While the app lock holds the wallet, a request waits in the queue behind the lock
// screen; it shows once the wallet is unlocked, and is then signed.
TEST_F(WalletConnectGuiTest, ARequestDuringTheLockWaitsForTheUnlock)
{
    auto w = open();
    AppLockService &lock = w->app().appLock();
    lock.setCosts(minimumLockCosts());
    QSignalSpy finished(&lock, &AppLockService::finished);
    // enable() takes the passphrase and its repetition and finishes later, hence the wait below.
    // lockNow() further down takes effect at once and is checked without one.
    lock.enable(QStringLiteral("tidal harbour 31"), QStringLiteral("tidal harbour 31"));
    ASSERT_TRUE(w->waitUntil([&] { return lock.enabled(); }, 20000));

    WcTestDapp shop(relay.url(), QStringLiteral("Norvale Shop"));
    waitTask(w->app().walletConnect().pair(waitTask(shop.connect(namespaces(caip2)))));
    ASSERT_TRUE(waitSheet(*w, "proposalSheet"));
    w->click(QStringLiteral("proposalConnect"));
    waitTask(shop.approval());
    // The session has to exist before the lock, because the request travels through it. The
    // proposal's sheet must also be gone, so that what follows concerns the request alone.
    ASSERT_TRUE(w->waitUntil([&] { return !sheetOpened(*w, "proposalSheet"); }));

    lock.lockNow();
    ASSERT_TRUE(lock.locked());
    const qint64 id = waitTask(shop.sendRequest(caip2, QStringLiteral("cosmos_signAmino"),
                                                aminoParams(devnet.chainId(), QStringLiteral("while locked"))));
    // A count of 1 with an empty kind means that the request is queued and nothing is being
    // prompted. Without this wait the checks below could pass simply because the request had not
    // arrived yet.
    ASSERT_TRUE(w->waitUntil([&] { return prompter(*w)->property("waiting").toInt() == 1; }, 20000));
    EXPECT_EQ(promptKind(*w), QString()) << "it waits in the queue";
    EXPECT_FALSE(sheetOpened(*w, "requestSheet")) << "nothing shows over the lock";
    w->screenshot(QStringLiteral("wc-request-behind-lock"));

    lock.unlock(QStringLiteral("tidal harbour 31"));
    ASSERT_TRUE(waitSheet(*w, "requestSheet"));
    EXPECT_EQ(property(*w, QStringLiteral("requestMemo"), "value").toString(), QStringLiteral("while locked"));
    w->click(QStringLiteral("requestApprove"));
    const Json answer = waitTask(shop.answerTo(id));
    EXPECT_TRUE(answer.contains("result")) << answer.dump();
}

// A proposal for a foreign chain still gets its sheet, but one that offers no choice: there is no
// Connect button, and the reject button reads Close. Closing it sends the dApp an error whose
// message is the reason.
TEST_F(WalletConnectGuiTest, UnsupportedProposalShowsItsReason)
{
    auto w = open();
    WcTestDapp other(relay.url(), QStringLiteral("Hub App"));
    waitTask(w->app().walletConnect().pair(waitTask(other.connect(namespaces(QStringLiteral("cosmos:cosmoshub-4"))))));
    ASSERT_TRUE(waitSheet(*w, "proposalSheet"));
    // The chain named in the reason is the wallet's own, not the one the app asked for.
    const QString reason = QStringLiteral("The app does not support the norvale network (%1).").arg(caip2);
    EXPECT_EQ(text(*w, QStringLiteral("proposalReject")), QStringLiteral("Close"));
    // find() gives null for a missing item, whereas the property helpers wait for the item and
    // fail the test without it, so absence is checked with find().
    EXPECT_EQ(w->find(QStringLiteral("proposalConnect")), nullptr);
    EXPECT_TRUE(w->find(QStringLiteral("proposalReason")));
    w->screenshot(QStringLiteral("wc-proposal-unsupported"));
    w->click(QStringLiteral("proposalReject"));
    const Json error = waitTask(other.approval());
    EXPECT_EQ(error["code"], 5000);
    EXPECT_EQ(fromStd(error["message"].get<std::string>()), reason);
}

TEST_F(WalletConnectGuiTest, ConnectScreenRefusesOtherLinks)
{
    auto w = open();
    w->app().navigation().push(QStringLiteral("ConnectDappScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectDappScreen")));
    clipboard.setText(QStringLiteral("https://dapp.example/connect"));
    w->click(QStringLiteral("wcPasteButton"));
    w->click(QStringLiteral("wcConnectButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("wcLinkError")));
    EXPECT_EQ(text(*w, QStringLiteral("wcLinkError")),
              QStringLiteral("That is not a WalletConnect link (it starts with \"wc:\")."));
    // A link that is refused leaves the screen open for another try, unlike an accepted one, which
    // closes it.
    EXPECT_TRUE(w->find(QStringLiteral("connectDappScreen")));
    w->screenshot(QStringLiteral("wc-connect-error"));
}

TEST_F(WalletConnectGuiTest, LinkReadFromAPictureOfItsCode)
{
    // Declared before the window so that it outlives it, because the window's services hold a
    // pointer to it. That pointer is also why files can be queued below, after the window has
    // opened.
    FakeFilePicker picker;
    auto w = open(&picker);
    WcTestDapp shop(relay.url(), QStringLiteral("Norvale Shop"));
    const QString uri = waitTask(shop.connect(namespaces(caip2)));
    // The dApp's code, drawn by the wallet's own QR item on a white margin, as a PNG file.
    QrCodeItem code;
    code.setSize(QSizeF(360, 360));
    code.setText(uri);
    // The code is 360 wide and is drawn 30 in from the edge, so 30 + 360 + 30 = 420 leaves an even
    // white margin. QR readers need that quiet border. A new QImage holds undefined pixels, so the
    // fill must come before the drawing.
    QImage picture(420, 420, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.translate(30, 30);
        code.paint(&painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("code.png"), png});
    // The picks are served in order: the first click gets the code, the second gets this file,
    // whose bytes are no PNG despite its name.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("blank.png"), QByteArray("not a picture")});

    w->app().navigation().push(QStringLiteral("ConnectDappScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectDappScreen")));
    w->click(QStringLiteral("wcPickPicture"));
    // Reading the picture only fills the field; the connection starts with the click on Connect
    // that follows.
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("wcLinkField")) == uri; }));
    w->click(QStringLiteral("wcConnectButton"));
    ASSERT_TRUE(waitSheet(*w, "proposalSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("sheetAppName")), QStringLiteral("Norvale Shop"));
    w->click(QStringLiteral("proposalReject"));
    EXPECT_EQ(waitTask(shop.approval())["code"], 5000);

    // A file that is no picture leaves the error under the field.
    w->app().navigation().push(QStringLiteral("ConnectDappScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectDappScreen")));
    w->click(QStringLiteral("wcPickPicture"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("wcLinkError")));
    EXPECT_EQ(text(*w, QStringLiteral("wcLinkError")), QStringLiteral("This picture cannot be read."));
}

TEST_F(WalletConnectGuiTest, RelayAndProjectIdEntries)
{
    // open() is not used, as it sets the test relay and waits for a started service, while this
    // test begins with a service that cannot start. It puts the relay and the project id in by
    // hand, through the fields of the connected apps screen.
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    auto w = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()},
                                         QSize(460, 900));
    WalletConnectService &wc = w->app().walletConnect();
    // A build without a project id, and no relay given for this run.
    wc.setDefaultProjectId(QString());
    wc.setRelayUrl(QUrl());
    ASSERT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
    w->app().navigation().push(QStringLiteral("ConnectedAppsScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectedAppsScreen")));
    ASSERT_TRUE(w->waitFor(QStringLiteral("wcSetupHint")));
    EXPECT_EQ(text(*w, QStringLiteral("wcSetupHint")), wc.setupHint());
    EXPECT_EQ(text(*w, QStringLiteral("wcRelayField")), wc.defaultRelayUrl().toString());
    EXPECT_EQ(text(*w, QStringLiteral("wcProjectIdField")), QString());
    // A missing project id is a matter of setup and shows as the hint, not as a connection error.
    EXPECT_FALSE(w->find(QStringLiteral("wcLastError")));
    w->screenshot(QStringLiteral("wc-settings-no-project-id"));

    // Replaces a field's text. The click gives it the focus that the key events need, and
    // selecting and deleting everything keeps the new value from being added to the old one; the
    // relay field, for one, starts out filled with the default address.
    const auto retype = [&](const QString &field, const QString &value) {
        w->click(field);
        QTest::keyClick(&w->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&w->view(), Qt::Key_Backspace);
        w->typeText(value);
    };
    // A wrong project id stays in its field with the reason.
    retype(QStringLiteral("wcProjectIdField"), QStringLiteral("12345"));
    w->click(QStringLiteral("wcProjectIdSave"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("wcProjectIdError")));
    EXPECT_EQ(text(*w, QStringLiteral("wcProjectIdError")), QStringLiteral("A project id is 32 hexadecimal digits."));
    // Five digits where 32 are needed: the entry is refused before anything is written to the
    // store.
    EXPECT_EQ(store.value(QStringLiteral("qelt.wc.projectId")), std::nullopt);
    w->screenshot(QStringLiteral("wc-settings-project-id-error"));

    // The test relay and a project id: WalletConnect starts on them.
    retype(QStringLiteral("wcRelayField"), relay.url().toString());
    // The relay is saved before the project id because a valid id is what lets the service start;
    // in the other order it would start on the default relay.
    w->click(QStringLiteral("wcRelaySave"));
    ASSERT_TRUE(w->waitUntil([&] { return store.value(QStringLiteral("qelt.wc.relay")) == relay.url().toString(); }));
    retype(QStringLiteral("wcProjectIdField"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    w->click(QStringLiteral("wcProjectIdSave"));
    // Being started does not say where the service connected; the one open socket on the test
    // relay does. The id is typed in capitals, and both the store and the field hold it in lower
    // case afterwards.
    ASSERT_TRUE(w->waitUntil([&] { return wc.isStarted() && relay.openSockets() == 1; }, 20000));
    EXPECT_EQ(store.value(QStringLiteral("qelt.wc.projectId")),
              std::optional<QString>(QStringLiteral("0123456789abcdef0123456789abcdef")));
    EXPECT_EQ(text(*w, QStringLiteral("wcProjectIdField")), QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(w->find(QStringLiteral("wcSetupHint")));
    EXPECT_FALSE(w->find(QStringLiteral("wcProjectIdError")));
    w->screenshot(QStringLiteral("wc-settings-saved"));

    // Both back to the build's defaults: no project id, so nothing is tried.
    w->click(QStringLiteral("wcProjectIdReset"));
    ASSERT_TRUE(w->waitUntil([&] { return !wc.isStarted(); }));
    // The relay is reset only once the service has stopped, so going back to the default address
    // opens no connection to it. The reset removes the stored entry and does not write the default
    // into it.
    w->click(QStringLiteral("wcRelayReset"));
    ASSERT_TRUE(w->waitUntil([&] { return !store.value(QStringLiteral("qelt.wc.relay")); }));
    EXPECT_EQ(store.value(QStringLiteral("qelt.wc.projectId")), std::nullopt);
    EXPECT_EQ(text(*w, QStringLiteral("wcRelayField")), wc.defaultRelayUrl().toString());
    ASSERT_TRUE(w->waitFor(QStringLiteral("wcSetupHint")));
}

TEST_F(WalletConnectGuiTest, AWholeSdkLinkShowsInTheField)
{
    auto w = open();
    // An SDK link as long as they come (about 190 characters).
    const QString link = QStringLiteral("wc:%1@2?symKey=%2&relay-protocol=irn&expiryTimestamp=%3")
                             .arg(QString(64, QLatin1Char('7')), QString(64, QLatin1Char('c')))
                             .arg(QDateTime::currentSecsSinceEpoch() + 300);
    // Guards the test's own premise, that the link is a long one: 3 for "wc:", 64 for the topic,
    // 10 for "@2?symKey=", 64 for the key, 19 and 17 for the two parameters up to the time, and 10
    // digits of time make 187.
    ASSERT_GE(link.size(), 185);
    clipboard.setText(link);
    w->app().navigation().push(QStringLiteral("ConnectDappScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectDappScreen")));
    w->click(QStringLiteral("wcPasteButton"));
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("wcLinkField")) == link; }));
    // The text's height follows from its wrapping, so the layout has to settle before it is
    // measured.
    w->settle();
    QQuickItem *field = w->find(QStringLiteral("wcLinkField"));
    // The room for text is the field's height less its top and bottom padding. A text taller than
    // that would be cut off; the half pixel allows for rounding.
    const double room = field->height() - field->property("topPadding").toDouble() - field->property("bottomPadding").toDouble();
    EXPECT_LE(field->property("contentHeight").toDouble(), room + 0.5) << "the link is cut";
    w->screenshot(QStringLiteral("wc-connect-whole-link"));

    // "Connect a dApp" carries the link glyph.
    w->app().navigation().pop();
    w->app().navigation().push(QStringLiteral("ConnectedAppsScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("connectDappEntry")));
    EXPECT_EQ(property(*w, QStringLiteral("connectDappEntry"), "glyph").toString(), QStringLiteral("\ue157"));
}

// Checks the presentation functions directly, without a window, a relay or a devnet, hence TEST
// and not TEST_F.
TEST(WalletConnectPresentation, RowsHeadersAndPictures)
{
    const QString address = QStringLiteral("cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0");
    // The 45-character address is cut to its first 12 and last 6 characters around an ellipsis, 19
    // in all. A value of 19 characters would gain nothing from that, so the next case expects it
    // whole and not in the monospaced style.
    EXPECT_EQ(requestRow(QStringLiteral("To"), address)[QStringLiteral("value")].toString(),
              QStringLiteral("cosmos1zg69v…7ttlu0"));
    EXPECT_TRUE(requestRow(QStringLiteral("To"), address)[QStringLiteral("mono")].toBool());
    const QString nineteen = QStringLiteral("cosmos1abcdefghijkl");
    ASSERT_EQ(nineteen.size(), 19);
    EXPECT_EQ(requestRow(QStringLiteral("To"), nineteen)[QStringLiteral("value")].toString(), nineteen);
    EXPECT_FALSE(requestRow(QStringLiteral("To"), nineteen)[QStringLiteral("mono")].toBool());

    wc::AppMetadata m;
    m.icons = {QStringLiteral("http://a.example/i.png"), QStringLiteral("ipfs://x")};
    m.url = QStringLiteral("https://shop.example/path?q=1");
    // Neither the plain http icon nor the ipfs one is taken, so the result is empty. The metadata
    // has no name either, which gives "Unknown app", the same as having no metadata at all.
    EXPECT_EQ(appIconUrl(m), QString());
    EXPECT_EQ(appHeader(m)[QStringLiteral("name")].toString(), QStringLiteral("Unknown app"));
    EXPECT_EQ(appHeader(m)[QStringLiteral("host")].toString(), QStringLiteral("shop.example"));
    EXPECT_EQ(appHeader(std::nullopt)[QStringLiteral("name")].toString(), QStringLiteral("Unknown app"));
    // Text without a host to extract is shown as it came, so the header still says something about
    // the app.
    EXPECT_EQ(appHost(QStringLiteral("not a url")), QStringLiteral("not a url"));

    EXPECT_THROW(decodeQrPicture(QByteArray("not a picture")), FormatError);
    QImage blank(120, 120, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blank.save(&buffer, "PNG");
    // Both failures throw FormatError, so only the message tells a picture without a code from a
    // file that is no picture. Catching it by hand lets the message be checked, and ADD_FAILURE
    // covers the case in which nothing is thrown.
    try {
        decodeQrPicture(png);
        ADD_FAILURE();
    } catch (const FormatError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No QR code found in this picture."));
    }
}

} // namespace
} // namespace qelt::testing
