// The sign page screen in the real window, against a devnet of the demo network with its
// Verified signer, driven by clicks and keys: a typed page and a page of an uploaded PDF
// signed end to end, the document types dialog, and the problems the screen stops at.

#include "wallet_window_test.h"

#include "core/documents/attest.h"
#include "core/pdf/pdf_engine.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "pdf/pdf_fixtures.h"
#include "screens/documents/sign/sign_page_model.h"
#include "platform/testing/fake_services.h"
#include "support/devnet_fixture.h"
#include "support/node_proxy.h"
#include "support/wait_task.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// Fixture shared by the tests below. A test queues files in `picker` if it needs any, opens the
// window with openSignScreen(), fills the form with tap(), typeInto() or pasteText(), then calls
// review() and confirmAndSign(), and looks the result up with record(). The helpers find items by
// object name, so renaming an item in the screen breaks them here.
class SignPageGuiTest : public WalletWindowTest {
protected:
    SignPageGuiTest() : devnet(devnet::Genesis::demo(), 300ms)
    {
        // The sealed originals go to a folder of the test run.
        QStandardPaths::setTestModeEnabled(true);
    }

    // The Verified signer's window on `endpoint`, with the sign screen open.
    std::unique_ptr<AppWindow> openSignScreen(const QString &endpoint = QString())
    {
        // The phrase has to be in the store before the window is built, so that the app starts
        // with this account's wallet and goes to the home screen.
        store.set(QStringLiteral("qelt.mnemonic"), devnet::demoAccounts().at(3).phrase);
        PlatformServices s = services();
        // The window gets a pointer to the fixture's own picker. This holds because a test keeps
        // its window in a local variable, which is gone before the fixture's members are.
        s.filePicker = &picker;
        auto w = std::make_unique<AppWindow>(
            s, QStringList{QStringLiteral("--endpoint"), endpoint.isEmpty() ? devnet.url() : endpoint},
            QSize(560, 1500));
        // EXPECT and not ASSERT, here and in the other helpers that return a value: a gtest ASSERT
        // can stand only in a function returning void. After a failure the helper therefore runs
        // on and still gives back the window.
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().loaded(); }, 20000));
        // The screen is pushed directly with its fee and page limit as properties, without going
        // through the home screen's own controls. A fee of 2000 is shown as 2 Qelt, the figure the
        // first test expects on the sheet.
        w->app().navigation().push(QStringLiteral("SignPageScreen"),
                                   {{QStringLiteral("attestFee"), QStringLiteral("2000")},
                                    {QStringLiteral("maxPages"), 100}});
        EXPECT_TRUE(w->waitFor(QStringLiteral("signPageScreen")));
        return w;
    }

    // Scrolls the form so that the item shows.
    static void reveal(AppWindow &w, QQuickItem *item)
    {
        // Does nothing when the item or the scroller is missing, so callers may pass on a lookup
        // that found nothing.
        QQuickItem *scroller = w.find(QStringLiteral("signScroller"));
        if (!item || !scroller)
            return;
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        // The position is taken relative to the scrolled content, not the window, so it does not
        // depend on how far the form is scrolled already.
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        // The floor of 0 matters when the form is shorter than the view: a negative upper bound
        // would break the clamp below.
        const qreal maxY = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        // Leaves 40 pixels above the item, within the scroll range. With content of 2000 and a
        // view of 1400 the range ends at 600: an item at 900 asks for 860 and gets 600, one at 20
        // asks for -20 and gets 0.
        scroller->setProperty("contentY", std::clamp<qreal>(y - 40, 0, maxY));
        // Lets the event loop run, so that the new scroll position is in effect before a click is
        // aimed at the item.
        QTest::qWait(20);
    }
    static void tap(AppWindow &w, const QString &name)
    {
        QQuickItem *item = w.waitFor(name);
        reveal(w, item);
        w.click(item);
    }
    // The text field of a FormFieldBlock.
    static QQuickItem *field(AppWindow &w, const QString &block)
    {
        QQuickItem *b = w.waitFor(block);
        if (!b)
            return nullptr;
        // A block may hold both a single line and a multi-line input, so existence alone does not
        // decide: the single line one counts only while it is visible, otherwise the multi-line
        // one is given.
        QQuickItem *single = findAnyItem(b, QStringLiteral("formField"));
        return single && single->isVisible() ? single : findAnyItem(b, QStringLiteral("formFieldMulti"));
    }
    static void typeInto(AppWindow &w, const QString &block, const QString &text)
    {
        QQuickItem *f = field(w, block);
        reveal(w, f);
        w.click(f);
        // Select all and Backspace empty the field first, so the text replaces what was there,
        // such as a name filled in by an import.
        QTest::keyClick(&w.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&w.view(), Qt::Key_Backspace);
        // Line breaks are sent as Return keys between the typed pieces. "a,\n\nb" splits into
        // "a,", "" and "b", which gives two Returns in a row and so keeps the empty line.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(&w.view(), Qt::Key_Return);
            w.typeText(lines[i]);
        }
    }
    // A long text put into the focused page field in one go, as a paste would.
    static void pasteText(AppWindow &w, const QString &text)
    {
        QQuickItem *f = field(w, QStringLiteral("signTextBlock"));
        reveal(w, f);
        // A long text reaches below the window: the field takes the focus as a tap on it would.
        f->forceActiveFocus();
        // Replaces the whole text at once without key events. For thousands of characters this
        // avoids typing them one by one.
        f->setProperty("text", text);
    }
    // Meant for a block that is on the screen, as the field found is read directly.
    static QString fieldText(AppWindow &w, const QString &block) { return field(w, block)->property("text").toString(); }
    static bool waitToast(AppWindow &w, const QString &text)
    {
        // The whole message must match and the toast must still be showing, so an earlier
        // problem's toast does not satisfy the wait for the next one.
        return w.waitUntil([&] { return w.app().toasts().shown() && w.app().toasts().message() == text; }, 30000);
    }
    static bool waitReady(AppWindow &w, bool ready = true)
    {
        // With `ready` false this waits for a button that is there but disabled. A missing button
        // satisfies neither case.
        return w.waitUntil([&] {
            QQuickItem *button = w.find(QStringLiteral("reviewButton"));
            return button && button->property("enabled").toBool() == ready;
        });
    }
    static QString sheetRow(AppWindow &w, const QString &label)
    {
        return rowValue(w, QStringLiteral("signConfirmRow_") + label);
    }
    // Review, and the confirmation sheet up.
    void review(AppWindow &w)
    {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
        // own checks of the sheet.
        ASSERT_TRUE(waitReady(w));
        tap(w, QStringLiteral("reviewButton"));
        ASSERT_TRUE(waitOpened(w, "signConfirmSheet"));
    }
    // Confirms the sheet and waits for the signed page screen to be asked for; gives its hash.
    QString confirmAndSign(AppWindow &w)
    {
        // The spy is set up before the click, or a quick signing could emit the signal unseen.
        QSignalSpy replaced(&w.app().navigation(), &Navigation::replaceRequested);
        // Every text the busy button shows, as it changes.
        // Every stage the screen shows, as it changes.
        QStringList stages;
        QQuickItem *screen = w.find(QStringLiteral("signPageScreen"));
        // The model is reached as a child object of the screen, since the stages pass too quickly
        // to be read reliably from the window by polling.
        SignPageModel *model = screen ? screen->findChild<SignPageModel *>() : nullptr;
        EXPECT_TRUE(model);
        QMetaObject::Connection follow;
        if (model) {
            // The signal also fires for changes that have nothing to do with the stage, so empty
            // and already seen texts are skipped. What remains is the stages in order of first
            // appearance.
            follow = QObject::connect(model, &SignPageModel::changed, model, [model, &stages] {
                const QString text = model->stageText();
                if (!text.isEmpty() && !stages.contains(text))
                    stages.append(text);
            });
        }
        w.click(QStringLiteral("signConfirmButton"));
        const bool done = w.waitUntil([&] { return !replaced.isEmpty(); }, 40000);
        // The handler writes to the local `stages` by reference, so it must be cut off before this
        // function returns, also after a timeout.
        QObject::disconnect(follow);
        EXPECT_TRUE(done);
        // value(0) gives an empty string for an empty list, so a run that reported no stage fails
        // the comparison and does not crash.
        EXPECT_EQ(stages.value(0), QStringLiteral("Signing on this device…"))
            << stages.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(stages.contains(QStringLiteral("Broadcasting…"))) << stages.join(QStringLiteral(", ")).toStdString();
        // An empty hash tells the caller that no page was signed. The tests assert on it before
        // they look for the record.
        if (!done)
            return QString();
        // The request carries the screen's name first and its properties second; the hash is among
        // the properties.
        EXPECT_EQ(replaced.first().at(0).toString(), QStringLiteral("SignedPageScreen"));
        return replaced.first().at(1).toMap().value(QStringLiteral("pageHash")).toString();
    }
    // Whether a dialog of the window (a popup, not an item) is fully open or fully gone.
    static bool waitDialog(AppWindow &w, const char *name, bool open)
    {
        // The two cases are not opposites. While the dialog animates, `opened` is still false and
        // `visible` is true, so neither holds, and the wait lasts until the transition has ended.
        // A dialog that is not found counts as neither open nor gone.
        const bool done = w.waitUntil([&] {
            QObject *d = sheet(w, name);
            return d && (open ? d->property("opened").toBool() : !d->property("visible").toBool());
        });
        w.settle();
        return done;
    }
    std::optional<SignedPage> record(AppWindow &w, const QString &hash)
    {
        // Asks the wallet's service for its signed pages and not the screen, so the checks on the
        // result do not depend on what the window shows. No match gives an empty optional.
        for (const SignedPage &page : waitTask(w.app().attest().signedPages())) {
            if (page.hash() == hash)
                return page;
        }
        return std::nullopt;
    }

    TestDevnet devnet;
    // Hands out the files queued in `nextOpen` in order, one per upload, and records the calls in
    // `openCalls`.
    FakeFilePicker picker;
};

