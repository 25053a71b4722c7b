// The verify screen by clicks, against a devnet behind a proxy: opened with no wallet at
// all, each step, each verdict, the text check with its differences, a photo with the
// close-up step, and the problems; and opened from the side menu of an open wallet.
// Screenshots go to test-output/gui/verify-*.png.

#include "wallet_window_test.h"

#include "../verify/verify_fixtures.h"

#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "core/verify/verify_document.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "support/node_proxy.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// Runs the verify screen on generated PDFs, photos and QR pictures and checks the verdict, the
// rows and the problem texts it shows. signPage records a page on the devnet, and the helpers from
// the fixtures typeset, alter or photograph it. choose then queues the bytes in a fake file
// picker, presses the button and waits for the check to end. Tests that need to look at a running
// check queue the file and click by themselves. The window without a wallet talks to the devnet
// through a proxy, which can hold back attestation answers.
const QSize kTall(900, 1500);

class VerifyGuiTest : public WalletWindowTest {
protected:
    // The proxy's handler captures this and reads holdAttestations at each request, so a test can
    // switch the behaviour while the window is running.
    VerifyGuiTest()
        : devnet(verifyGenesis())
        , client(devnet.client())
        , proxy(devnet.url(), [this](const HttpRequest &request, const NodeProxy::Upstream &)
                                  -> std::optional<HttpResponse> {
            // Only the attestation lookup is left without an answer; other requests go on to the
            // devnet, as does this one while the flag is off.
            if (holdAttestations && request.target.contains("/norvale/attest/v1/attestation/"))
                return HttpResponse::silence();
            return std::nullopt;
        })
    {
    }

    // The window with no wallet (onboarding at its root) and the verify screen opened on it.
    std::unique_ptr<AppWindow> openWithoutWallet()
    {
        // A copy of the fixture's services with the file picker replaced. The picker is a member
        // of the fixture, so it outlives the window that holds the pointer.
        PlatformServices s = services();
        s.filePicker = &picker;
        auto w = std::make_unique<AppWindow>(s, QStringList{QStringLiteral("--endpoint"), proxy.url()}, kTall);
        // No phrase was put in the store, so the window must end up at onboarding; the verify
        // screen is pushed on top of that.
        EXPECT_TRUE(w->waitUntil([&] { return w->rootShown() == QLatin1String("onboarding"); }, 20000));
        // A short timeout, so that the test with the held back answer ends in about two seconds.
        // It is set before any check is started.
        w->app().controller().setClientSetup([](CosmosClient &c) { c.setTimeout(2s); });
        w->app().navigation().push(QStringLiteral("VerifyScreen"));
        EXPECT_TRUE(w->waitFor(QStringLiteral("chooseFileButton")));
        return w;
    }

    // Chooses the file with the button and waits until the check has ended.
    void choose(AppWindow &w, const QString &name, const QByteArray &bytes)
    {
        // Queued before the click, since the picker hands out its next file when the button asks
        // for one.
        picker.nextOpen.enqueue(PickedFile{name, bytes});
        w.click(QStringLiteral("chooseFileButton"));
        // The long limit leaves room for files whose words have to be read by text recognition.
        EXPECT_TRUE(w.waitUntil([&] { return !busy(w); }, 60000));
        w.settle();
    }

    // The step line stands for a running check; a missing line and a hidden one both count as not
    // busy.
    static bool busy(AppWindow &w)
    {
        QQuickItem *step = w.find(QStringLiteral("verifyStep"));
        return step && step->isVisible();
    }

    // Gives an empty string when there is no banner, so a comparison fails with the two texts
    // instead of reaching into a missing item.
    static QString verdict(AppWindow &w)
    {
        return w.find(QStringLiteral("verdictBanner")) ? text(w, QStringLiteral("verdictTitle")) : QString();
    }

    static bool shown(AppWindow &w, const QString &name) { return w.find(name) != nullptr; }

