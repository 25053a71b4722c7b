// Contacts in the real window: kept and edited under Settings, exported and imported
// back through the file dialogs, offered under the recipient field (a contact's memo fills
// the memo), named on the confirmation sheet, saved from the success screen, and the red
// warning for an address that looks like a contact but is another.

#include "wallet_window_test.h"

#include "elements/navigation.h"
#include "elements/toasts.h"
#include "platform/testing/fake_services.h"
#include "core/contacts.h"
#include "core/keys.h"
#include "core/tx.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/contacts_service.h"

#include <QTest>

namespace qelt::testing {
namespace {

// Shares the first and last six characters of the demo identity authority's data part (found once
// by search; a valid address of nobody's).
const QString kLookAlikeOfBob = QStringLiteral("cosmos1a5l8ymsa8c8v9jawdushl8jmdw64adxkl8lfyz");

class ContactsGuiTest : public WalletWindowTest {
protected:
    std::unique_ptr<AppWindow> openWithPicker()
    {
        store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        PlatformServices s = services();
        s.filePicker = &picker;
        auto w = std::make_unique<AppWindow>(s, QStringList{QStringLiteral("--endpoint"), devnet.url()},
                                             QSize(460, 900));
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().loaded(); }, 20000));
        return w;
    }
    void typeInto(AppWindow &w, const QString &field, const QString &text)
    {
        QQuickItem *item = w.waitFor(field);
        ASSERT_TRUE(item);
        item->setProperty("text", QString());
        w.click(item);
        w.typeText(text);
    }

    TestDevnet devnet{devnet::Genesis::demo()};
    FakeFilePicker picker;
    // The demo identity authority, funded by the demo genesis.
    const QString bob = QStringLiteral("cosmos1a5l8ymvjt6u5862hau6up94l0km02a97l8lfyz");
};

