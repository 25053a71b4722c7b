// The Digital ID, register and verifier screens in real windows against a devnet of the
// demo network: the demo account registers and shows its code, the identity authority
// verifies it in a second window; codes that do not match; verifiers added and removed;
// a registration the network refuses leaves the stored details as they were.

#include "wallet_window_test.h"

#include "core/client.h"
#include "core/identity.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "pdf/pdf_fixtures.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "screens/identity/register_screen_model.h"
#include "elements/qr_code_item.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"


#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// Width by height for the windows that show the identity screens. The authority's window uses it
// too, while the send screen test leaves the size argument out.
const QSize kWide(1000, 900);

// Entry 1 of the demo accounts, held in a function-local static so that the returned reference
// stays valid for the whole run. openAuthority() logs in with its phrase and waits until the
// network reports it as the identity admin.
const devnet::DemoAccount &authorityAccount()
{
    static const devnet::DemoAccount account = devnet::demoAccounts().at(1);
    return account;
}

// Carol registered these details at genesis; Dave's ID was revoked.
const IdentityDetails kCarolDetails(QStringLiteral("Carol Baptiste"), QStringLiteral("TT9081726"),
                                    QStringLiteral("868 555 0142"),
                                    QStringLiteral("00112233445566778899aabbccddeeff"));

// Renders the item itself into an image and decodes that, so the check covers the modules as drawn
// and not merely the text property. The white fill gives the decoder a light background wherever
// the item paints nothing.
QString decodeQrItem(QrCodeItem &item)
{
    QImage picture(item.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read; painting must be finished
        // before the picture is handed to the decoder.
        QPainter painter(&picture);
        item.paint(&painter);
    }
    return decodeQr(picture);
}

// Fixture with a private devnet and a second wallet's storage beside the demo wallet that the base
// class opens. A window borrows the stores and the picker by pointer, so windows live in the test
// bodies, which end before these members are destroyed.
class IdentityGuiTest : public WalletWindowTest {
protected:
    // `demoRevoked`: the demo account's ID starts revoked.
    static devnet::Genesis genesis(bool demoRevoked = false)
    {
        devnet::Genesis g = devnet::Genesis::demo();
        Json identities = Json::array();
        identities.push_back({{"address", carol.toStdString()},
                              {"level", "LEVEL_REGISTERED"},
                              {"details_hash", kCarolDetails.hash().toStdString()}});
        // Dave gets the same details hash as Carol on purpose. A code with Carol's details then
        // matches his registered hash, so the revocation alone decides what the verifier screen
        // says about him.
        identities.push_back({{"address", dave.toStdString()},
                              {"level", "LEVEL_REGISTERED"},
                              {"details_hash", kCarolDetails.hash().toStdString()},
                              {"revoked", true}});
        // The hash of 64 'a' characters does not belong to the details the refusal test stores,
        // which is why that test expects the screen to report the details behind the ID as absent.
        if (demoRevoked)
            identities.push_back({{"address", demoAccount().address.toStdString()},
                                  {"level", "LEVEL_REGISTERED"},
                                  {"details_hash", std::string(64, 'a')},
                                  {"revoked", true}});
        // Assigning replaces the whole identity list of the demo genesis. An account not pushed
        // above therefore starts without an entry, which the registration test relies on for the
        // demo account.
        g.modules["identity"]["identities"] = identities;
        return g;
    }

    // genesis() is static, so it can run in the initialiser list before any member exists. The
    // choice of a revoked demo account has to be made here because the devnet takes its genesis on
    // construction.
    explicit IdentityGuiTest(bool demoRevoked = false) : devnet(genesis(demoRevoked), 600ms) {}

