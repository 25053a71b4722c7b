// The Documents tab of the Create screen and the signed page screen in the real window,
// against a devnet of the demo network, driven by clicks and keys. Pages are signed
// through the attest service's own signing path; printing and sharing go to the fake
// print service, whose PDFs are read back with the PDF engine.

#include "wallet_window_test.h"

#include "documents_pdf_probe.h"

#include "core/client.h"
#include "core/documents/attest.h"
#include "core/identity.h"
#include "core/keys.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "screens/documents/signed_texts.h"
#include "support/devnet_fixture.h"
#include "support/node_proxy.h"
#include "support/wait_task.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// The account whose pages the tests sign, picked by its place in the demo list, so a change in the
// order of demoAccounts() would hand the tests another signer. It has to be one the tab lets sign:
// the first test expects the sign action for it, and a later one reads its name back as "Norvale
// Demo Registry".
const devnet::DemoAccount &signer()
{
    // Copied once into a static, so the reference returned stays valid after the temporary list is
    // gone.
    static const devnet::DemoAccount account = devnet::demoAccounts()[3];
    return account;
}

// Googletest builds a new fixture for each test, so every test starts on its own devnet and with
// an empty list of print jobs; pages signed or withdrawn in one test do not show up in the next.
// The helpers sign through the service and leave the open tab as it was, which is why tests call
// pull() before they look for a tile.
class DocumentsGuiTest : public WalletWindowTest {
protected:
    DocumentsGuiTest() : devnet(devnet::Genesis::demo(), 300ms) {}

    // The window of the account with `phrase` on `endpoint`, showing the Documents tab.
    std::unique_ptr<AppWindow> openDocuments(const QString &phrase, const QString &endpoint = QString())
    {
        // Stored before the window is built, so that the app starts with this account and reaches
        // the home screen.
        store.set(QStringLiteral("qelt.mnemonic"), phrase);
        PlatformServices s = services();
        // The window gets a plain pointer to the fixture's printer. That holds because each test
        // keeps its window in a local variable, which is destroyed before the fixture's members.
        s.printService = &printer;
        auto w = std::make_unique<AppWindow>(
            s, QStringList{QStringLiteral("--endpoint"), endpoint.isEmpty() ? devnet.url() : endpoint},
            QSize(480, 1000));
        // EXPECT rather than ASSERT here, because googletest's ASSERT macros return without a
        // value and cannot be used in a function that returns one. After a failed wait the helper
        // goes on, so the first failure reported is the one to look at.
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().loaded(); }, 20000));
        w->app().navigation().push(QStringLiteral("AssetsScreen"));
        w->click(QStringLiteral("assetsTab_Documents"));
        EXPECT_TRUE(w->waitFor(QStringLiteral("documentsTab"), 20000));
        return w;
    }
    // The signer's address is fixed in the page, so these pages belong in a window opened with
    // signer().phrase. By default it is page 1 of 1.
    static DocPage page(const QString &name, const QString &text, qint64 number = 1, qint64 pages = 1)
    {
        return DocPage(newDocSalt(), QStringLiteral("invoice"), number, pages, signer().address, name, text);
    }
    // Signs without the sign screen and waits for the result, so the record returned already
    // carries what the tests compare later, such as height and time. The fee of 2000 is the one
    // the tab hands to the sign screen, and the letter paper is why typeset prints are expected at
    // 612 by 792 points.
    static SignedPage sign(AppWindow &w, const DocPage &p, std::optional<AttestOriginal> original = std::nullopt,
                           std::optional<QDateTime> expiresAt = std::nullopt)
    {
        return waitTask(w.app().attest().attestPage(expiresAt, BigInt(2000), {}, original, p,
                                                    QStringLiteral("letter"), QrPlacement::bottomRight, QString()));
    }
    // For items that may lie outside the visible part of a long screen: the click goes to a place
    // in the window, so the item has to be brought into view first.
    static void tap(AppWindow &w, const QString &name)
    {
        QQuickItem *item = w.waitFor(name);
        reveal(w, item);
        w.click(item);
    }
    // Pulls the tab's list down far enough to reload it.
    static void pull(AppWindow &w)
    {
        QQuickItem *scroller = w.waitFor(QStringLiteral("documentsScroller"));
        ASSERT_TRUE(scroller);
        // Mouse events take window coordinates, so the starting point, halfway across and 60 below
        // the top of the list, is mapped out of the list's own coordinates.
        QPoint at = scroller->mapToScene(QPointF(scroller->width() / 2, 60)).toPoint();
        QTest::mousePress(&w.view(), Qt::LeftButton, Qt::NoModifier, at);
        // Twenty moves of 12 make a drag of 240, spread over time so that the list sees a drag and
        // not a single jump.
        for (int i = 0; i < 20; ++i) {
            at.ry() += 12;
            QTest::mouseMove(&w.view(), at, 16);
        }
        QTest::mouseRelease(&w.view(), Qt::LeftButton, Qt::NoModifier, at, 16);
        // Waits only for the list to come to rest. The reload may still be running then, so
        // callers wait for the tile or status they expect.
        EXPECT_TRUE(w.waitUntil([&] { return !scroller->property("moving").toBool(); }));
    }
    // Waits until no action of the signed page screen runs.
    static void waitIdle(AppWindow &w)
    {
        // This is also true before an action has begun. Tests therefore wait first for the
        // action's effect, a new print job or an error toast, and then call this so that the next
        // tap does not meet a screen still at work.
        EXPECT_TRUE(w.waitUntil([&] { return !w.find(QStringLiteral("signedBusyBar")); }, 20000));
    }
    static QString status(AppWindow &w) { return text(w, QStringLiteral("signedStatusText")); }
    // Opens the tile and waits until the network has been asked.
    static void openTile(AppWindow &w, int index, const QString &expectedStatus)
    {
        tap(w, QStringLiteral("signedTile_%1").arg(index));
        ASSERT_TRUE(w.waitFor(QStringLiteral("signedPageScreen")));
        // A failed ASSERT leaves only this helper, not the test that called it; the status found
        // is added to the message to show where the page got stuck.
        ASSERT_TRUE(w.waitUntil([&] { return status(w) == expectedStatus; }, 20000)) << status(w).toStdString();
    }
    // Opens the dialog and types the reason but does not confirm, so that a test can confirm with
    // the button or with the Return key.
    static void withdraw(AppWindow &w, const QString &reason)
    {
        tap(w, QStringLiteral("withdrawButton"));
        QQuickItem *field = w.waitFor(QStringLiteral("withdrawReasonField"));
        ASSERT_TRUE(field);
        // Typed keys go to whatever has the focus, so typing before the field has it would lose
        // the start of the reason.
        ASSERT_TRUE(w.waitUntil([&] { return field->hasActiveFocus(); }));
        w.typeText(reason);
    }

    TestDevnet devnet;
    FakePrintService printer;
};