    // The result view scrolled to its end, for the screenshot of what lies below.
    static void scrollToEnd(AppWindow &w)
    {
        QQuickItem *scroller = w.find(QStringLiteral("verifyScroller"));
        ASSERT_TRUE(scroller);
        // The largest scroll offset is the content height less the visible height, and 0 when
        // everything fits: 2000 in a view of 1500 gives 500, 1200 gives 0.
        scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal()
                                                          - scroller->height()));
        w.settle();
    }

    // Makes a page for the test's signer and records it on the devnet, so that a PDF made from the
    // returned page has a counterpart there. Without an argument the attestation gets no end date.
    DocPage signPage(std::optional<QDateTime> expiresAt = std::nullopt)
    {
        const DocPage page = samplePage(signerKey().address(), sampleText(), QStringLiteral("Employment letter"));
        attestOnDevnet(devnet, *client, page, expiresAt);
        return page;
    }

    // The order matters: client and proxy are built from devnet, and the flag is declared before
    // the proxy whose handler reads it.
    TestDevnet devnet;
    std::unique_ptr<CosmosClient> client;
    bool holdAttestations = false;
    NodeProxy proxy;
    FakeFilePicker picker;
};

// One window takes all the files in turn, so each step also checks that nothing of the previous
// result is left.
TEST_F(VerifyGuiTest, PdfsWithoutAWallet)
{
    auto w = openWithoutWallet();
    w->screenshot(QStringLiteral("verify-idle"));
    const DocPage page = signPage();

    // Reading: a five-page PDF whose stamp page comes last.
    const QByteArray textPage = pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 0);
    const QByteArray stampPage = pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 1);
    // Four copies of the text page and then the stamp page make five, so the page to compare is
    // the fourth, directly before the stamp.
    const QByteArray five = pdfjob::append(
        pdfjob::append(pdfjob::append(pdfjob::append(textPage, textPage), textPage), textPage), stampPage);
    // Not choose(), which returns only after the check has ended: the step text and the disabled
    // button can be seen only while it runs. The capital suffix must be accepted like a small one.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("five-pages.PDF"), five});
    w->click(QStringLiteral("chooseFileButton"));
    ASSERT_TRUE(w->waitUntil([&] { return busy(*w); }));
    EXPECT_EQ(text(*w, QStringLiteral("verifyStepText")), QStringLiteral("Finding the stamp…"));
    // While a check runs no second one can be started from the button.
    EXPECT_FALSE(enabled(*w, QStringLiteral("chooseFileButton")));
    w->screenshot(QStringLiteral("verify-step-reading"));
    ASSERT_TRUE(w->waitUntil([&] { return !busy(*w); }, 60000));
    EXPECT_EQ(picker.openCalls.last().title, QStringLiteral("Choose a signed page"));
    EXPECT_EQ(picker.openCalls.last().extensions,
              (QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("pdf")}));
    // The stamp on a page of its own: the page before it was checked and matches.
    EXPECT_EQ(verdict(*w), QStringLiteral("Valid"));
    EXPECT_EQ(text(*w, QStringLiteral("checkTitle")), QStringLiteral("The page matches the signature"));

    // Valid, the stamp in a corner of the typeset page.
    choose(*w, QStringLiteral("letter.pdf"), typesetPdf(page, QrPlacement::topRight));
    EXPECT_EQ(verdict(*w), QStringLiteral("Valid"));
    EXPECT_EQ(text(*w, QStringLiteral("verdictText")),
              QStringLiteral("The issuer signed exactly the text below on norvale, and it has not been withdrawn."));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_issuer")), QStringLiteral("Norvale Demo Registry"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_issuerDid")), QStringLiteral("did:norvale:") + signerKey().address());
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_issuerLevel")), QStringLiteral("Verified"));
    EXPECT_TRUE(rowValue(*w, QStringLiteral("row_signed")).contains(QStringLiteral(", block ")));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_name")), QStringLiteral("Employment letter"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_document")), QStringLiteral("Job letter, page 1 of 1"));
    // The row shows the first 16 characters of the hash and an ellipsis. A click on it must still
    // copy the hash in full, as checked further down.
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_fingerprint")), page.hash().left(16) + QStringLiteral("…"));
    // Rows and panels without content are absent: this page has no end date, no note and no
    // differences.
    EXPECT_FALSE(shown(*w, QStringLiteral("row_validUntil")));
    EXPECT_FALSE(shown(*w, QStringLiteral("notePanel")));
    EXPECT_FALSE(shown(*w, QStringLiteral("difference_0")));
    EXPECT_EQ(rowValue(*w, QStringLiteral("printedFingerprintRow")), page.hash().left(16) + QStringLiteral("…"));
    EXPECT_EQ(text(*w, QStringLiteral("originalText")), page.text());
    w->screenshot(QStringLiteral("verify-valid"));
    // The same result is laid out once at 460 wide; the old size is put back so that the later
    // screenshots match each other.
    w->view().resize(460, 1500);
    w->settle();
    w->screenshot(QStringLiteral("verify-valid-narrow"));
    w->view().resize(kTall);
    w->settle();
    // Copying the fingerprint gives the whole hash.
    w->click(w->find(QStringLiteral("row_fingerprint")));
    // The clipboard's text is an optional, so the expected hash is wrapped to compare the two
    // directly.
    EXPECT_EQ(clipboard.text(), std::optional(page.hash()));

    // One word changed under the same stamp.
    QString changed = page.text();
    changed.replace(QStringLiteral("4,200"), QStringLiteral("9,200"));
    // The stamp is still made from the signed page and only the printed text differs, so the stamp
    // passes and the text check must fail.
    choose(*w, QStringLiteral("changed.pdf"), stampedPagePdf(page, changed, QrPlacement::bottomRight));
    EXPECT_EQ(verdict(*w), QStringLiteral("Page changed"));
    EXPECT_TRUE(text(*w, QStringLiteral("verdictText")).startsWith(QStringLiteral("The QR stamp is genuine, but")));
    EXPECT_EQ(text(*w, QStringLiteral("checkTitle")), QStringLiteral("The page does not match the signature"));
    QQuickItem *difference = w->find(QStringLiteral("difference_0"));
    ASSERT_TRUE(difference);
    // One changed figure must give one difference, difference_0, and no second entry.
    EXPECT_FALSE(shown(*w, QStringLiteral("difference_1")));
    w->screenshot(QStringLiteral("verify-page-changed"));
    scrollToEnd(*w);
    w->screenshot(QStringLiteral("verify-text-check-differences"));

    // A scanned PDF (a picture only): its words are read by text recognition and match.
    choose(*w, QStringLiteral("scan.pdf"),
           pictureOnlyPdf(pdfjob::render(typesetPdf(page, QrPlacement::bottomLeft), 0, 200)
                              .convertToFormat(QImage::Format_Grayscale8)));
    // The verdict is worded differently from the "Valid" of a PDF with real text, because here the
    // words come from recognition.
    EXPECT_EQ(verdict(*w), QStringLiteral("Valid, the printed words match"));
    EXPECT_EQ(text(*w, QStringLiteral("checkTitle")), QStringLiteral("The page matches the signature"));
    EXPECT_TRUE(text(*w, QStringLiteral("checkExplanation")).contains(QStringLiteral("text recognition (OCR)")));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_pageText")),
              QStringLiteral("Read from the picture by text recognition (OCR)"));
    w->screenshot(QStringLiteral("verify-scan-ocr-valid"));

    // The stamp page alone: a genuine stamp whose page was not compared.
    choose(*w, QStringLiteral("stamp-page.pdf"), stampPage);
    // The same stamp page gave "Valid" at the end of the five-page file, where the text page stood
    // before it. Alone there is nothing to compare it with.
    EXPECT_EQ(verdict(*w), QStringLiteral("Stamp valid, page not compared"));
    EXPECT_EQ(text(*w, QStringLiteral("verdictText")), stampPageFirstNote());
    EXPECT_FALSE(shown(*w, QStringLiteral("textCheckCard")));
    EXPECT_FALSE(shown(*w, QStringLiteral("notePanel"))) << "the banner gives the reason";
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_pageText")), QStringLiteral("Not read"));
    w->screenshot(QStringLiteral("verify-not-compared-stamp-page"));

    // Checking the network: the node keeps the answer back until the client gives up.
    holdAttestations = true;
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("letter.pdf"), typesetPdf(page, QrPlacement::bottomLeft)});
    w->click(QStringLiteral("chooseFileButton"));
    // The item is looked up first because the step line may not exist yet when the condition is
    // first tried.
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("verifyStepText"))
                                       && text(*w, QStringLiteral("verifyStepText"))
                                              == QStringLiteral("Checking the network…"); },
                             30000));
    EXPECT_FALSE(shown(*w, QStringLiteral("verdictBanner"))) << "a new check clears the old result";
    w->screenshot(QStringLiteral("verify-step-checking"));
    // Ends when the client's two-second timeout gives up on the silent node.
    ASSERT_TRUE(w->waitUntil([&] { return !busy(*w); }, 30000));
    holdAttestations = false;
    EXPECT_EQ(text(*w, QStringLiteral("problemTitle")), QStringLiteral("Could not check the page"));
    // The text names the proxy's address, because that is the endpoint this window was started
    // with.
    EXPECT_EQ(text(*w, QStringLiteral("problemDetail")),
              QStringLiteral("The node at %1 is not responding.").arg(proxy.url()));
    w->screenshot(QStringLiteral("verify-problem-network"));
}