    // Opens a second, independent wallet window on the same devnet. It reports failures with
    // EXPECT because the fatal ASSERT macros need a function returning void, so a failed wait
    // still returns the window and the test goes on.
    std::unique_ptr<AppWindow> openAuthority()
    {
        // The phrase is stored before the window is built, and the wait below expects the home
        // screen with no setup step in between.
        authorityStore.set(QStringLiteral("qelt.mnemonic"), authorityAccount().phrase);
        PlatformServices s = services(&authorityStore);
        // Swaps in the fixture's picker so that a test can queue files for this window and inspect
        // the dialogs it asked for.
        s.filePicker = &picker;
        auto w = std::make_unique<AppWindow>(s,
                                             QStringList{QStringLiteral("--endpoint"), devnet.url()}, kWide);
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        // The admin role is awaited separately from the home screen, since the menu entries the
        // tests click next belong to the authority's role.
        EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().isIdentityAdmin(); }, 20000));
        return w;
    }

    // Types into the field of a FormFieldBlock.
    static void fillBlock(AppWindow &w, const QString &block, const QString &text)
    {
        // A failed ASSERT leaves this helper only, not the calling test, so the caller carries on
        // with the field unfilled and fails at a later check.
        QQuickItem *item = w.waitFor(block);
        ASSERT_TRUE(item);
        // The block hands out its inner input through the "field" property; clicking that gives it
        // the focus. Existing text is not cleared: "ana" followed later by "  maria  lopez" ends
        // up as one name.
        w.click(item->property("field").value<QQuickItem *>());
        w.typeText(text);
    }

    // Gives the message alone. Whether the toast is visible or an error must be asked separately,
    // as the refusal test does.
    static QString toast(AppWindow &w) { return w.app().toasts().message(); }

    // Static so that genesis() can use the addresses while the fixture is still being constructed.
    static inline const QString carol = testKey(QStringLiteral("carol")).address();
    static inline const QString dave = testKey(QStringLiteral("dave")).address();

    TestDevnet devnet;
    MemorySecureStore authorityStore;
    FakeFilePicker picker;
};