TEST_F(DocumentsGuiTest, EmptyTabThenPagesAfterPullingAndTheSignActionAsksForTheSignScreen)
{
    auto w = openDocuments(signer().phrase);
    ASSERT_TRUE(w->waitFor(QStringLiteral("documentsEmptyNote"), 20000));
    EXPECT_EQ(text(*w, QStringLiteral("documentsEmptyNote")),
              "Pages you sign are kept on this device, so you can print them again.");
    EXPECT_FALSE(w->find(QStringLiteral("signedPagesSection")));
    EXPECT_TRUE(w->find(QStringLiteral("introCardAction")));
    EXPECT_FALSE(w->find(QStringLiteral("introCardBlocked")));
    w->screenshot(QStringLiteral("documents-empty"));

    // Each recorded signal holds the screen's name first and its properties second, which is how
    // the two are read below.
    QSignalSpy pushes(&w->app().navigation(), &Navigation::pushRequested);
    tap(*w, QStringLiteral("introCardAction"));
    ASSERT_EQ(pushes.count(), 1);
    EXPECT_EQ(pushes[0][0].toString(), "SignPageScreen");
    const QVariantMap setup = pushes[0][1].toMap();
    EXPECT_EQ(setup.value(QStringLiteral("attestFee")).toString(), "2000");
    EXPECT_EQ(setup.value(QStringLiteral("maxPages")).toInt(), 100);
    // Leaves the sign screen and opens the tab afresh, still with nothing signed.
    w->app().navigation().popToRoot();
    w->app().navigation().push(QStringLiteral("AssetsScreen"));
    w->click(QStringLiteral("assetsTab_Documents"));

    // Left without a name on purpose: its tile has to fall back to the type and page number as
    // title, and show only the text up to the line break.
    sign(*w, page(QString(), QStringLiteral("Received 40 Qelt for the March rent.\nThank you.")));
    const SignedPage named = sign(*w, page(QStringLiteral("Invoice 2026 March"), QStringLiteral("Invoice for March")));
    // Two pages are signed by now, yet the open tab still shows its empty note; the pull is what
    // brings them in.
    ASSERT_TRUE(w->waitFor(QStringLiteral("documentsEmptyNote"), 20000));
    pull(*w);
    ASSERT_TRUE(w->waitFor(QStringLiteral("signedTile_1"), 20000));
    EXPECT_FALSE(w->find(QStringLiteral("documentsEmptyNote")));
    QQuickItem *newest = w->find(QStringLiteral("signedTile_0"));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->property("title").toString(), "Invoice 2026 March") << "newest first";
    EXPECT_EQ(newest->property("typeLine").toString(), "Invoice, page 1 of 1");
    // The expected text is worked out from the record that signing returned, so the tile must
    // agree with the block the page really landed in.
    EXPECT_EQ(newest->property("statusText").toString(), signedTileStatus(named));
    EXPECT_TRUE(newest->property("statusText").toString().startsWith("Block "));
    QQuickItem *older = w->find(QStringLiteral("signedTile_1"));
    EXPECT_EQ(older->property("title").toString(), "Invoice, page 1 of 1");
    EXPECT_EQ(older->property("firstLine").toString(), "Received 40 Qelt for the March rent.");
    w->screenshot(QStringLiteral("documents-with-pages"));
}