TEST_F(SignPageGuiTest, SignsATypedPageEndToEnd)
{
    auto w = openSignScreen();
    EXPECT_FALSE(enabled(*w, QStringLiteral("reviewButton")));
    // The total is the signing fee of 2 Qelt plus 0.25 Qelt on top. The account starts with
    // 100,000, hence 99,997.75 left.
    EXPECT_EQ(rowValue(*w, QStringLiteral("totalRow")), QStringLiteral("2.25 Qelt"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("balanceAfterRow")), QStringLiteral("99,997.75 Qelt"));
    w->screenshot(QStringLiteral("sign_empty"));

    typeInto(*w, QStringLiteral("signNameBlock"), QStringLiteral("Reference for Ana"));
    // The extra spaces and the empty line are deliberate: they show that the text is tidied before
    // it is counted and signed.
    typeInto(*w, QStringLiteral("signTextBlock"),
             QStringLiteral("To whom it may concern,\n\nAna   worked with us for three years.\nWe recommend her."));
    // The line under the text is worked out after the typing, so the test waits for its final form
    // before comparing the whole of it.
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("fitLine")).endsWith(QStringLiteral("wide.")); }));
    // The count is of the tidied text: 23, 35 and 17 characters in three lines plus two line
    // breaks make 77. As typed it would be 80.
    EXPECT_EQ(text(*w, QStringLiteral("fitLine")), QStringLiteral("77 characters. QR stamp 4.0 cm wide."));
    // A bare address is typed; the sheet and the signed record show it with the did:norvale:
    // prefix.
    typeInto(*w, QStringLiteral("signAboutBlock"), devnet::demoAccounts().at(0).address);
    tap(*w, QStringLiteral("expiryChip_12"));
    const QDate inAYear = addMonthsRolling(QDate::currentDate(), 12);
    EXPECT_EQ(rowValue(*w, QStringLiteral("expiryRow")), inAYear.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(property(*w, QStringLiteral("expiryChip_12"), "checked").toBool());
    // The calendar opens on that month; the 15th of the month after it is picked.
    tap(*w, QStringLiteral("expiryRow"));
    ASSERT_TRUE(waitDialog(*w, "expiryDateDialog", true));
    w->screenshot(QStringLiteral("sign_expiry_calendar"));
    w->click(QStringLiteral("expiryNextMonth"));
    w->click(QStringLiteral("expiryDay_15"));
    ASSERT_TRUE(waitDialog(*w, "expiryDateDialog", false));
    // Counting from the first of the month avoids the shortening of days such as the 31st, and
    // addMonths carries December over into the next year. The 15th exists in any month.
    const QDate next = QDate(inAYear.year(), inAYear.month(), 1).addMonths(1);
    const QDate picked(next.year(), next.month(), 15);
    EXPECT_EQ(rowValue(*w, QStringLiteral("expiryRow")), picked.toString(QStringLiteral("yyyy-MM-dd")));
    // A date picked by hand no longer matches the twelve month chip, so the chip must let go.
    EXPECT_FALSE(property(*w, QStringLiteral("expiryChip_12"), "checked").toBool());
    tap(*w, QStringLiteral("paper_a4"));
    tap(*w, QStringLiteral("placementRow"));
    ASSERT_TRUE(waitOpened(*w, "qrPlacementSheet"));
    w->screenshot(QStringLiteral("sign_placement_sheet"));
    w->click(QStringLiteral("placement_tr"));
    ASSERT_TRUE(waitClosed(*w, "qrPlacementSheet"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("placementRow")), QStringLiteral("Top right"));
    reveal(*w, w->find(QStringLiteral("signNameBlock")));
    w->screenshot(QStringLiteral("sign_filled"));

    review(*w);
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Name")), QStringLiteral("Reference for Ana"));
    // The test picks no document type, so this is the one the form starts with.
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Document")), QStringLiteral("Job letter"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Page")), QStringLiteral("1 of 1"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("About")), QStringLiteral("did:norvale:") + devnet::demoAccounts().at(0).address);
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Valid until")), picked.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Length")), QStringLiteral("77 characters"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Printed as")), QStringLiteral("norvale page"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("QR stamp")), QStringLiteral("Top right"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Signing fee")), QStringLiteral("2 Qelt"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Total")), QStringLiteral("2.25 Qelt"));
    w->screenshot(QStringLiteral("sign_confirm_sheet"));

    const QString hash = confirmAndSign(*w);
    ASSERT_FALSE(hash.isEmpty());
    // While it signs the back action does nothing.
    EXPECT_FALSE(property(*w, QStringLiteral("signPageScreen"), "backEnabled").toBool());
    const std::optional<SignedPage> signed_ = record(*w, hash);
    ASSERT_TRUE(signed_);
    EXPECT_GE(signed_->height, 1);
    EXPECT_FALSE(signed_->txHash.isEmpty());
    EXPECT_EQ(signed_->issuerName, QStringLiteral("Norvale Demo Registry"));
    // The record holds the tidied text, with single spaces and no empty line, which matches the 77
    // characters shown before signing.
    EXPECT_EQ(signed_->page.text(),
              QStringLiteral("To whom it may concern,\nAna worked with us for three years.\nWe recommend her."));
    EXPECT_EQ(signed_->page.name(), QStringLiteral("Reference for Ana"));
    EXPECT_EQ(signed_->paper, QStringLiteral("a4"));
    EXPECT_EQ(signed_->qrPlacement, QrPlacement::topRight);
    EXPECT_EQ(signed_->subject, QStringLiteral("did:norvale:") + devnet::demoAccounts().at(0).address);
    ASSERT_TRUE(signed_->expiresAt);
    // The page stays valid through the whole of the picked day, not just up to its start.
    EXPECT_EQ(*signed_->expiresAt, endOfDay(picked));
    EXPECT_FALSE(signed_->hasOriginal());
    // The signed page screen takes the sign screen's place.
    ASSERT_TRUE(w->waitUntil([&] {
        QQuickItem *status = w->find(QStringLiteral("signedStatusText"));
        return status && status->isVisible() && status->property("text").toString() == "Signed on norvale";
    }));
    EXPECT_EQ(w->find(QStringLiteral("signPageScreen")), nullptr);
    w->settle();
    w->screenshot(QStringLiteral("sign_done_signed_page"));
}