// Goes through the verdicts that depend on the network's record: withdrawn, past its date,
// missing, or naming another issuer. Two files that carry no usable stamp follow.
TEST_F(VerifyGuiTest, VerdictsAndProblems)
{
    auto w = openWithoutWallet();
    const DocPage revoked = signPage();
    // The attestation is withdrawn by the page's hash, and the reason given here is the text that
    // the banner and the row must repeat.
    revokeOnDevnet(devnet, *client, revoked.hash(), QStringLiteral("Issued in error"));
    choose(*w, QStringLiteral("revoked.pdf"), typesetPdf(revoked, QrPlacement::topLeft));
    EXPECT_EQ(verdict(*w), QStringLiteral("Revoked"));
    EXPECT_EQ(text(*w, QStringLiteral("verdictText")),
              QStringLiteral("The issuer or the network withdrew this page: \"Issued in error\"."));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_revokedBecause")), QStringLiteral("Issued in error"));
    w->screenshot(QStringLiteral("verify-revoked"));

    // The end date lies 2 seconds ahead when the page is recorded, and the wait of 2.5 seconds
    // takes it into the past before the file is checked.
    const DocPage expiring = signPage(QDateTime::currentDateTimeUtc().addSecs(2));
    QTest::qWait(2500);
    choose(*w, QStringLiteral("expired.pdf"), typesetPdf(expiring, QrPlacement::bottomRight));
    EXPECT_EQ(verdict(*w), QStringLiteral("Expired"));
    EXPECT_TRUE(shown(*w, QStringLiteral("row_validUntil")));
    w->screenshot(QStringLiteral("verify-expired"));

    // This page is never recorded on the devnet. The issuer's name, level and signing time must
    // therefore be missing, while the identifier is still shown, since the stamp itself carries
    // the address.
    const DocPage unknown = samplePage(signerKey().address());
    choose(*w, QStringLiteral("unknown.pdf"), typesetPdf(unknown, QrPlacement::bottomLeft));
    EXPECT_EQ(verdict(*w), QStringLiteral("Not found on the network"));
    EXPECT_FALSE(shown(*w, QStringLiteral("row_issuerLevel")));
    EXPECT_FALSE(shown(*w, QStringLiteral("row_signed")));
    EXPECT_FALSE(shown(*w, QStringLiteral("row_issuer")));
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_issuerDid")), QStringLiteral("did:norvale:") + signerKey().address());
    w->screenshot(QStringLiteral("verify-not-found"));

    const DocPage genuine = signPage();
    // Every part is copied from the recorded page except the issuer's address, so the stamp
    // contradicts the record in that one point.
    const DocPage forged(genuine.salt(), genuine.docType(), genuine.page(), genuine.pages(), unverifiedAddress(),
                         genuine.name(), genuine.text());
    choose(*w, QStringLiteral("forged.pdf"), typesetPdf(forged, QrPlacement::topRight));
    EXPECT_EQ(verdict(*w), QStringLiteral("Stamp does not match the network"));
    // The row shows the signer on record and not the address that the forged stamp claims.
    EXPECT_EQ(rowValue(*w, QStringLiteral("row_issuerDid")), QStringLiteral("did:norvale:") + signerKey().address());
    w->screenshot(QStringLiteral("verify-mismatch"));

    // A QR code of something else.
    choose(*w, QStringLiteral("menu.png"), qrPicturePng(QStringLiteral("https://example.org/menu")));
    // A file without a stamp leads to a problem, not a verdict, so the banner must be absent.
    EXPECT_FALSE(shown(*w, QStringLiteral("verdictBanner")));
    EXPECT_EQ(text(*w, QStringLiteral("problemTitle")), QStringLiteral("Not a norvale document stamp"));
    w->screenshot(QStringLiteral("verify-problem-other-code"));

    // Not a picture.
    choose(*w, QStringLiteral("notes.jpg"), "not a picture");
    EXPECT_EQ(text(*w, QStringLiteral("problemTitle")), QStringLiteral("Not an image"));
}

