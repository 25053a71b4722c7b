// The request sheet in the real window with a dApp of the protocol pieces on the test
// relay: the red and amber warnings, a message's details, the whole sign document behind
// "View data", Enter that approves nothing, a spoofed request refused with a toast, and a
// request whose time runs out while its sheet is open.

#include "wallet_window_test.h"

#include "core/keys.h"
#include "core/proto.h"
#include "core/tx.h"
#include "core/walletconnect/cosmos_sign.h"
#include "elements/toasts.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "support/wc_test_dapp.h"
#include "support/wc_test_relay.h"
#include "wallet/walletconnect_service.h"

#include <QDateTime>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

// Puts signing requests from a test dApp, sent over a local relay, before the wallet's real window
// and checks both what the sheet shows and what answer goes back. openConnected has to run first:
// it pairs the two sides and fills caip2, the chain every request names. directParams then turns
// encoded messages and a fee into request params. sendRequest gives an id at once, and answerTo
// waits on that id after the sheet has been dealt with, while request waits for the whole answer
// itself.
QByteArray anyOf(const QString &typeUrl, const QByteArray &value)
{
    // Field 1 is the type URL and field 2 the encoded message, the layout of google.protobuf.Any,
    // so the result can be nested wherever the protocol expects an Any.
    return ProtoWriter().string(1, typeUrl).bytes(2, value).toBytes();
}

// Visible items of the window with this objectName, in tree order.
void visibleItems(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    // isVisible is the effective state in Qt Quick: the children of a hidden item are hidden too,
    // so the whole branch can be dropped here.
    if (!root->isVisible())
        return;
    if (root->objectName() == name)
        out.append(root);
    // An item is added before its children and siblings keep their order, which is why index 1 of
    // a result can stand for the second message in the sheet.
    for (QQuickItem *child : root->childItems())
        visibleItems(child, name, out);
}

QList<QQuickItem *> visibleItems(AppWindow &w, const QString &name)
{
    QList<QQuickItem *> out;
    // The content item is the root of the scene and also holds the overlay of the popups, so items
    // inside an open sheet are found as well.
    visibleItems(w.view().contentItem(), name, out);
    return out;
}

QByteArray msgSendAny(const QString &from, const QString &to)
{
    // 1000 qelm is 1 Qelt, the amount that the fee warning in the first test names as moved by the
    // request.
    return anyOf(QStringLiteral("/cosmos.bank.v1beta1.MsgSend"), msgSend(1000, QStringLiteral("qelm"), from, to).value);
}

class SignRequestGuiTest : public WalletWindowTest {
protected:
    // The window is local to each test and gone by now, while the relay, the dApp and the devnet
    // are still alive; the wait runs the event loop so that pending events are handled before
    // those members are destroyed.
    void TearDown() override { QTest::qWait(200); }