// A picture file of the QR code of `text`, as a phone would take it: dark modules on white.
QByteArray qrPicture(const QString &text, const char *format)
{
    // The item is painted directly and needs no window. An empty text is allowed and is how the
    // picture test makes an image in which no QR code is found.
    QrCodeItem item;
    item.setSize(QSizeF(420, 420));
    item.setSquareModules(true);
    item.setText(text);
    // The picture is larger than the code and its margin is a beige grey, so the reader has to
    // locate the code instead of receiving it edge to edge.
    QImage picture(600, 500, QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xd4, 0xcc));
    {
        QPainter painter(&picture);
        // Centres the 420 by 420 code: (600 - 420) / 2 = 90 at the sides and (500 - 420) / 2 = 40
        // above and below.
        painter.translate(90, 40);
        item.paint(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// One long scenario in which the steps build on each other: registering stores the details, they
// form the code, the first window copies it, the second pastes it and verifies, and the first then
// picks up the new level. Reordering the sections breaks the later ones.
TEST_F(IdentityGuiTest, RegisterShowTheCodeAndTheAuthorityVerifiesIt)
{
    auto w = openDemo(devnet.url(), kWide);
    WalletController &person = w->app().controller();
    ASSERT_TRUE(w->waitFor(QStringLiteral("identityTile")));
    EXPECT_EQ(text(*w, QStringLiteral("identityWord")), "Unregistered");
    EXPECT_EQ(text(*w, QStringLiteral("identityLimit")), "Send up to 1,000 Qelt per transaction");

    // The Digital ID of a new account.
    w->click(QStringLiteral("identityTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("identityScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Digital ID");
    EXPECT_EQ(text(*w, QStringLiteral("idLevel")), "Unregistered");
    // The prefix "did:norvale:" has 12 characters, so left(22) keeps it plus the first 10 of the
    // address; the last 6 follow the ellipsis.
    EXPECT_EQ(rowValue(*w, QStringLiteral("didRow")),
              ("did:norvale:" + demoAccount().address).left(22) + "…" + demoAccount().address.right(6));
    EXPECT_EQ(w->find(QStringLiteral("detailsPanel")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("revokedPanel")), nullptr);
    EXPECT_EQ(text(*w, QStringLiteral("registerButton")), "Register");
    w->screenshot(QStringLiteral("identity-unregistered"));

    // Register: a single word is refused, then the full details go through the sheet.
    w->click(QStringLiteral("registerButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("registerScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Register");
    EXPECT_EQ(text(*w, QStringLiteral("raiseText")), "Registering raises your limit to 50,000 Qelt per transaction.");
    // The total of 1.25 is the registration fee of 1 plus a 0.25 network fee, and the balance
    // shown below is 1,000,000 - 1.25 = 999,998.75.
    EXPECT_EQ(rowValue(*w, QStringLiteral("feeRegistrationfee")), "1 Qelt");
    EXPECT_EQ(rowValue(*w, QStringLiteral("feeTotal")), "1.25 Qelt");
    EXPECT_EQ(text(*w, QStringLiteral("balanceAfterValue")), "999,998.75 Qelt");
    fillBlock(*w, QStringLiteral("nameBlock"), QStringLiteral("ana"));
    fillBlock(*w, QStringLiteral("phoneBlock"), QStringLiteral("555 0100"));
    fillBlock(*w, QStringLiteral("nationalIdBlock"), QStringLiteral("ab-12 345"));
    // Each field shows, as it is typed, the form it is registered in.
    EXPECT_EQ(property(*w, QStringLiteral("nationalIdBlock"), "text").toString(), "AB-12 345");
    // The field keeps the separators as typed and changes the case, while the registered form also
    // drops them: "ab-12 345" shows as "AB-12 345" and registers as AB12345.
    EXPECT_EQ(property(*w, QStringLiteral("nationalIdBlock"), "helpText").toString(), "Registered as AB12345");
    // Seven local digits are completed with the +1868 prefix. The hash is taken over the details,
    // so the user has to see the exact form that will be registered.
    EXPECT_EQ(property(*w, QStringLiteral("phoneBlock"), "helpText").toString(), "Registered as +18685550100");
    EXPECT_EQ(property(*w, QStringLiteral("nameBlock"), "helpText").toString(), "Registered as ANA");
    EXPECT_EQ(property(*w, QStringLiteral("nameBlock"), "errorText").toString(), "Your full name, as on your ID card");
    EXPECT_FALSE(enabled(*w, QStringLiteral("reviewButton")));
    w->screenshot(QStringLiteral("register-name-error"));
    // Appends to the "ana" already in the field. The surplus spaces collapse, so the sheet below
    // shows "ANA MARIA LOPEZ", and with more than one word the error goes away.
    fillBlock(*w, QStringLiteral("nameBlock"), QStringLiteral("  maria  lopez"));
    EXPECT_EQ(property(*w, QStringLiteral("nameBlock"), "errorText").toString(), "");
    ASSERT_TRUE(enabled(*w, QStringLiteral("reviewButton")));
    w->screenshot(QStringLiteral("register-filled"));

    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "registerConfirmSheet"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmName")), "ANA MARIA LOPEZ");
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmPhone")), "+18685550100");
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmNationalID")), "AB12345");
    w->screenshot(QStringLiteral("register-confirm"));
    // Cancel changes nothing; then confirm.
    w->click(QStringLiteral("cancelRegisterButton"));
    ASSERT_TRUE(waitClosed(*w, "registerConfirmSheet"));
    // The details are kept under a key that ends in the account's address. Reviewing and
    // cancelling must leave that key absent.
    EXPECT_FALSE(store.contains("qelt.identity." + demoAccount().address));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "registerConfirmSheet"));
    // The stages the button shows, and the back action, while it registers.
    auto *model = w->find(QStringLiteral("registerScreen"))->findChild<RegisterScreenModel *>();
    ASSERT_TRUE(model);
    QStringList shown;
    bool backEverEnabled = false;
    // Records stages from the signal because a short one could pass between two polls. Empty texts
    // and repeats of the last stage are skipped, so several signals in one stage add a single
    // entry. With the model as context object, the connection ends when the model is destroyed
    // along with its screen.
    QObject::connect(model, &RegisterScreenModel::changed, model, [&] {
        const QString now = model->stageText();
        if (!now.isEmpty() && (shown.isEmpty() || shown.last() != now)) {
            shown.append(now);
            QQuickItem *back = w->find(QStringLiteral("backButton"));
            // Sampled once as a stage begins; a single enabled sample keeps the flag set until the
            // check after registration.
            backEverEnabled = backEverEnabled || (back && back->isEnabled());
        }
    });
    w->click(QStringLiteral("confirmRegisterButton"));
    // Polls the recorded list and not the model, so the wait succeeds even if that stage has
    // already passed.
    ASSERT_TRUE(w->waitUntil([&] { return shown.contains("Waiting for the next block…"); }, 20000));
    EXPECT_TRUE(waitClosed(*w, "registerConfirmSheet"));
    w->screenshot(QStringLiteral("register-busy"));
    // The screen closing by itself is the sign of success. The refusal test expects the opposite,
    // that it stays open.
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("registerScreen")) == nullptr; }, 30000));
    // Comparing the whole list also checks the order and would catch a stage that came back a
    // second time.
    EXPECT_EQ(shown, (QStringList{"Signing on this device…", "Broadcasting…", "Waiting for the next block…"}));
    EXPECT_FALSE(backEverEnabled);
    EXPECT_EQ(toast(*w), "Registered. Send up to 50,000 Qelt per transaction.");

    // The Digital ID now shows the registered level and the details, the ID masked.
    ASSERT_TRUE(w->waitFor(QStringLiteral("detailsPanel")));
    EXPECT_EQ(text(*w, QStringLiteral("idLevel")), "Registered");
    EXPECT_EQ(text(*w, QStringLiteral("idLimit")), "Send up to 50,000 Qelt per transaction");
    EXPECT_EQ(rowValue(*w, QStringLiteral("detailsName")), "ANA MARIA LOPEZ");
    EXPECT_EQ(rowValue(*w, QStringLiteral("detailsPhone")), "+18685550100");
    // The full number AB12345 was shown for confirmation, but here it is reduced to its last three
    // characters.
    EXPECT_EQ(rowValue(*w, QStringLiteral("detailsNationalId")), "••••345");
    EXPECT_EQ(text(*w, QStringLiteral("registerButton")), "Update my details");
    ASSERT_TRUE(person.identityDetails());
    // A copy, so that the code built from it below does not depend on what later refreshes do to
    // the controller's own details.
    const IdentityDetails details = *person.identityDetails();
    // Ties the local details to the network: the hash computed here must equal the one the
    // account's identity carries, or a verifier would see a mismatch.
    EXPECT_EQ(details.hash(), person.identity()->detailsHash);
    EXPECT_EQ(store.value("qelt.identity." + demoAccount().address).value_or(""),
              QString::fromUtf8(compactJson(details.toJson())));
    w->screenshot(QStringLiteral("identity-registered"));

    // The verification QR holds the code, and the copy button copies it.
    const QString code = VerificationCode::encode(person.identity()->did, details);
    w->click(QStringLiteral("showQrButton"));
    ASSERT_TRUE(waitOpened(*w, "verificationQrSheet"));
    auto *qr = qobject_cast<QrCodeItem *>(w->find(QStringLiteral("verificationQr")));
    ASSERT_TRUE(qr);
    // The expected code is built by the test from the DID and the details, then compared with what
    // the drawn QR code really says.
    EXPECT_EQ(decodeQrItem(*qr), code);
    w->screenshot(QStringLiteral("identity-verification-qr"));
    // The code is kept out of screen capture while the sheet shows it.
    EXPECT_FALSE(screenPrivacy.changes.isEmpty());
    // The non-empty change list shows that protection was requested, this line that it is on now,
    // and the check after closing the sheet that it is released again.
    EXPECT_TRUE(screenPrivacy.isProtected());
    w->click(QStringLiteral("qrDoneButton"));
    ASSERT_TRUE(waitClosed(*w, "verificationQrSheet"));
    EXPECT_FALSE(screenPrivacy.isProtected());
    w->click(QStringLiteral("copyCodeButton"));
    EXPECT_EQ(clipboard.text(), code);
    EXPECT_TRUE(clipboard.holdsSecret()) << "the code is kept out of clipboard managers";
    EXPECT_FALSE(clipboard.history().contains(code));
    // 60000 milliseconds, so the copied code is due to be cleared from the clipboard after one
    // minute.
    EXPECT_EQ(clipboard.clearAfter(), std::chrono::milliseconds(60000));
    EXPECT_EQ(toast(*w), "Verification code copied. Share it only with a norvale verifier.");
    w->screenshot(QStringLiteral("identity-code-copied"));

    // The authority pastes the code, ticks the box and marks the person Verified.
    auto a = openAuthority();
    a->click(QStringLiteral("menu_verifyPerson"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("verifyPersonScreen")));
    EXPECT_EQ(text(*a, QStringLiteral("roleLine")), "You are the identity admin.");
    a->screenshot(QStringLiteral("verify-person-empty"));
    // Pastes what the first window's copy button left on the clipboard, so the code travels
    // between the two wallets as it would between two people.
    a->click(QStringLiteral("pasteCodeButton"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("checkSection")));
    EXPECT_EQ(rowValue(*a, QStringLiteral("codeName")), "ANA MARIA LOPEZ");
    EXPECT_EQ(rowValue(*a, QStringLiteral("codeNationalId")), "AB12345");
    EXPECT_EQ(rowValue(*a, QStringLiteral("codeLevel")), "Registered");
    // Compares the address the row copies, which is complete even where the visible text is
    // shortened.
    EXPECT_EQ(property(*a, QStringLiteral("codeAccount"), "copyValue").toString(), demoAccount().address);
    EXPECT_EQ(property(*a, QStringLiteral("checkNotice"), "text").toString(),
              "These details match the fingerprint this account registered on the network.");
    // Matching details are not enough to enable the button; the authority must also tick that the
    // person was seen.
    EXPECT_FALSE(enabled(*a, QStringLiteral("markVerifiedButton")));
    a->click(QStringLiteral("seenTick"));
    ASSERT_TRUE(enabled(*a, QStringLiteral("markVerifiedButton")));
    a->screenshot(QStringLiteral("verify-person-ready"));
    a->click(QStringLiteral("markVerifiedButton"));
    ASSERT_TRUE(waitOpened(*a, "verifierConfirmSheet"));
    EXPECT_EQ(text(*a, QStringLiteral("verifierConfirmHeadline")), "ANA MARIA LOPEZ");
    EXPECT_EQ(rowValue(*a, QStringLiteral("verifierConfirmNationalID")), "AB12345");
    EXPECT_EQ(rowValue(*a, QStringLiteral("verifierConfirmFee")), "0.25 Qelt");
    a->screenshot(QStringLiteral("verify-person-confirm"));
    a->click(QStringLiteral("verifierConfirmButton"));
    // The item is looked up afresh on each poll and checked for null, since the section may be
    // rebuilt while the transaction is waiting for its block.
    ASSERT_TRUE(a->waitUntil(
        [&] {
            QQuickItem *notice = a->find(QStringLiteral("checkNotice"));
            return notice && notice->property("text").toString() == "This account is already Verified.";
        },
        30000));
    EXPECT_EQ(toast(*a), "ANA MARIA LOPEZ is now Verified.");
    EXPECT_EQ(a->find(QStringLiteral("seenTick")), nullptr);
    EXPECT_EQ(a->find(QStringLiteral("markVerifiedButton")), nullptr);
    a->screenshot(QStringLiteral("verify-person-verified"));

    // The person's next refresh brings the verified level, no limit and who verified.
    ASSERT_TRUE(w->waitUntil(
        [&] { return person.identity() && person.identity()->level == IdentityLevel::verified; }, 20000));
    ASSERT_TRUE(w->waitFor(QStringLiteral("verifiedByRow")));
    EXPECT_EQ(text(*w, QStringLiteral("idLevel")), "Verified");
    EXPECT_EQ(text(*w, QStringLiteral("idLimit")), "No transfer limit");
    EXPECT_EQ(rowValue(*w, QStringLiteral("verifiedByRow")), "The norvale admin");
    EXPECT_EQ(w->find(QStringLiteral("registerButton")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("showQrButton")), nullptr);
    // A verified person is not told how to get verified.
    const QString note = property(*w, QStringLiteral("detailsNote"), "text").toString();
    EXPECT_TRUE(note.startsWith("These stay on this device.")) << note.toStdString();
    EXPECT_FALSE(note.contains("To be verified")) << note.toStdString();
    w->screenshot(QStringLiteral("identity-verified"));
    w->click(QStringLiteral("backButton"));
    // The home texts are read after the depth is back to 1, so the identity screen has left the
    // stack by then.
    ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 1; }));
    EXPECT_EQ(text(*w, QStringLiteral("identityWord")), "Verified");
    EXPECT_EQ(text(*w, QStringLiteral("identityLimit")), "No transfer limit");
    w->screenshot(QStringLiteral("home-verified"));
}