TEST_F(DocumentsGuiTest, ARegisteredAccountIsToldWhyItCannotSign)
{
    const WalletKey key = WalletKey::fromMnemonic(demoAccount().phrase);
    const auto client = devnet.client();
    // Registered on the devnet before the window opens, so the tab's first load already sees the
    // account's level. Being registered is not enough to sign, and the card must give the reason
    // in place of the action.
    submitTx(devnet, *client, key,
             {msgRegister(QStringLiteral("ab").repeated(32), BigInt(1000), key.address())});
    auto w = openDocuments(demoAccount().phrase);
    ASSERT_TRUE(w->waitFor(QStringLiteral("introCardBlocked"), 20000));
    const QString blocked = text(*w, QStringLiteral("introCardBlocked"));
    EXPECT_TRUE(blocked.contains("Your account is Registered: register on the Digital ID screen")) << blocked.toStdString();
    EXPECT_FALSE(w->find(QStringLiteral("introCardAction")));
    w->screenshot(QStringLiteral("documents-blocked-registered"));
}

TEST_F(DocumentsGuiTest, ATabThatCannotLoadOffersTryAgain)
{
    // Shared by the test and the proxy's handler, and atomic so that the handler may read it on
    // another thread. It is declared before the proxy, which holds a reference to it and is
    // destroyed first.
    std::atomic<bool> failing{true};
    NodeProxy proxy(devnet.url(), [&](const HttpRequest &request, const NodeProxy::Upstream &) -> std::optional<HttpResponse> {
        // Only the request for the parameters fails. Everything else goes on to the devnet, so the
        // wallet itself loads and the error stays within the tab.
        if (failing && request.path() == QLatin1String("/norvale/attest/v1/params")) {
            HttpResponse r;
            // The status is a general 500 while the body says NotFound; the plain words expected
            // below follow the body, not the status.
            r.status = 500;
            r.body = R"({"code":5,"message":"rpc error: code = NotFound desc = params not found","details":[]})";
            return r;
        }
        return std::nullopt;
    });
    auto w = openDocuments(signer().phrase, proxy.url());
    ASSERT_TRUE(w->waitFor(QStringLiteral("documentsError"), 20000));
    // The failure in plain words; the node's own under a line that opens.
    EXPECT_EQ(text(*w, QStringLiteral("documentsErrorText")), "The network has no record of this.");
    EXPECT_EQ(w->find(QStringLiteral("errorDetailText")), nullptr);
    tap(*w, QStringLiteral("errorDetailToggle"));
    EXPECT_EQ(text(*w, QStringLiteral("errorDetailText")), "rpc error: code = NotFound desc = params not found");
    EXPECT_FALSE(w->find(QStringLiteral("documentsIntroCard")));
    w->screenshot(QStringLiteral("documents-load-error"));
    // Cleared before the tap, since the tap sends the request again at once.
    failing = false;
    tap(*w, QStringLiteral("documentsTryAgain"));
    EXPECT_TRUE(w->waitFor(QStringLiteral("documentsIntroCard"), 20000));
    EXPECT_TRUE(w->find(QStringLiteral("documentsEmptyNote")));
}