TEST_F(SignPageGuiTest, SignsPageTwoOfAnUploadedPdf)
{
    QList<FixturePage> pages;
    for (const char *words : {"First page of the lease", "Second page of the lease, rent and deposit",
                              "Third page of the lease"}) {
        FixturePage p;
        p.text = QString::fromLatin1(words);
        pages.append(p);
    }
    const QByteArray pdf = fixturePdf(pages);
    // The capital extension is deliberate: the file must still be taken as a PDF, and the
    // suggested name must come out as "Lease" without it.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("Lease.PDF"), pdf});
    auto w = openSignScreen();
    tap(*w, QStringLiteral("uploadButton"));
    // The import runs on after the tap. The page count arriving in the form is the sign that the
    // fields below it can be read.
    ASSERT_TRUE(w->waitUntil([&] { return fieldText(*w, QStringLiteral("signPagesBlock")) == QStringLiteral("3"); }));
    EXPECT_EQ(fieldText(*w, QStringLiteral("signPageBlock")), QStringLiteral("1"));
    EXPECT_EQ(fieldText(*w, QStringLiteral("signNameBlock")), QStringLiteral("Lease"));
    EXPECT_EQ(text(*w, QStringLiteral("importHelp")),
              QStringLiteral("From Lease.PDF, 3 pages. Check the text below: it is exactly what gets signed."));
    EXPECT_TRUE(text(*w, QStringLiteral("originalNote")).startsWith(QStringLiteral("The signed PDF will be your original")));
    EXPECT_FALSE(w->find(QStringLiteral("paperSelector"))) << "the original's paper is its own";

    // The second page, chosen by keyboard in "Page from the file".
    QQuickItem *box = w->waitFor(QStringLiteral("importedPageBox"));
    reveal(*w, box);
    // Given the focus without a click, the box stays closed, and the Down key moves its choice
    // straight to the next page.
    box->forceActiveFocus();
    QTest::keyClick(&w->view(), Qt::Key_Down);
    ASSERT_TRUE(w->waitUntil([&] { return fieldText(*w, QStringLiteral("signPageBlock")) == QStringLiteral("2"); }));
    EXPECT_EQ(fieldText(*w, QStringLiteral("signTextBlock")), QStringLiteral("Second page of the lease, rent and deposit"));
    reveal(*w, w->find(QStringLiteral("uploadButton")));
    w->screenshot(QStringLiteral("sign_pdf_page_2"));

    // One character more parts the text from its page: the typeset layout, on a paper.
    QQuickItem *textField = field(*w, QStringLiteral("signTextBlock"));
    w->click(textField);
    // Ctrl+End puts the cursor behind the last character wherever the click landed, so exactly one
    // character is appended here, and the same one is removed further down.
    QTest::keyClick(&w->view(), Qt::Key_End, Qt::ControlModifier);
    w->typeText(QStringLiteral("!"));
    ASSERT_TRUE(w->waitUntil(
        [&] { return text(*w, QStringLiteral("originalNote")).startsWith(QStringLiteral("You changed the text")); }));
    EXPECT_TRUE(w->find(QStringLiteral("paperSelector")));
    reveal(*w, w->find(QStringLiteral("uploadButton")));
    w->screenshot(QStringLiteral("sign_pdf_changed"));
    w->click(textField);
    QTest::keyClick(&w->view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&w->view(), Qt::Key_Backspace);
    // Taking the character out brings the original back: what counts is whether the text equals
    // the page's text, not whether it was ever edited.
    ASSERT_TRUE(w->waitUntil(
        [&] { return text(*w, QStringLiteral("originalNote")).startsWith(QStringLiteral("The signed PDF will be")); }));

    review(*w);
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Page")), QStringLiteral("2 of 3"));
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Printed as")), QStringLiteral("Your exact PDF page"));
    EXPECT_FALSE(w->find(QStringLiteral("signConfirmWarning"))) << "an unsigned PDF needs no warning";
    const QString hash = confirmAndSign(*w);
    ASSERT_FALSE(hash.isEmpty());
    const std::optional<SignedPage> signed_ = record(*w, hash);
    ASSERT_TRUE(signed_);
    EXPECT_GE(signed_->height, 1);
    EXPECT_EQ(signed_->page.page(), 2);
    EXPECT_EQ(signed_->page.pages(), 3);
    ASSERT_TRUE(signed_->hasOriginal());
    // The page's own size, upright. The rotated page in the next test gives the same two numbers
    // swapped.
    EXPECT_EQ(*signed_->originalWidth, 612);
    EXPECT_EQ(*signed_->originalHeight, 792);
    // The kept original is the second page alone.
    const std::optional<QByteArray> original = waitTask(w->app().attest().originalPage(*signed_));
    ASSERT_TRUE(original);
    // Comparing the whole list proves two things at once: the kept file has a single page, and it
    // is the chosen one.
    EXPECT_EQ(waitTask(pdfPageTexts(*original)), QStringList{QStringLiteral("Second page of the lease, rent and deposit")});
}