TEST_F(ContactsGuiTest, KeptInSettingsExportedAndImportedBack)
{
    auto w = openWithPicker();
    ContactsService &contacts = w->app().contacts();
    w->click(QStringLiteral("settingsButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("settingsScreen")));
    w->click(QStringLiteral("contactsTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("contactsScreen")));
    w->settle();
    w->screenshot(QStringLiteral("contacts-empty"));
    EXPECT_TRUE(w->find(QStringLiteral("noContacts")));

    w->click(QStringLiteral("addContactButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("contactNameField")));
    w->settle();
    typeInto(*w, QStringLiteral("contactNameField"), QStringLiteral("Demo Registry"));
    typeInto(*w, QStringLiteral("contactAddressField"), QStringLiteral("cosmos1nope"));
    w->click(QStringLiteral("contactSave"));
    EXPECT_EQ(text(*w, QStringLiteral("contactError")), "Not a valid Qelt address (cosmos1…)");
    w->screenshot(QStringLiteral("contacts-dialog-error"));
    typeInto(*w, QStringLiteral("contactAddressField"), bob);
    typeInto(*w, QStringLiteral("contactMemoField"), QStringLiteral("invoice 2207"));
    w->click(QStringLiteral("contactSave"));
    ASSERT_TRUE(w->waitUntil([&] { return contacts.count() == 1; }));
    ASSERT_TRUE(w->waitFor(QStringLiteral("contact_0")));
    w->settle();
    w->screenshot(QStringLiteral("contacts-list"));

    // Exported through the save dialog, deleted, imported back through the open dialog.
    picker.savePath = QStringLiteral("/home/user/Documents/qelt-contacts.json");
    w->click(QStringLiteral("exportContactsButton"));
    ASSERT_TRUE(w->waitUntil([&] { return !picker.saveCalls.isEmpty(); }));
    const QByteArray exported = picker.saveCalls.constLast().bytes;
    EXPECT_TRUE(w->waitUntil([&] {
        return w->app().toasts().message() == "Contacts saved to /home/user/Documents/qelt-contacts.json.";
    }));
    w->click(QStringLiteral("contact_0"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("contactDelete")));
    w->settle();
    w->click(QStringLiteral("contactDelete"));
    ASSERT_TRUE(w->waitUntil([&] { return contacts.count() == 0; }));
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("qelt-contacts.json"), exported});
    w->click(QStringLiteral("importContactsButton"));
    ASSERT_TRUE(w->waitUntil([&] { return contacts.count() == 1; }));
    EXPECT_EQ(contacts.contacts().constFirst(),
              (Contact{QStringLiteral("Demo Registry"), bob, QStringLiteral("invoice 2207")}));
    EXPECT_TRUE(w->waitUntil([&] { return w->app().toasts().message() == "1 contact imported."; }));
}

TEST_F(ContactsGuiTest, ChosenUnderTheRecipientNamedOnTheSheetAndWarnedOfLookAlikes)
{
    auto w = openWithPicker();
    ContactsService &contacts = w->app().contacts();
    ASSERT_EQ(contacts.save(QStringLiteral("Demo Registry"), bob, QStringLiteral("invoice 2207")), "");

    w->click(QStringLiteral("sendTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    w->settle();
    // The focused empty field offers the contact; choosing it fills the memo too.
    ASSERT_TRUE(w->waitFor(QStringLiteral("suggestion_0")));
    w->screenshot(QStringLiteral("contacts-suggestions"));
    w->click(QStringLiteral("suggestion_0"));
    EXPECT_EQ(property(*w, QStringLiteral("recipientField"), "text").toString(), bob);
    EXPECT_EQ(property(*w, QStringLiteral("memoField"), "text").toString(), "invoice 2207");
    typeInto(*w, QStringLiteral("amountField"), QStringLiteral("2"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmContact")));
    EXPECT_EQ(property(*w, QStringLiteral("confirmContact"), "value").toString(), "Demo Registry");
    QTest::qWait(300);
    w->screenshot(QStringLiteral("contacts-confirm-named"));
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("confirmContact")); }));

    // An address that shares the contact's ends but not its middle.
    typeInto(*w, QStringLiteral("recipientField"), kLookAlikeOfBob);
    const QString warning = "This address looks like Demo Registry but is a different address.";
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("lookAlikeWarning")) == warning; }));
    w->screenshot(QStringLiteral("contacts-look-alike"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmLookAlike")));
    EXPECT_EQ(text(*w, QStringLiteral("confirmLookAlike")), warning);
    EXPECT_FALSE(w->find(QStringLiteral("confirmContact")));
    QTest::qWait(300);
    w->screenshot(QStringLiteral("contacts-confirm-look-alike"));
}

TEST_F(ContactsGuiTest, SuggestionsAreReachedAndChosenWithTheKeyboard)
{
    auto w = openWithPicker();
    ContactsService &contacts = w->app().contacts();
    const QString contract = QStringLiteral("cosmos1nc5tatafv6eyq7llkr2gv50ff9e22mnf70qgjlv737ktmt4eswrqez7la9");
    ASSERT_EQ(contacts.save(QStringLiteral("Demo Registry"), bob, QString()), "");
    ASSERT_EQ(contacts.save(QStringLiteral("Escrow desk"), contract, QStringLiteral("deal 12")), "");

    w->click(QStringLiteral("sendTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    w->settle();
    ASSERT_TRUE(w->waitFor(QStringLiteral("suggestion_1")));
    w->click(QStringLiteral("recipientField"));
    const auto focused = [&] {
        QQuickItem *item = w->view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // Tab leaves the field (and the buttons in it) for the rows, one after the other; the
    // rows stay while the focus goes from one to the next.
    for (int i = 0; i < 4 && focused() != "suggestion_0"; ++i) {
        QTest::keyClick(&w->view(), Qt::Key_Tab);
        w->settle();
    }
    ASSERT_EQ(focused(), "suggestion_0");
    QTest::keyClick(&w->view(), Qt::Key_Tab);
    w->settle();
    ASSERT_EQ(focused(), "suggestion_1");
    ASSERT_TRUE(w->find(QStringLiteral("suggestion_0")));
    w->screenshot(QStringLiteral("contacts-suggestion-keyboard"));
    // Back-tab returns to the first row; Space chooses it.
    QTest::keyClick(&w->view(), Qt::Key_Backtab);
    w->settle();
    ASSERT_EQ(focused(), "suggestion_0");
    QTest::keyClick(&w->view(), Qt::Key_Space);
    w->settle();
    const QString chosen = property(*w, QStringLiteral("recipientField"), "text").toString();
    EXPECT_TRUE(chosen == bob || chosen == contract) << chosen.toStdString();
    EXPECT_FALSE(w->find(QStringLiteral("suggestion_0")));
    // The send screen takes the focus on to the amount.
    EXPECT_EQ(focused(), "amountField");
}

TEST_F(ContactsGuiTest, TheSuccessScreenSavesANewRecipient)
{
    auto w = openWithPicker();
    ContactsService &contacts = w->app().contacts();
    w->app().navigation().push(QStringLiteral("SendSuccessScreen"),
                               {{QStringLiteral("txHash"), QString(64, QLatin1Char('A'))},
                                {QStringLiteral("amountText"), QStringLiteral("2 Qelt")},
                                {QStringLiteral("recipient"), bob}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("saveContactButton")));
    w->settle();
    w->click(QStringLiteral("saveContactButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("contactNameField")));
    EXPECT_EQ(property(*w, QStringLiteral("contactAddressField"), "text").toString(), bob);
    typeInto(*w, QStringLiteral("contactNameField"), QStringLiteral("Registry"));
    w->click(QStringLiteral("contactSave"));
    ASSERT_TRUE(w->waitUntil([&] { return contacts.count() == 1; }));
    EXPECT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("saveContactButton")); }));
    EXPECT_EQ(w->app().toasts().message(), "Saved Registry as a contact.");
}

TEST_F(ContactsGuiTest, AnUnknownSenderOfATinyPaymentIsMarkedInTheHistory)
{
    auto w = openWithPicker();
    // The escrow arbiter, whom the demo wallet never paid, sends it 0.001 Qelt.
    devnet::DemoAccount arbiter;
    for (const auto &account : devnet::demoAccounts())
        if (account.role.contains(QStringLiteral("arbiter")))
            arbiter = account;
    ASSERT_FALSE(arbiter.phrase.isEmpty());
    auto client = devnet.client();
    const TxResult sent = submitTx(devnet, *client, WalletKey::fromMnemonic(arbiter.phrase),
                                   {msgSend(BigInt(1), QStringLiteral("qelm"), arbiter.address, demoAccount().address)});
    ASSERT_EQ(sent.code, 0);
    waitTask(w->app().controller().refresh());
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("txTileSubtitle")) == kTinySenderMark; }));
    w->screenshot(QStringLiteral("contacts-tiny-sender"));
    // Kept as a contact, it is no unknown sender any more.
    ASSERT_EQ(w->app().contacts().save(QStringLiteral("Arbiter"), arbiter.address, QString()), "");
    EXPECT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("txTileSubtitle")) != kTinySenderMark; }));
}

} // namespace
} // namespace qelt::testing