// Covers pictures instead of PDFs, and the second question the screen asks when it finds no code:
// whether to choose a close-up of the stamp.
TEST_F(VerifyGuiTest, PhotosAndTheCloseUpStep)
{
    auto w = openWithoutWallet();
    const DocPage page = signPage();

    // A photo of the page: the stamp is found and the words read match.
    choose(*w, QStringLiteral("IMG_2041.JPG"), photoOfPage(typesetPdf(page, QrPlacement::bottomLeft), 0, 2600));
    EXPECT_EQ(verdict(*w), QStringLiteral("Valid, the printed words match"));
    EXPECT_TRUE(shown(*w, QStringLiteral("textCheckCard")));
    w->screenshot(QStringLiteral("verify-photo-valid"));

    // A photo of a page whose one figure was changed: not compared, the difference listed.
    QString changed = page.text();
    changed.replace(QStringLiteral("4,200"), QStringLiteral("9,200"));
    choose(*w, QStringLiteral("IMG_2042.JPG"),
           photoOfPage(stampedPagePdf(page, changed, QrPlacement::bottomLeft), 0, 2600));
    // The same change in a PDF with real text gives "Page changed". Recognition can misread a
    // figure, and here the milder verdict is expected, with the difference spelled out.
    EXPECT_EQ(verdict(*w), QStringLiteral("Stamp valid, page not compared"));
    EXPECT_EQ(text(*w, QStringLiteral("checkTitle")), QStringLiteral("The words read are not exactly the signed words"));
    ASSERT_TRUE(shown(*w, QStringLiteral("difference_0")));
    EXPECT_EQ(w->find(QStringLiteral("difference_0"))->property("modelData").toString(),
              QStringLiteral("The photo shows 9,200 where the signed text has 4,200"));
    w->screenshot(QStringLiteral("verify-photo-words-differ"));

    // A picture over the pixel bound.
    choose(*w, QStringLiteral("huge.png"), pngHeaderOnly(12000, 13000));
    EXPECT_EQ(text(*w, QStringLiteral("problemTitle")), QStringLiteral("Picture too large"));
    EXPECT_TRUE(text(*w, QStringLiteral("problemDetail")).startsWith(QStringLiteral("This picture is too large to check")));
    w->screenshot(QStringLiteral("verify-problem-too-large"));

    // A picture of the page without a readable code: the close-up step.
    const QByteArray withoutCode = pngOf(pdfjob::render(pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 0), 0, 100));
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("far.png"), withoutCode});
    w->click(QStringLiteral("chooseFileButton"));
    // choose() cannot be used here: the check stays busy while the dialog is open, and its wait
    // would run out.
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmCancel"), 30000));
    // Only the first 40 characters are compared, which is why the expected text stops in the
    // middle of a word.
    EXPECT_EQ(text(*w, QStringLiteral("confirmMessage")).left(40), QStringLiteral("The QR code could not be read in this pi"));
    // The step line stays behind the dialog, as the check is waiting for the answer and has not
    // ended.
    EXPECT_EQ(text(*w, QStringLiteral("verifyStepText")), QStringLiteral("Finding the stamp…"));
    w->screenshot(QStringLiteral("verify-step2-dialog"));
    w->click(QStringLiteral("confirmCancel"));
    ASSERT_TRUE(w->waitUntil([&] { return !busy(*w); }));
    w->settle();
    EXPECT_EQ(text(*w, QStringLiteral("problemTitle")), QStringLiteral("No readable QR code"));
    EXPECT_TRUE(text(*w, QStringLiteral("problemDetail")).startsWith(QStringLiteral("The QR code could not be read in the picture, and it was not scanned on its own.")));
    w->screenshot(QStringLiteral("verify-problem-no-code"));

    // The close-up of another code: the toast, then the same problem.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("far.png"), withoutCode});
    // Two files are queued because the picker is opened twice: the first call gets the page, the
    // second, after confirmAccept, gets the close-up.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("close.png"), qrPicturePng(QStringLiteral("WIFI:S:cafe;;"))});
    w->click(QStringLiteral("chooseFileButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmAccept"), 30000));
    w->click(QStringLiteral("confirmAccept"));
    ASSERT_TRUE(w->waitUntil([&] { return !busy(*w); }, 30000));
    EXPECT_EQ(w->app().toasts().message(), QStringLiteral("No norvale QR stamp could be read in that picture either."));
    EXPECT_EQ(picker.openCalls.last().title, QStringLiteral("Choose a close-up picture of the QR stamp"));
    // A close-up can only be a picture, so pdf is missing from the suffixes that the first choice
    // offers.
    EXPECT_EQ(picker.openCalls.last().extensions,
              (QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}));
    EXPECT_EQ(text(*w, QStringLiteral("problemTitle")), QStringLiteral("No readable QR code"));

    // The close-up of the stamp: the result from it.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("far.png"), withoutCode});
    // The payload is the one encoded for the recorded page, so the code alone is enough to find
    // the attestation.
    picker.nextOpen.enqueue(PickedFile{QStringLiteral("close.png"), qrPicturePng(encodeQrPayload(page), 4)});
    w->click(QStringLiteral("chooseFileButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("confirmAccept"), 30000));
    w->click(QStringLiteral("confirmAccept"));
    // Waits for the banner as well as for the end of the check, so that the verdict is not read
    // too early.
    ASSERT_TRUE(w->waitUntil([&] { return !busy(*w) && w->find(QStringLiteral("verdictBanner")); }, 30000));
    w->settle();
    // Only the code was read, never the words around it, so the best verdict to expect is a valid
    // stamp with the page not compared.
    EXPECT_EQ(verdict(*w), QStringLiteral("Stamp valid, page not compared"));
    EXPECT_EQ(text(*w, QStringLiteral("verdictText")), closeUpNote());
    w->screenshot(QStringLiteral("verify-closeup-valid"));
}

TEST_F(VerifyGuiTest, OpenedFromTheSideMenu)
{
    PlatformServices s = services();
    s.filePicker = &picker;
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    // This window goes straight to the devnet and not through the proxy, and starts with a wallet.
    // The menu entry is clicked without opening a drawer first.
    auto w = std::make_unique<AppWindow>(s, QStringList{QStringLiteral("--endpoint"), devnet.url()}, QSize(1000, 900));
    ASSERT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
    ASSERT_TRUE(w->waitFor(QStringLiteral("menu_verifyDocument")));
    w->click(QStringLiteral("menu_verifyDocument"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("verifyScreen")));
    EXPECT_TRUE(enabled(*w, QStringLiteral("chooseFileButton")));
    EXPECT_TRUE(text(*w, QStringLiteral("verifyIntro")).startsWith(QStringLiteral("Check a page signed on norvale")));
    w->screenshot(QStringLiteral("verify-from-menu"));

    // The keyboard: the button has the focus, Space chooses a file.
    w->settle();
    // The key goes to the window and not to an item, so it reaches the button only if that has the
    // focus.
    QTest::keyClick(&w->view(), Qt::Key_Space);
    // No file was queued: the test ends once the picker has been asked exactly one time.
    ASSERT_TRUE(w->waitUntil([&] { return picker.openCalls.size() == 1; }));
    EXPECT_EQ(picker.openCalls[0].title, QStringLiteral("Choose a signed page"));
}

} // namespace
} // namespace qelt::testing