TEST_F(SignPageGuiTest, SignedAndRotatedPdfPages)
{
    FixturePage rotated;
    rotated.rotate = 90;
    rotated.text = QStringLiteral("A page printed sideways");
    // The two files are taken in this order by the two uploads below, so swapping these lines
    // would swap the cases.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("certified.pdf"), signedPdf(1, 1)});
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("sideways.pdf"), fixturePdf({rotated})});
    auto w = openSignScreen();

    // A certified PDF is warned about before the user confirms.
    tap(*w, QStringLiteral("uploadButton"));
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("importHelp")).startsWith(QStringLiteral("From certified.pdf")); }));
    review(*w);
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Printed as")), QStringLiteral("Your exact PDF page"));
    EXPECT_TRUE(text(*w, QStringLiteral("signConfirmWarning")).startsWith(QStringLiteral("Your PDF is certified")));
    w->screenshot(QStringLiteral("sign_confirm_certified"));
    // Cancelling leaves the certified page unsigned, and the second upload then replaces it in the
    // same form.
    w->click(QStringLiteral("signCancelButton"));
    ASSERT_TRUE(waitClosed(*w, "signConfirmSheet"));

    // A rotated page is kept as a picture of the page as displayed.
    tap(*w, QStringLiteral("uploadButton"));
    ASSERT_TRUE(w->waitUntil(
        [&] { return fieldText(*w, QStringLiteral("signTextBlock")) == QStringLiteral("A page printed sideways"); }));
    review(*w);
    EXPECT_EQ(sheetRow(*w, QStringLiteral("Printed as")), QStringLiteral("An image of your PDF page"));
    EXPECT_FALSE(w->find(QStringLiteral("signConfirmWarning")));
    const QString hash = confirmAndSign(*w);
    ASSERT_FALSE(hash.isEmpty());
    const std::optional<SignedPage> signed_ = record(*w, hash);
    ASSERT_TRUE(signed_ && signed_->hasOriginal());
    // Displayed sideways: the rendering is as wide as the page is tall.
    EXPECT_EQ(*signed_->originalWidth, 792);
    EXPECT_EQ(*signed_->originalHeight, 612);
    const std::optional<QByteArray> picture = waitTask(w->app().attest().originalPage(*signed_));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->startsWith("\xFF\xD8\xFF")) << "a JPEG picture, not a PDF";
}