// A network that forgets a signed page (another network, a node started afresh): the
// list's refresh and the page's own check say so.
TEST_F(DocumentsGuiTest, APageTheNetworkNoLongerKnowsSaysSoInTheListAndOnItsScreen)
{
    std::atomic<bool> forgotten{false};
    NodeProxy proxy(devnet.url(), [&](const HttpRequest &request, const NodeProxy::Upstream &) -> std::optional<HttpResponse> {
        // The network answers properly, with status 200, that it has no such page. This is a
        // different case from a failed request, and must lead to a status and not to an error.
        if (forgotten && request.path().startsWith(QLatin1String("/norvale/attest/v1/attestation/")))
            return HttpResponse::json(200, R"({"found":false,"attestation":null,"issuer_name":"",)"
                                           R"("issuer_level":"LEVEL_UNREGISTERED","revoked":false,"expired":false})");
        return std::nullopt;
    });
    auto w = openDocuments(signer().phrase, proxy.url());
    // The last second of the day in UTC. Two hours east of UTC that moment is already 01:59:59 on
    // the next day, so a row that used local time would show the wrong date there.
    const QDateTime expiry(QDate::currentDate().addMonths(2), QTime(23, 59, 59), Qt::UTC);
    sign(*w, page(QStringLiteral("Lease"), QStringLiteral("The flat on Coral Street")), std::nullopt, expiry);
    // First settles the tile on its block while the network still knows the page, so that the
    // later change can only come from the network's new answer.
    pull(*w);
    ASSERT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("signedTile_0"), "statusText").toString().startsWith("Block ");
    }, 20000));

    forgotten = true;
    pull(*w);
    ASSERT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("signedTile_0"), "statusText").toString() == "Not found on this network";
    }, 20000));
    w->screenshot(QStringLiteral("documents-page-not-on-network"));
    openTile(*w, 0, QStringLiteral("Not found on this network"));
    EXPECT_EQ(w->find(QStringLiteral("withdrawButton")), nullptr) << "nothing to withdraw on this network";
    // The expiry is the day picked, whatever the time zone.
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Validuntil")), expiry.date().toString(Qt::ISODate));
    w->screenshot(QStringLiteral("signed-page-not-on-network"));
}