TEST_F(IdentityGuiTest, TheSendScreensRegisterOfferOpensTheRegisterScreen)
{
    auto w = openDemo(devnet.url());
    w->app().navigation().push(QStringLiteral("SendScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    w->click(QStringLiteral("amountField"));
    // 2,000 is above the 1,000 limit of an unregistered account but within the 50,000 of a
    // registered one, so registering would make this amount possible and the offer appears.
    w->typeText(QStringLiteral("2000"));
    ASSERT_TRUE(enabled(*w, QStringLiteral("registerOfferButton")));
    w->click(QStringLiteral("registerOfferButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("registerScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Register");
    w->click(QStringLiteral("backButton"));
    // Finding the send screen again shows that the register screen was put on top of it and did
    // not replace it.
    EXPECT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
}

// Feeds four codes to one open screen in turn, so it also checks that the result of one paste
// gives way to the next. The authority sends no transaction here.
TEST_F(IdentityGuiTest, CodesThatDoNotMatchAreNotOfferedForVerification)
{
    auto a = openAuthority();
    a->click(QStringLiteral("menu_verifyPerson"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("verifyPersonScreen")));

    clipboard.setText(QStringLiteral("  not a code  "));
    a->click(QStringLiteral("pasteCodeButton"));
    EXPECT_EQ(property(*a, QStringLiteral("verifyError"), "text").toString(),
              "This is not a norvale verification code.");
    EXPECT_EQ(a->find(QStringLiteral("checkSection")), nullptr);
    a->screenshot(QStringLiteral("verify-person-not-a-code"));

    // Carol's code with another ID number.
    const IdentityDetails typo(kCarolDetails.name(), QStringLiteral("TT9081727"), kCarolDetails.phone(),
                               kCarolDetails.salt());
    // A well-formed code for Carol's own DID with the same name, phone and salt. The last digit
    // alone differs, 7 for 6, which is enough to change the hash and cause the mismatch.
    clipboard.setText(VerificationCode::encode("did:norvale:" + carol, typo));
    a->click(QStringLiteral("pasteCodeButton"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("checkSection")));
    // The error from the previous paste must disappear once a readable code arrives, even though
    // its details do not match.
    EXPECT_EQ(a->find(QStringLiteral("verifyError")), nullptr);
    EXPECT_EQ(property(*a, QStringLiteral("checkNotice"), "text").toString(),
              "These details do NOT match what this account registered. Do not verify. Ask the person to "
              "register again from their wallet, then show you the new code.");
    EXPECT_EQ(a->find(QStringLiteral("seenTick")), nullptr);
    EXPECT_EQ(a->find(QStringLiteral("markVerifiedButton")), nullptr);
    a->screenshot(QStringLiteral("verify-person-mismatch"));

    // The same details on a revoked account.
    clipboard.setText(VerificationCode::encode("did:norvale:" + dave, kCarolDetails));
    a->click(QStringLiteral("pasteCodeButton"));
    // The section from the previous code is still on the screen, so waiting for it to appear would
    // prove nothing; the wait is for the new wording of the notice.
    ASSERT_TRUE(a->waitUntil([&] {
        QQuickItem *notice = a->find(QStringLiteral("checkNotice"));
        return notice && notice->property("text").toString().startsWith("This ID was revoked");
    }));
    a->screenshot(QStringLiteral("verify-person-revoked"));
    // And on an account that never registered.
    clipboard.setText(VerificationCode::encode("did:norvale:" + testKey("nobody").address(), kCarolDetails));
    a->click(QStringLiteral("pasteCodeButton"));
    ASSERT_TRUE(a->waitUntil([&] {
        QQuickItem *notice = a->find(QStringLiteral("checkNotice"));
        return notice && notice->property("text").toString().startsWith("This account has not registered");
    }));
    a->screenshot(QStringLiteral("verify-person-not-registered"));
}

TEST_F(IdentityGuiTest, TheAuthorityAddsAndRemovesAVerifier)
{
    auto a = openAuthority();
    a->click(QStringLiteral("menu_verifiers"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("noVerifiers"), 15000));
    EXPECT_EQ(text(*a, QStringLiteral("appBarTitle")), "Verifiers");
    a->screenshot(QStringLiteral("verifiers-empty"));

    // A revoked account is refused before any confirmation.
    a->click(QStringLiteral("addVerifierButton"));
    ASSERT_TRUE(waitOpened(*a, "addVerifierSheet"));
    // Has the right prefix but is not a complete address, so the error comes from validating the
    // address and not from the prefix alone.
    fillBlock(*a, QStringLiteral("verifierAddressBlock"), QStringLiteral("cosmos1abc"));
    EXPECT_EQ(property(*a, QStringLiteral("verifierAddressBlock"), "errorText").toString(),
              "Not a valid address (cosmos1…)");
    EXPECT_FALSE(enabled(*a, QStringLiteral("continueAddButton")));
    // Selects the rejected text so that the typed address replaces it; without this, Dave's
    // address would be appended to "cosmos1abc".
    QTest::keyClick(&a->view(), Qt::Key_A, Qt::ControlModifier);
    a->typeText(dave);
    fillBlock(*a, QStringLiteral("verifierNameBlock"), QStringLiteral("Dave"));
    ASSERT_TRUE(enabled(*a, QStringLiteral("continueAddButton")));
    a->click(QStringLiteral("continueAddButton"));
    // The form accepts Dave's address as valid. The refusal comes afterwards as a toast, with the
    // confirmation sheet still hidden and the add sheet closing.
    ASSERT_TRUE(a->waitUntil([&] { return toast(*a).startsWith("That account's ID is revoked"); }));
    EXPECT_FALSE(sheet(*a, "verifierConfirmSheet")->property("visible").toBool());
    ASSERT_TRUE(waitClosed(*a, "addVerifierSheet"));

    // Carol is registered: adding her also verifies her, two messages.
    a->click(QStringLiteral("addVerifierButton"));
    ASSERT_TRUE(waitOpened(*a, "addVerifierSheet"));
    fillBlock(*a, QStringLiteral("verifierAddressBlock"), carol);
    fillBlock(*a, QStringLiteral("verifierNameBlock"), QStringLiteral("Arima office"));
    // "Arima office" has 12 characters. The count also shows that the sheet reopened empty, since
    // a leftover "Dave" would have made it 16.
    EXPECT_EQ(property(*a, QStringLiteral("verifierNameBlock"), "helpText").toString(), "12 / 64");
    a->screenshot(QStringLiteral("verifiers-add-sheet"));
    a->click(QStringLiteral("continueAddButton"));
    ASSERT_TRUE(waitOpened(*a, "verifierConfirmSheet"));
    EXPECT_EQ(text(*a, QStringLiteral("verifierConfirmTitle")), "Add verifier");
    EXPECT_EQ(text(*a, QStringLiteral("verifierConfirmHeadline")), "Arima office");
    EXPECT_EQ(rowValue(*a, QStringLiteral("verifierConfirmLevelnow")), "Registered");
    // Two messages at 0.25 each, one to verify Carol and one to add her. Removing her below is a
    // single message and costs 0.25.
    EXPECT_EQ(rowValue(*a, QStringLiteral("verifierConfirmFee")), "0.5 Qelt");
    EXPECT_TRUE(text(*a, QStringLiteral("verifierConfirmNote")).startsWith("Verifiers must be Verified"));
    a->screenshot(QStringLiteral("verifiers-add-confirm"));
    a->click(QStringLiteral("verifierConfirmButton"));
    ASSERT_TRUE(a->waitFor("verifier_" + carol, 30000));
    EXPECT_EQ(toast(*a), "Arima office is now a verifier.");
    EXPECT_TRUE(text(*a, QStringLiteral("verifierSubtitle")).startsWith(carol.left(12) + "…" + carol.right(6)));
    // Asks the devnet directly, so the level is confirmed by the chain and not just by what the
    // window displays.
    const IdentityInfo carolNow = waitTask(devnet.client()->identity(carol));
    EXPECT_EQ(carolNow.level, IdentityLevel::verified);
    a->screenshot(QStringLiteral("verifiers-list"));

    a->click(QStringLiteral("removeVerifierButton"));
    ASSERT_TRUE(waitOpened(*a, "verifierConfirmSheet"));
    EXPECT_EQ(text(*a, QStringLiteral("verifierConfirmTitle")), "Remove verifier");
    EXPECT_EQ(rowValue(*a, QStringLiteral("verifierConfirmFee")), "0.25 Qelt");
    a->screenshot(QStringLiteral("verifiers-remove-confirm"));
    a->click(QStringLiteral("verifierConfirmButton"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("noVerifiers"), 30000));
    EXPECT_EQ(toast(*a), "Arima office is no longer a verifier.");
}

TEST_F(IdentityGuiTest, TheCodeIsReadFromAPictureOfTheQr)
{
    auto a = openAuthority();
    a->click(QStringLiteral("menu_verifyPerson"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("verifyPersonScreen")));
    EXPECT_TRUE(a->find(QStringLiteral("pickPictureButton")));
    a->screenshot(QStringLiteral("verify-person-with-picture"));

    const QByteArray photo = qrPicture(VerificationCode::encode("did:norvale:" + carol, kCarolDetails), "JPG");
    // The picker hands out the files in the order queued, one per click: a readable code, a
    // picture without one, and a damaged file. The fourth click finds the queue empty, which
    // stands for a cancelled dialog.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("id.jpg"), photo});
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("wall.png"), qrPicture(QString(), "PNG")});
    // The first 40 bytes of the JPEG cannot be decoded as an image, which must give a different
    // message from a picture that merely has no code.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("broken.png"), photo.left(40)});

    a->click(QStringLiteral("pickPictureButton"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("checkSection")));
    ASSERT_EQ(picker.openCalls.size(), 1);
    EXPECT_EQ(picker.openCalls[0].extensions, (QStringList{"png", "jpg", "jpeg"}));
    EXPECT_EQ(rowValue(*a, QStringLiteral("codeName")), "CAROL BAPTISTE");
    EXPECT_TRUE(a->find(QStringLiteral("seenTick")));

    a->click(QStringLiteral("pickPictureButton"));
    ASSERT_TRUE(a->waitFor(QStringLiteral("verifyError")));
    EXPECT_EQ(property(*a, QStringLiteral("verifyError"), "text").toString(), "No QR code found in this picture.");
    // A failed picture also removes the previous person's section, so Carol cannot be marked
    // Verified while the screen reports an error.
    EXPECT_EQ(a->find(QStringLiteral("checkSection")), nullptr);
    a->click(QStringLiteral("pickPictureButton"));
    // An error is already showing from the second picture, so the wait is for its text to change.
    ASSERT_TRUE(a->waitUntil([&] {
        QQuickItem *error = a->find(QStringLiteral("verifyError"));
        return error && error->property("text").toString() == "This picture cannot be read.";
    }));
    // A cancelled dialog changes nothing.
    a->click(QStringLiteral("pickPictureButton"));
    // There is no event to wait for when nothing should happen, so this leaves 200 ms in which an
    // unwanted change could show up.
    QTest::qWait(200);
    EXPECT_EQ(property(*a, QStringLiteral("verifyError"), "text").toString(), "This picture cannot be read.");
}

// A class of its own because TEST_F builds the fixture with its default constructor, before a test
// body could ask for a revoked demo account.
class RevokedIdentityGuiTest : public IdentityGuiTest {
protected:
    RevokedIdentityGuiTest() : IdentityGuiTest(true) {}
};

TEST_F(RevokedIdentityGuiTest, ARefusedRegistrationLeavesTheStoredDetailsAsTheyWere)
{
    // Details stored earlier, written in a way of their own.
    const QString key = "qelt.identity." + demoAccount().address;
    // Spacing and key order differ from what compactJson() would write. Even saving the same
    // details again would change the text, so the comparison at the end detects any rewrite.
    const QString earlier = QStringLiteral(
        R"({ "format": "norvale-id-v1", "salt": "ffeeddccbbaa99887766554433221100", "name": "OLD NAME", )"
        R"("phone": "+18685550000", "national_id": "OLD12345" })");
    store.set(key, earlier);

    auto w = openDemo(devnet.url(), kWide);
    WalletController &person = w->app().controller();
    ASSERT_TRUE(person.identityDetails());
    // Copied by value so that the comparison after the refusal is against the state from before
    // it.
    const IdentityDetails before = *person.identityDetails();

    w->click(QStringLiteral("identityTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("revokedPanel")));
    // A revoked ID offers no register button, which is why the test pushes the register screen
    // itself further down.
    EXPECT_EQ(w->find(QStringLiteral("registerButton")), nullptr);
    EXPECT_EQ(text(*w, QStringLiteral("detailsMissingText")), "The details behind this ID are not on this device. ");
    w->screenshot(QStringLiteral("identity-revoked"));

    // The register screen as the send screen's offer opens it.
    w->app().navigation().push(QStringLiteral("RegisterScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("registerScreen")));
    fillBlock(*w, QStringLiteral("nameBlock"), QStringLiteral("New Name"));
    fillBlock(*w, QStringLiteral("phoneBlock"), QStringLiteral("868 555 0199"));
    fillBlock(*w, QStringLiteral("nationalIdBlock"), QStringLiteral("NEW12345"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "registerConfirmSheet"));
    w->click(QStringLiteral("confirmRegisterButton"));
    // Both flags are needed: the message must be an error and be visible. The wait is long because
    // the refusal comes back from the network.
    ASSERT_TRUE(w->waitUntil([&] { return w->app().toasts().isError() && w->app().toasts().shown(); }, 30000));
    EXPECT_TRUE(toast(*w).contains("revoked")) << toast(*w).toStdString();
    // The review button becoming usable again shows that the busy state has ended and the form can
    // be sent once more.
    ASSERT_TRUE(w->waitUntil([&] { return enabled(*w, QStringLiteral("reviewButton")); }));
    EXPECT_TRUE(w->find(QStringLiteral("registerScreen")));
    // The stored text must be identical character for character, and the check below demands the
    // same of the details the controller holds in memory.
    EXPECT_EQ(store.value(key).value_or(""), earlier);
    ASSERT_TRUE(person.identityDetails());
    EXPECT_EQ(*person.identityDetails(), before);
    w->screenshot(QStringLiteral("register-refused"));
}

} // namespace
} // namespace qelt::testing