TEST_F(SignPageGuiTest, AddsAndRemovesADocumentType)
{
    auto w = openSignScreen();
    tap(*w, QStringLiteral("addDocTypeButton"));
    ASSERT_TRUE(waitDialog(*w, "docTypesDialog", true));
    // Sent without a click on the field first, so this also checks that the dialog takes keys as
    // soon as it opens. The empty name is refused.
    QTest::keyClick(&w->view(), Qt::Key_Return);
    EXPECT_EQ(text(*w, QStringLiteral("docTypeError")), QStringLiteral("Type a name"));
    // One character over the limit of 40. The field accepts it, and the error comes when it is
    // added, not while typing.
    w->typeText(QString(41, QLatin1Char('p')));
    EXPECT_FALSE(w->find(QStringLiteral("docTypeError"))) << "typing clears the error";
    w->click(QStringLiteral("docTypesAdd"));
    EXPECT_EQ(text(*w, QStringLiteral("docTypeError")), QStringLiteral("At most 40 characters"));
    w->screenshot(QStringLiteral("sign_doc_types_error"));
    // The click on the add button may have moved the focus, so the field is clicked again before
    // its text is selected and typed over.
    w->click(QStringLiteral("docTypeNameField"));
    QTest::keyClick(&w->view(), Qt::Key_A, Qt::ControlModifier);
    w->typeText(QStringLiteral("Payslip"));
    w->click(QStringLiteral("docTypesAdd"));
    ASSERT_TRUE(waitDialog(*w, "docTypesDialog", false));
    // A successful add closes the dialog by itself and selects the new type in the form.
    EXPECT_EQ(property(*w, QStringLiteral("docTypeBox"), "displayText").toString(), QStringLiteral("Payslip"));
    // The type is also written to the store, under a lower case form of its name. The same form
    // ends the names of its row and remove button.
    EXPECT_TRUE(waitTask(store.read(QStringLiteral("qelt.doctypes"))).value_or(QString()).contains(QStringLiteral("payslip")));

    tap(*w, QStringLiteral("addDocTypeButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("docTypeRow_payslip")));
    w->screenshot(QStringLiteral("sign_doc_types_dialog"));
    w->click(QStringLiteral("docTypeRemove_payslip"));
    ASSERT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("docTypeRow_payslip")); }));
    w->click(QStringLiteral("docTypesClose"));
    ASSERT_TRUE(waitDialog(*w, "docTypesDialog", false));
    // The removed type was the selected one, so the form must fall back to another choice and not
    // keep a type that is gone.
    EXPECT_EQ(property(*w, QStringLiteral("docTypeBox"), "displayText").toString(), QStringLiteral("Other document"));
}