    // The demo wallet's window with the dApp connected.
    std::unique_ptr<AppWindow> openConnected()
    {
        // The phrase must be in the store before the window is made, or the window would start
        // without a wallet and "home" would not come up.
        store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        auto w = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()},
                                             QSize(460, 900));
        w->useWalletConnectRelay(relay.url());
        // EXPECT, not ASSERT, throughout this function: ASSERT returns without a value and so does
        // not compile in a function that returns the window. After a failure the remaining steps
        // still run.
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        EXPECT_TRUE(w->waitUntil([&] { return w->app().walletConnect().isStarted(); }, 20000));
        // A CAIP-2 chain id, namespace and reference joined by a colon. The devnet's own id is
        // used, so the session covers the same chain that directParams writes into the sign
        // document.
        caip2 = QStringLiteral("cosmos:") + devnet.chainId();
        const Json ns = Json{{"cosmos",
                              {{"chains", Json::array({toStd(caip2)})},
                               {"methods", Json::array({"cosmos_signDirect", "cosmos_signAmino"})},
                               {"events", Json::array()}}}};
        // The inner wait yields what the dApp's connect produces, and the wallet pairs with that.
        // The approval can be awaited only after the click below, because the proposal stays open
        // until the user accepts it.
        waitTask(w->app().walletConnect().pair(waitTask(dapp.connect(ns))));
        EXPECT_TRUE(waitOpened(*w, "proposalSheet"));
        w->click(QStringLiteral("proposalConnect"));
        waitTask(dapp.approval());
        EXPECT_TRUE(waitClosed(*w, "proposalSheet"));
        return w;
    }

    // Encodes the transaction body and the auth info field by field and packs both as base64 into
    // a signDoc. feeQelm is a decimal string in qelm; secondFee adds a second fee field, the shape
    // the wallet is expected to refuse.
    Json directParams(const QList<QByteArray> &messages, const char *feeQelm, bool secondFee = false) const
    {
        // Derived from the same phrase as the window's wallet, so the signer address and the
        // public key in the request belong to the open account.
        const WalletKey key = WalletKey::fromMnemonic(demoAccount().phrase);
        ProtoWriter body;
        // Field 1 of the body is repeated: one entry per message, in the order of the list.
        for (const QByteArray &m : messages)
            body.message(1, m);
        body.string(2, QStringLiteral("order 1182"));
        const QByteArray pub = anyOf(QStringLiteral("/cosmos.crypto.secp256k1.PubKey"), ProtoWriter().bytes(1, key.publicKey()).toBytes());
        // Field 1 is the public key, field 2 the mode info, whose nested single mode is 1,
        // SIGN_MODE_DIRECT. The sequence is not written, which proto3 reads as 0.
        const QByteArray signer = ProtoWriter().message(1, pub)
                                      .message(2, ProtoWriter().message(1, ProtoWriter().uint64Int(1, 1).toBytes()).toBytes()).toBytes();
        const QByteArray fee = ProtoWriter().message(1, encodeCoin(QStringLiteral("qelm"), BigInt(feeQelm))).uint64Int(2, 200000).toBytes();
        ProtoWriter auth;
        auth.message(1, signer).message(2, fee);
        // The fee is a singular field, so writing it twice is decodable but ambiguous. Protobuf
        // parsers merge the two, giving 250 and 900000 qelm in the first test, while a reader that
        // keeps one of them would show a different fee.
        if (secondFee)
            auth.message(2, ProtoWriter().message(1, encodeCoin(QStringLiteral("qelm"), BigInt(900000))).toBytes());
        return Json{{"signerAddress", toStd(key.address())},
                    {"signDoc",
                     {{"chainId", toStd(devnet.chainId())},
                      {"accountNumber", "0"},
                      {"bodyBytes", body.toBytes().toBase64().toStdString()},
                      {"authInfoBytes", auth.toBytes().toBase64().toStdString()}}}};
    }

    TestDevnet devnet{devnet::Genesis::demo()};
    WcTestRelay relay;
    // Uses relay.url(), so relay has to stay declared above it: members are built in this order
    // and destroyed in reverse.
    WcTestDapp dapp{relay.url(), QStringLiteral("Norvale Shop")};
    QString caip2;
};