TEST_F(DocumentsGuiTest, PrintsSharesAndWithdrawsASignedPage)
{
    auto w = openDocuments(signer().phrase);
    // Page 1 of 2, which the file name must carry as "p1of2".
    const DocPage typed = page(QStringLiteral("Job offer 2026"),
                               QStringLiteral("Dear Ana,\nWe are glad to offer you the post of clerk."), 1, 2);
    const SignedPage signed_ = sign(*w, typed);
    pull(*w);
    openTile(*w, 0, QStringLiteral("Signed on norvale"));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Job offer 2026");
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Signedas")), "Norvale Demo Registry");
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Block")), QStringLiteral("%1, %2").arg(signed_.height).arg(signedDate(signed_.time)));
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Printsas")), "Letter page");
    EXPECT_EQ(text(*w, QStringLiteral("signedText")), typed.text());
    EXPECT_FALSE(w->find(QStringLiteral("checkAgainButton")));
    EXPECT_FALSE(w->find(QStringLiteral("originalMissingNote")));
    w->screenshot(QStringLiteral("signed-page-signed"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Fingerprint")), signed_.hash().left(16) + QStringLiteral("…"));
    tap(*w, QStringLiteral("signedRow_Fingerprint"));
    EXPECT_EQ(clipboard.text().value_or(QString()), signed_.hash()) << "copying gives the whole hash";

    tap(*w, QStringLiteral("printButton"));
    ASSERT_TRUE(w->waitUntil([&] { return printer.jobs.size() == 1; }, 20000));
    waitIdle(*w);
    // A copy, because the name is compared again after sharing has added a second job to the list.
    const FakePrintService::Job printed = printer.jobs[0];
    EXPECT_FALSE(printed.shared);
    EXPECT_EQ(printed.name, signedFileName(signed_));
    EXPECT_TRUE(printed.name.startsWith("job-offer-2026-p1of2-"));
    // Letter paper in points: 8.5 by 11 inches at 72 to the inch.
    EXPECT_EQ(printed.pageSize, QSizeF(612, 792));
    const PdfProbe probe = probePdf(printed.pdf);
    EXPECT_EQ(probe.firstPage, QSizeF(612, 792));
    EXPECT_TRUE(probe.text.contains("We are glad to offer you the post of clerk."));
    EXPECT_TRUE(probe.text.contains("Signed On Norvale")) << probe.text.toStdString();
    ASSERT_FALSE(probe.qr.isEmpty()) << "no QR stamp found";
    // The stamp carries the page itself, so decoding it from the printed PDF must give back a page
    // equal to the one signed.
    EXPECT_EQ(decodeQrPayload(probe.qr), typed);

    printer.sharePath = QStringLiteral("/home/user/Documents/offer.pdf");
    tap(*w, QStringLiteral("shareButton"));
    ASSERT_TRUE(w->waitUntil([&] { return printer.jobs.size() == 2; }, 20000));
    waitIdle(*w);
    EXPECT_TRUE(printer.jobs[1].shared);
    // A toast says where the file went.
    EXPECT_TRUE(w->app().toasts().shown());
    EXPECT_FALSE(w->app().toasts().isError());
    EXPECT_EQ(w->app().toasts().message(), "Saved to /home/user/Documents/offer.pdf");
    EXPECT_EQ(printer.jobs[1].name, printed.name);
    EXPECT_EQ(decodeQrPayload(probePdf(printer.jobs[1].pdf).qr), typed);

    // A reason is required.
    withdraw(*w, QStringLiteral("   "));
    w->screenshot(QStringLiteral("signed-page-withdraw-dialog"));
    tap(*w, QStringLiteral("withdrawConfirm"));
    EXPECT_EQ(w->app().toasts().message(), "Give a reason, so readers know why.");
    EXPECT_EQ(status(*w), "Signed on norvale");

    withdraw(*w, QStringLiteral("Issued in error"));
    // The Return key in the field confirms just as the button does.
    QTest::keyClick(&w->view(), Qt::Key_Return);
    ASSERT_TRUE(w->waitUntil([&] { return status(*w) == "Withdrawn: Issued in error"; }, 30000)) << status(*w).toStdString();
    EXPECT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("signedBusyBar")); }));
    EXPECT_FALSE(w->find(QStringLiteral("withdrawButton")));
    EXPECT_TRUE(w->find(QStringLiteral("printButton"))) << "a withdrawn page can still be printed";
    // Asks the attest service by the page's hash, so the result does not rest on the screen's text
    // alone.
    const AttestationInfo info = waitTask(w->app().attest().attestation(signed_.hash()));
    EXPECT_TRUE(info.revoked);
    w->screenshot(QStringLiteral("signed-page-withdrawn"));
}

TEST_F(DocumentsGuiTest, APendingPageIsCheckedAgainAndTheTabReloadsOnReturn)
{
    // A record whose confirmation never came: stored, not on the network.
    const DocPage p = page(QString(), QStringLiteral("Certificate of attendance"));
    // Built from the page alone, with no block or time, which is what makes it show as not
    // confirmed.
    SignedPage pending(p);
    store.set(WalletController::kAttestPage(signer().address, p.hash()), fromStd(pending.toJson().dump()));
    // The list finds its pages through the index of hashes, so the record and the index are both
    // written, and before the window opens.
    store.set(WalletController::kAttestIndex(signer().address), attestIndexText({p.hash()}));

    auto w = openDocuments(signer().phrase);
    ASSERT_TRUE(w->waitFor(QStringLiteral("signedTile_0"), 20000));
    EXPECT_EQ(property(*w, QStringLiteral("signedTile_0"), "statusText").toString(), "Not confirmed yet");
    w->screenshot(QStringLiteral("documents-pending-tile"));
    openTile(*w, 0, QStringLiteral("Not confirmed yet"));
    EXPECT_TRUE(w->find(QStringLiteral("checkAgainButton")));
    EXPECT_FALSE(w->find(QStringLiteral("printButton")));
    EXPECT_FALSE(w->find(QStringLiteral("withdrawButton")));
    EXPECT_FALSE(w->find(QStringLiteral("signedRow_Block")));
    w->screenshot(QStringLiteral("signed-page-pending"));

    // The attestation lands after all.
    const auto client = devnet.client();
    // Sent straight to the devnet, past the wallet, with every field taken from the stored page.
    // The hash has to be the same, since that is what ties the attestation to the waiting record.
    submitTx(devnet, *client, WalletKey::fromMnemonic(signer().phrase),
             {msgAttest(p.docType(), std::nullopt, p.hash(), signer().address, BigInt(2000), p.page(), p.pages(),
                        QString())});
    tap(*w, QStringLiteral("checkAgainButton"));
    ASSERT_TRUE(w->waitUntil([&] { return status(*w) == "Signed on norvale"; }, 20000));
    EXPECT_TRUE(w->waitFor(QStringLiteral("signedRow_Block")));
    EXPECT_TRUE(w->find(QStringLiteral("printButton")));
    EXPECT_FALSE(w->find(QStringLiteral("checkAgainButton")));

    // No pull here: closing the page has to be enough for the tile to change.
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitFor(QStringLiteral("documentsTab")));
    EXPECT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("signedTile_0"), "statusText").toString().startsWith("Block ");
    }, 20000)) << "the tab reloads when the page closes";
}