TEST_F(SignPageGuiTest, StopsAtEachProblemWithItsToast)
{
    testing::FixturePage blank;
    // A page without any text stands in for a scan.
    blank.text = QString();
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("letter.rtf"), "{\\rtf1 A letter}"});
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("scan.pdf"), fixturePdf({blank})});
    auto w = openSignScreen();

    // The template left unfilled: the first four placeholders are named.
    tap(*w, QStringLiteral("templateButton"));
    ASSERT_TRUE(w->waitUntil(
        [&] { return fieldText(*w, QStringLiteral("signTextBlock")).startsWith(QStringLiteral("[Date]")); }));
    // Review stays enabled with placeholders in the text: this problem, like the next two, is
    // found when the button is tapped.
    ASSERT_TRUE(waitReady(*w));
    tap(*w, QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitToast(*w, QStringLiteral("Fill in or remove the template parts still in brackets: [Date], "
                                             "[full name], [ID number], [company name].")));
    w->screenshot(QStringLiteral("sign_problem_placeholders"));

    // Characters the PDF font lacks.
    pasteText(*w, QStringLiteral("Signed in 東京 by the board."));
    ASSERT_TRUE(waitReady(*w));
    tap(*w, QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitToast(*w, QStringLiteral("These characters cannot be printed in the PDF font: 東 京. Remove or "
                                             "replace them.")));
    w->screenshot(QStringLiteral("sign_problem_glyphs"));

    // Too long for one page, though its QR code holds it.
    pasteText(*w, QStringLiteral("lorem ipsum dolor sit amet ").repeated(450));
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("fitLine")).endsWith(QStringLiteral("wide.")); }));
    ASSERT_TRUE(waitReady(*w));
    tap(*w, QStringLiteral("reviewButton"));
    // Just the start is compared, as the number of characters to cut depends on the layout.
    ASSERT_TRUE(w->waitUntil([&] {
        return w->app().toasts().shown()
            && w->app().toasts().message().startsWith(
                QStringLiteral("The text does not fit one Letter page with the stamp, even at 9 pt. Cut about "));
    }, 30000)) << w->app().toasts().message().toStdString();
    w->screenshot(QStringLiteral("sign_problem_page_too_long"));

    // Too long for the QR code: the line under the text says so and Review stays off.
    QRandomGenerator random(11);
    QString noise;
    // 2500 random values as two hex digits each, 5 becoming "05", make 5000 characters. That is
    // less than half of the text above, yet it is too long for the stamp because nothing in it
    // repeats in a regular way.
    for (int i = 0; i < 2500; ++i)
        noise += QString::number(random.bounded(256), 16).rightJustified(2, QLatin1Char('0'));
    pasteText(*w, noise);
    ASSERT_TRUE(w->waitUntil([&] {
        return text(*w, QStringLiteral("fitLine")).startsWith(QStringLiteral("Too long for the QR stamp: cut about "));
    }));
    EXPECT_TRUE(waitReady(*w, false));
    // Clears the toast left from the page length problem, so that it is not in the picture.
    w->app().toasts().hide();
    reveal(*w, w->find(QStringLiteral("signAboutBlock")));
    w->screenshot(QStringLiteral("sign_problem_qr_too_long"));

    // Files it cannot take, the form as it was.
    tap(*w, QStringLiteral("uploadButton"));
    ASSERT_TRUE(waitToast(*w, QStringLiteral("Choose a Word (.docx), PDF or text (.txt) file, not .rtf.")));
    w->screenshot(QStringLiteral("sign_problem_rtf"));
    tap(*w, QStringLiteral("uploadButton"));
    ASSERT_TRUE(waitToast(
        *w, QStringLiteral("No text found in that file. A scanned PDF is a picture: type or paste its text instead.")));
    // Both refused files leave the text exactly as it was. The picker was opened once for each of
    // them.
    EXPECT_EQ(fieldText(*w, QStringLiteral("signTextBlock")), noise);
    EXPECT_EQ(picker.openCalls.size(), 2);
}