TEST_F(SignRequestGuiTest, WarningsDetailsAndData)
{
    auto w = openConnected();
    const QString me = demoAccount().address;
    const QString other = devnet::demoAccounts().at(1).address;
    const QByteArray generic = ProtoWriter().string(1, QStringLiteral("/cosmos.bank.v1beta1.MsgSend")).toBytes();
    const QByteArray authorization = anyOf(QStringLiteral("/cosmos.authz.v1beta1.GenericAuthorization"), generic);
    // Field 1 is the granter and field 2 the grantee, so this account gives rights to the other
    // one; the red warning below must therefore name the other address.
    const QByteArray grant = ProtoWriter().string(1, me).string(2, other)
                                 .message(3, ProtoWriter().message(1, authorization).toBytes()).toBytes();
    // Proposal 42, option 1 (yes) and a text in field 4, the metadata. The same text is looked for
    // later as "#4 text" in the decoded data.
    const QByteArray vote = ProtoWriter().uint64Int(1, 42).string(2, me).uint64Int(3, 1)
                                .string(4, QStringLiteral("Fund the lighthouse")).toBytes();
    const Json params = directParams({anyOf(QStringLiteral("/cosmos.authz.v1beta1.MsgGrant"), grant),
                                      anyOf(QStringLiteral("/cosmos.gov.v1.MsgVote"), vote), msgSendAny(me, other)},
                                     "900000");
    const qint64 id = waitTask(dapp.sendRequest(caip2, QStringLiteral("cosmos_signDirect"), params));
    ASSERT_TRUE(waitOpened(*w, "requestSheet"));
    QTest::qWait(300);

    // The approve button does not have the focus, and Enter approves nothing.
    QQuickItem *approve = w->find(QStringLiteral("requestApprove"));
    ASSERT_TRUE(approve);
    EXPECT_FALSE(approve->hasActiveFocus());
    // Counted before the keys are pressed, so that an answer of either kind would show up as a
    // larger number.
    const qsizetype received = dapp.received().size();
    QTest::keyClick(&w->view(), Qt::Key_Return);
    // Return and the keypad's Enter are different key codes in Qt, so both are tried.
    QTest::keyClick(&w->view(), Qt::Key_Enter);
    // Nothing signals that no answer is coming, so the test allows time for one to pass through
    // the relay before it compares.
    QTest::qWait(500);
    EXPECT_TRUE(sheet(*w, "requestSheet")->property("opened").toBool());
    EXPECT_EQ(dapp.received().size(), received) << "the dApp got no answer";
    EXPECT_EQ(visibleItems(*w, QStringLiteral("requestMessage")).size(), 3);
    w->screenshot(QStringLiteral("wc-request-messages"));

    // A red warning for the grant and an amber one for the fee, above the button.
    const auto warnings = [&](const QString &name) {
        QStringList out;
        for (QQuickItem *i : visibleItems(*w, name))
            out.append(i->property("text").toString());
        return out;
    };
    // Comparing whole lists also fixes the number: the vote and the transfer must add no red
    // warning of their own.
    EXPECT_EQ(warnings(QStringLiteral("requestDanger")),
              QStringList{QStringLiteral("This lets %1 act for this account (authz grant).").arg(other)});
    // The fee of 900000 qelm is 900 Qelt, and the only transfer moves 1000 qelm, 1 Qelt, so both
    // limits named in the text are passed.
    EXPECT_EQ(warnings(QStringLiteral("requestCaution")),
              QStringList{QStringLiteral("The network fee is 900 Qelt: more than 10 Qelt, and more than the 1 Qelt this request moves.")});
    // They stay in view below the scrolling part, however far it is scrolled.
    QQuickItem *scroller = w->find(QStringLiteral("requestScroller"));
    ASSERT_TRUE(scroller);
    // Scene coordinates make items with different parents comparable, and y grows downwards: the
    // warning's top must not lie above the scroller's bottom edge.
    EXPECT_GE(visibleItems(*w, QStringLiteral("requestDanger")).first()->mapToScene(QPointF()).y(),
              scroller->mapToScene(QPointF(0, scroller->height())).y());
    EXPECT_LT(visibleItems(*w, QStringLiteral("requestCaution")).first()->mapToScene(QPointF()).y(),
              approve->mapToScene(QPointF()).y());
    w->screenshot(QStringLiteral("wc-request-warnings"));

    // The vote, of a type the wallet does not know, field by field behind "Details".
    const QList<QQuickItem *> toggles = visibleItems(*w, QStringLiteral("requestDetailsToggle"));
    // Has to be an ASSERT, as toggles[1], the vote's toggle, is read next.
    ASSERT_EQ(toggles.size(), 3);
    reveal(*w, toggles[1]);
    w->click(toggles[1]);
    ASSERT_TRUE(w->waitUntil([&] { return visibleItems(*w, QStringLiteral("requestDetails")).size() == 1; }));
    EXPECT_EQ(toggles[1]->property("text").toString(), QStringLiteral("Hide details"));
    reveal(*w, visibleItems(*w, QStringLiteral("requestDetails")).first());
    w->screenshot(QStringLiteral("wc-request-details"));

    // "View data": the sign document as received and the decoded body, in monospace.
    reveal(*w, w->find(QStringLiteral("requestViewData")));
    w->click(QStringLiteral("requestViewData"));
    ASSERT_TRUE(waitOpened(*w, "requestDataSheet"));
    const QString data = text(*w, QStringLiteral("requestDataText"));
    EXPECT_TRUE(data.startsWith(QStringLiteral("Sign document as received:\n{\n  \"chainId\"")));
    EXPECT_TRUE(data.contains(QStringLiteral("    #4 text: Fund the lighthouse")));
    EXPECT_TRUE(data.contains(QStringLiteral("Auth info (authInfoBytes):")));
    w->screenshot(QStringLiteral("wc-request-data"));
    w->click(QStringLiteral("requestDataClose"));
    ASSERT_TRUE(waitClosed(*w, "requestDataSheet"));

    w->click(QStringLiteral("requestReject"));
    EXPECT_EQ(waitTask(dapp.answerTo(id))["error"]["message"], "User rejected the request");

    // A request with a second fee never opens a sheet: the dApp and the user are told.
    const Json refused = waitTask(dapp.request(caip2, QStringLiteral("cosmos_signDirect"),
                                               directParams({msgSendAny(me, other)}, "250", true)));
    EXPECT_EQ(fromStd(refused["error"]["message"].get<std::string>()), unusualEncodingMessage());
    // The toast and the dApp's answer travel separately, so the toast may come a little after the
    // answer.
    EXPECT_TRUE(w->waitUntil([&] {
        return w->app().toasts().message() == QStringLiteral("Norvale Shop: ") + unusualEncodingMessage();
    }));
    EXPECT_FALSE(sheet(*w, "requestSheet")->property("opened").toBool());
    QTest::qWait(400);
    w->screenshot(QStringLiteral("wc-request-unusual-toast"));

    // A contract call with funds: the JSON message in a block of its own. Even with the
    // focus on the approve button, Enter does not press it.
    const Json contractMsg = Json{{"release", {{"id", 17}, {"note", "final <payment> & thanks"}}}};
    const Json call = directParams({anyOf(QStringLiteral("/cosmwasm.wasm.v1.MsgExecuteContract"),
                                          msgExecuteContract(contractMsg, me, {{QStringLiteral("qelm"), BigInt(2000)}}).value)},
                                   "250");
    const qint64 callId = waitTask(dapp.sendRequest(caip2, QStringLiteral("cosmos_signDirect"), call));
    ASSERT_TRUE(waitOpened(*w, "requestSheet"));
    QTest::qWait(300);
    ASSERT_TRUE(w->find(QStringLiteral("requestBlockValue")));
    EXPECT_TRUE(visibleItems(*w, QStringLiteral("requestDanger")).isEmpty());
    w->screenshot(QStringLiteral("wc-request-contract"));
    const qsizetype before = dapp.received().size();
    w->find(QStringLiteral("requestApprove"))->forceActiveFocus(Qt::TabFocusReason);
    // Without the focus really on the button, the key check below would pass for the wrong reason.
    ASSERT_TRUE(w->find(QStringLiteral("requestApprove"))->hasActiveFocus());
    QTest::keyClick(&w->view(), Qt::Key_Return);
    QTest::keyClick(&w->view(), Qt::Key_Enter);
    QTest::qWait(500);
    EXPECT_TRUE(sheet(*w, "requestSheet")->property("opened").toBool());
    EXPECT_EQ(dapp.received().size(), before);
    w->click(QStringLiteral("requestReject"));
    EXPECT_TRUE(waitTask(dapp.answerTo(callId)).contains("error"));
}