TEST_F(DocumentsGuiTest, APageSignedOnAnOriginalPrintsTypesetOnceTheOriginalIsGone)
{
    auto w = openDocuments(signer().phrase);
    // A size that is no common paper, so the size of a print tells whether the original or the
    // typeset page was used.
    const QByteArray original = originalPdf(QSizeF(500, 700), QStringLiteral("Original words of the letter"));
    const DocPage p = page(QStringLiteral("Reference"), QStringLiteral("Original words of the letter"));
    // The original's height comes first, then its bytes, then its width.
    const SignedPage signed_ = sign(*w, p, AttestOriginal{700, original, 500});
    pull(*w);
    openTile(*w, 0, QStringLiteral("Signed on norvale"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Printsas")), "Your PDF page");

    tap(*w, QStringLiteral("printButton"));
    ASSERT_TRUE(w->waitUntil([&] { return printer.jobs.size() == 1; }, 20000));
    waitIdle(*w);
    EXPECT_EQ(printer.jobs[0].pageSize, QSizeF(500, 700)) << "the original's size, no margins";
    PdfProbe probe = probePdf(printer.jobs[0].pdf);
    EXPECT_EQ(probe.firstPage, QSizeF(500, 700));
    EXPECT_EQ(decodeQrPayload(probe.qr), p);
    EXPECT_FALSE(w->find(QStringLiteral("originalMissingNote")));

    // An original that is there but that the engine cannot use is an error, not "gone".
    waitTask(w->app().attest().originals().save(signer().address, signed_.hash(), QByteArray("not a page")));
    tap(*w, QStringLiteral("printButton"));
    ASSERT_TRUE(w->waitUntil([&] { return w->app().toasts().shown() && w->app().toasts().isError(); }, 20000));
    EXPECT_EQ(w->app().toasts().message(), "The picture of the original page could not be read");
    waitIdle(*w);
    // Still one job: an unreadable original must not quietly be replaced by a typeset print, as a
    // missing one is.
    EXPECT_EQ(printer.jobs.size(), 1);
    EXPECT_FALSE(w->find(QStringLiteral("originalMissingNote")));

    // With the original gone, printing goes on with the typeset page on the record's letter paper,
    // and the screen adds a note about it.
    waitTask(w->app().attest().originals().remove(signer().address, signed_.hash()));
    tap(*w, QStringLiteral("printButton"));
    ASSERT_TRUE(w->waitUntil([&] { return printer.jobs.size() == 2; }, 20000));
    EXPECT_EQ(printer.jobs[1].pageSize, QSizeF(612, 792)) << "the record's paper";
    probe = probePdf(printer.jobs[1].pdf);
    EXPECT_EQ(probe.firstPage, QSizeF(612, 792));
    EXPECT_EQ(decodeQrPayload(probe.qr), p);
    EXPECT_TRUE(w->waitFor(QStringLiteral("originalMissingNote")));
    w->screenshot(QStringLiteral("signed-page-original-missing"));
}

TEST_F(DocumentsGuiTest, AnExpiredPageSaysSo)
{
    auto w = openDocuments(signer().phrase);
    // Far enough ahead for the page to be signed while still valid, and near enough to wait for.
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(3);
    sign(*w, page(QString(), QStringLiteral("Valid for three seconds")), std::nullopt, expiry);
    // The wait starts after signing has finished, so at least four seconds have passed since the
    // expiry was set three seconds ahead.
    QTest::qWait(4000);
    pull(*w);
    openTile(*w, 0, QStringLiteral("Expired"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("signedRow_Validuntil")), signedDate(expiry));
    // An expired page can still be withdrawn, unlike one that is already withdrawn or not yet
    // confirmed.
    EXPECT_TRUE(w->find(QStringLiteral("withdrawButton")));
    w->screenshot(QStringLiteral("signed-page-expired"));
}

} // namespace
} // namespace qelt::testing