TEST_F(SignPageGuiTest, AFailedSubmissionKeepsTheFields)
{
    // Answers just the broadcast itself. For other requests the empty result lets the devnet
    // reply, so the window loads and the form works as usual up to the submission.
    NodeProxy proxy(devnet.url(), [](const HttpRequest &request, const NodeProxy::Upstream &)
                                      -> std::optional<HttpResponse> {
        if (!isBroadcast(request))
            return std::nullopt;
        // The node's own refusal of this transaction: certain that nothing was sent (an error
        // status would leave that open, and the wallet would look for the transaction).
        return HttpResponse::json(200, R"({"tx_response":{"code":13,"codespace":"sdk","raw_log":)"
                                       R"("insufficient fee; the node is shutting down","txhash":""}})");
    });
    auto w = openSignScreen(proxy.url());
    typeInto(*w, QStringLiteral("signNameBlock"), QStringLiteral("Receipt 12"));
    typeInto(*w, QStringLiteral("signTextBlock"), QStringLiteral("Received with thanks."));
    review(*w);
    // Watches from before the click, so that the check further down covers the whole attempt: a
    // refused page must not lead to the signed page screen.
    QSignalSpy replaced(&w->app().navigation(), &Navigation::replaceRequested);
    w->click(QStringLiteral("signConfirmButton"));
    ASSERT_TRUE(w->waitUntil([&] { return w->app().toasts().shown(); }, 40000));
    EXPECT_TRUE(w->app().toasts().message().contains(QStringLiteral("shutting down")))
        << w->app().toasts().message().toStdString();
    // The button coming back marks the end of the attempt. The fields and the back action are
    // checked after that, when the screen is no longer busy.
    ASSERT_TRUE(waitReady(*w));
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_TRUE(property(*w, QStringLiteral("signPageScreen"), "backEnabled").toBool());
    EXPECT_EQ(fieldText(*w, QStringLiteral("signNameBlock")), QStringLiteral("Receipt 12"));
    EXPECT_EQ(fieldText(*w, QStringLiteral("signTextBlock")), QStringLiteral("Received with thanks."));
    EXPECT_TRUE(waitTask(w->app().attest().signedPages()).isEmpty()) << "the network never had it";
    w->screenshot(QStringLiteral("sign_submission_failed"));
}

} // namespace
} // namespace qelt::testing