TEST_F(SignRequestGuiTest, RequestExpiresWhileItsSheetIsOpen)
{
    auto w = openConnected();
    // Whole seconds are cut off, so the real time left is between 3 and 4 seconds: at 100.9 the
    // expiry is 104, which is 3.1 away. The sheet has to open within that.
    const qint64 expiry = QDateTime::currentSecsSinceEpoch() + 4;
    const qint64 id = waitTask(dapp.sendRequest(caip2, QStringLiteral("cosmos_signDirect"),
                                                directParams({msgSendAny(demoAccount().address, devnet::demoAccounts().at(1).address)}, "250"),
                                                expiry));
    ASSERT_TRUE(waitOpened(*w, "requestSheet"));
    EXPECT_TRUE(enabled(*w, QStringLiteral("requestApprove")));
    EXPECT_EQ(w->find(QStringLiteral("requestExpired")), nullptr);
    ASSERT_TRUE(w->waitFor(QStringLiteral("requestExpired"), 10000));
    EXPECT_EQ(property(*w, QStringLiteral("requestExpired"), "text").toString(), QStringLiteral("This request expired."));
    EXPECT_FALSE(enabled(*w, QStringLiteral("requestApprove")));
    reveal(*w, w->find(QStringLiteral("requestApprove")));
    w->screenshot(QStringLiteral("wc-request-expired"));
    // Clicking the disabled button does nothing; rejecting answers the dApp.
    w->click(QStringLiteral("requestApprove"));
    EXPECT_TRUE(sheet(*w, "requestSheet")->property("opened").toBool());
    w->click(QStringLiteral("requestReject"));
    // Expiry alone leaves the sheet open and does not close it; the answer under this id is
    // awaited only after the rejection.
    EXPECT_TRUE(waitTask(dapp.answerTo(id)).contains("error"));
}

} // namespace
} // namespace qelt::testing
