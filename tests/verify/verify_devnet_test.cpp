// Signed pages checked from end to end against a devnet: the wallet's PDFs with the stamp
// in each corner and on the next page, one word changed under the same stamp, a scanned
// PDF, a phone photo of the page, the verdicts of the network's answers, and qelt-verify
// run on a folder of mixed files.

#include "verify_fixtures.h"

#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/qr_finder.h"
#include "core/verify/verify_document.h"
#include "support/test_paths.h"
#include "pdf/pdf_fixtures.h"
#include "support/wait_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// GoogleTest builds a new fixture object for each test, so pages signed, revoked or expired in one
// test go to that test's own TestDevnet object. Tests sign with client and check through verify(),
// which uses shared.
class VerifyDevnetTest : public ::testing::Test {
protected:
    VerifyDevnetTest() : devnet(verifyGenesis()), client(devnet.client()) {}

    // Blocks until the check is done, up to 120 seconds. The caller decides with isPdf how the
    // bytes are read. A stamp that cannot be used comes back in result.problem, while an exception
    // such as FormatError passes through to the test.
    DocumentVerification verify(const QByteArray &bytes, bool isPdf)
    {
        return waitTask(verifyDocument(shared, bytes, isPdf), 120s);
    }

    // A page signed by the verified signer.
    DocPage signedPage(std::optional<QDateTime> expiresAt = std::nullopt)
    {
        // The page carries the signer's own address as issuer, and its attestation is on the
        // devnet before the page is returned, so a PDF made from it can be checked at once.
        // Without expiresAt no end date is passed on.
        const DocPage page = samplePage(signerKey().address());
        attestOnDevnet(devnet, *client, page, expiresAt);
        return page;
    }

    static void save(const QString &name, const QByteArray &bytes)
    {
        QFile file(testOutputPath(QStringLiteral("verify/") + name));
        // The folder is made before the file is opened because QFile does not create missing
        // folders, and names may hold one, as in "photos/forged.jpg". A copy that cannot be
        // written is passed over, as it is only kept for looking at and no expectation depends on
        // it.
        QDir().mkpath(QFileInfo(file).path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // Must stay declared before client and shared: members are initialised in order of
    // declaration, and both clients are made from devnet. Destruction runs the other way, so the
    // clients go before the devnet does.
    TestDevnet devnet;
    std::unique_ptr<CosmosClient> client;
    // verifyDocument is given a shared pointer, so it gets a client of its own here, apart from
    // the one used for signing and revoking.
    std::shared_ptr<CosmosClient> shared = std::shared_ptr<CosmosClient>(devnet.client());
};

// Two PDFs are made for each placement: one typeset from the page itself, and one where the
// printed text is passed separately from the page in the stamp. Here both texts are the same,
// which is the baseline for the tests that change a word.
TEST_F(VerifyDevnetTest, EveryPlacementIsValidAndItsWordsMatch)
{
    const DocPage page = signedPage();
    QList<std::pair<QString, QByteArray>> pdfs;
    for (QrPlacement placement : allQrPlacements()) {
        pdfs.append({QStringLiteral("typeset-") + qrPlacementCode(placement), typesetPdf(page, placement)});
        pdfs.append({QStringLiteral("stamped-") + qrPlacementCode(placement),
                     stampedPagePdf(page, page.text(), placement)});
    }
    for (const auto &[name, pdf] : pdfs) {
        SCOPED_TRACE(name.toStdString());
        save(name + QStringLiteral(".pdf"), pdf);
        const DocumentVerification result = verify(pdf, true);
        // An assertion rather than an expectation, so the test stops with the problem's title
        // instead of going on to read results that a failed check does not have.
        ASSERT_FALSE(result.problem) << result.problem->title.toStdString();
        EXPECT_EQ(result.verdict(), Verdict::valid);
        ASSERT_TRUE(result.check);
        EXPECT_TRUE(result.check->matches);
        EXPECT_TRUE(result.check->diff.hunks.isEmpty()) << result.check->diff.hunks.value(0).describe().toStdString();
        // The printed hash is worked out from the words found on the page, so it equals the signed
        // hash only when the words agree.
        EXPECT_EQ(result.check->printedHash, page.hash());
        EXPECT_TRUE(result.note.isEmpty());
        EXPECT_TRUE(result.isValid());
    }
}

TEST_F(VerifyDevnetTest, OneWordChangedUnderTheSameStamp)
{
    const DocPage page = signedPage();
    QString changed = page.text();
    // Only the text to be printed is changed. The page given to stampedPagePdf below is still the
    // signed one, so the stamp keeps the hash that the network knows.
    changed.replace(QStringLiteral("4,200"), QStringLiteral("9,200"));
    for (QrPlacement placement : {QrPlacement::bottomRight, QrPlacement::nextPage}) {
        const QByteArray pdf = stampedPagePdf(page, changed, placement);
        save(QStringLiteral("changed-%1.pdf").arg(qrPlacementCode(placement)), pdf);
        const DocumentVerification result = verify(pdf, true);
        // verdict() speaks for the attestation alone and stays valid. The changed word shows in
        // check->matches and pageChanged(), and isValid() needs both sides to be good.
        EXPECT_EQ(result.verdict(), Verdict::valid);
        ASSERT_TRUE(result.check);
        EXPECT_FALSE(result.check->matches);
        EXPECT_TRUE(result.pageChanged());
        EXPECT_FALSE(result.isValid());
        // The expected hash is that of the signed page with its text replaced by the changed words
        // joined by single spaces, so line breaks in the layout play no part in it.
        EXPECT_EQ(result.check->printedHash, page.withText(docWords(changed).join(u' ')).hash());
        // One word replaced by another must give a single hunk of kind changed, not a removal and
        // an addition. The size is asserted first because hunks[0] is read next.
        ASSERT_EQ(result.check->diff.hunks.size(), 1);
        EXPECT_EQ(result.check->diff.hunks[0].kind, HunkKind::changed);
        EXPECT_EQ(result.check->diff.hunks[0].describe(), QStringLiteral("Page says \"9,200\", original says \"4,200\""));
        // The compared prefix is exactly 28 characters long. If the wording changes, the number
        // has to change with it.
        EXPECT_EQ(pageChangedDetail(*result.verdict()).left(28), QStringLiteral("The QR stamp is genuine, but"));
    }
}

TEST_F(VerifyDevnetTest, APhotoOfThePageAndAScannedPdf)
{
    const DocPage page = signedPage();
    const QByteArray pdf = typesetPdf(page, QrPlacement::bottomLeft);
    const QByteArray photo = photoOfPage(pdf, 0, 4000);
    save(QStringLiteral("photo.jpg"), photo);
    // Stored in landscape; upright it is a portrait page 4000 pixels high, stamp at the bottom left.
    const std::optional<PictureScan> scan = scanPicture(photo);
    ASSERT_TRUE(scan);
    // The height equals the 4000 asked of photoOfPage, which shows that the picture was turned
    // upright before it was measured. Without the turn, 4000 would be the width.
    EXPECT_EQ(scan->height, 4000);
    EXPECT_LT(scan->width, scan->height);
    ASSERT_TRUE(scan->found);
    // Picture coordinates grow to the right and downwards, so a stamp at the bottom left has a
    // small left and a large top: here top must be over 2000.
    EXPECT_LT(scan->found->left, scan->width / 3);
    EXPECT_GT(scan->found->top, scan->height / 2);

    const DocumentVerification fromPhoto = verify(photo, false);
    EXPECT_EQ(fromPhoto.verdict(), Verdict::valid);
    EXPECT_EQ(fromPhoto.textSource, TextSource::ocr);
    EXPECT_TRUE(fromPhoto.isValid()) << fromPhoto.ocrDifferences.join(u'\n').toStdString();
    EXPECT_EQ(fromPhoto.title(), QStringLiteral("Valid, the printed words match"));
    // The page rebuilt from the photo must equal the signed one as a whole, not just in its hash.
    EXPECT_EQ(fromPhoto.page, page);

    // A scan kept as a picture inside a PDF: read by text recognition.
    const QByteArray scanned = pictureOnlyPdf(pdfjob::render(pdf, 0, 200).convertToFormat(QImage::Format_Grayscale8));
    // Passed as a PDF, yet the source of the text must be ocr: the file holds only a picture, so
    // there is no text in it to extract.
    const DocumentVerification fromScan = verify(scanned, true);
    EXPECT_EQ(fromScan.verdict(), Verdict::valid);
    EXPECT_EQ(fromScan.textSource, TextSource::ocr);
    EXPECT_TRUE(fromScan.isValid()) << fromScan.ocrDifferences.join(u'\n').toStdString() << fromScan.note.toStdString();
}

// Photos and a scan of a signed page, made here from its rendering: the code is read in
// each, and the words read match the signed words, but for the page whose one figure was
// changed, which stays not compared with that difference first.
TEST_F(VerifyDevnetTest, PhotosAndScansAreReadWordForWord)
{
    const DocPage page = signedPage();
    const QByteArray pdf = typesetPdf(page, QrPlacement::bottomRight);
    const QImage rendered = pdfjob::render(pdf, 0, 200);
    // The name serves both as the trace shown on failure and as the file name under photos/, so it
    // needs its extension and must be unique.
    struct Shot {
        QString name;
        QByteArray bytes;
    };
    // The names tell what each shot varies: tilted-5 has an angle of -5.0, quality-40 ends in 40,
    // and 12mp-page-60 is 3000 by 4000 pixels, 12 million, with 0.6 as its second value. Keep the
    // 600 dpi scan last, since its size is checked below through shots.last().
    const QList<Shot> shots{
        {QStringLiteral("rendered.png"), pngOf(pdfjob::render(pdf, 0, 150))},
        {QStringLiteral("tilted-2.jpg"), photoOf(rendered, {QSize(1800, 2400), 0.9, 2.0})},
        {QStringLiteral("tilted-5.jpg"), photoOf(rendered, {QSize(2400, 3200), 0.85, -5.0})},
        {QStringLiteral("blurred.jpg"), photoOf(rendered, {QSize(1800, 2400), 0.92, 0, 2})},
        {QStringLiteral("quality-40.jpg"), photoOf(rendered, {QSize(1800, 2400), 0.92, 0, 0, 40})},
        {QStringLiteral("12mp-page-60.jpg"), photoOf(rendered, {QSize(3000, 4000), 0.6, 1.0})},
        {QStringLiteral("12mp-page-95.jpg"), photoOf(rendered, {QSize(4000, 3000), 0.95, -1.0})},
        // What office scanners write: 600 dpi, grey, PNG.
        {QStringLiteral("scan-600dpi-grey.png"),
         pngOf(pdfjob::render(pdf, 0, 600).convertToFormat(QImage::Format_Grayscale8))},
    };
    for (const Shot &shot : shots) {
        // Names the shot in each failure message, as the same expectations run for every entry of
        // the list.
        SCOPED_TRACE(shot.name.toStdString());
        save(QStringLiteral("photos/") + shot.name, shot.bytes);
        const DocumentVerification result = verify(shot.bytes, false);
        ASSERT_FALSE(result.problem) << result.problem->title.toStdString();
        EXPECT_EQ(result.textSource, TextSource::ocr);
        EXPECT_TRUE(result.isValid()) << result.ocrDifferences.join(u'\n').toStdString();
        EXPECT_EQ(result.title(), QStringLiteral("Valid, the printed words match"));
    }
    // A page signed from a picture of the original (as rotated pages are kept): the badge
    // is the PDF's only text, the words are read from the picture.
    SignedPage raster(page);
    // The size in points of a US Letter page, 8.5 by 11 inches at 72 points to the inch, matching
    // the shape of the picture passed as the original.
    raster.originalWidth = 612;
    raster.originalHeight = 792;
    raster.qrPlacement = QrPlacement::bottomRight;
    // Page 0 of a next-page layout has the text but no stamp. Taking the picture from it leaves
    // the badge added by renderOriginalPdf as the only code on the page.
    const QByteArray original = encodeJpeg(pdfjob::render(pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 0),
                                                          0, 200));
    const DocumentVerification fromRaster = verify(renderOriginalPdf(raster, loadDocFonts(), original), true);
    EXPECT_EQ(fromRaster.textSource, TextSource::ocr);
    EXPECT_TRUE(fromRaster.isValid()) << fromRaster.ocrDifferences.join(u'\n').toStdString();

    const std::optional<PictureScan> scan = scanPicture(shots.last().bytes);
    ASSERT_TRUE(scan);
    // At 600 dpi a Letter page of 612 by 792 points gives 612 / 72 * 600 = 5100 and 792 / 72 * 600
    // = 6600 pixels. The scan must report this full size, not that of a reduced copy.
    EXPECT_EQ(scan->width, 5100);
    EXPECT_EQ(scan->height, 6600);

    // A photo of a stamp page: the page it was signed for is not in the picture.
    const QByteArray stampPagePhoto = photoOf(pdfjob::render(pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 1),
                                                             0, 200),
                                              {QSize(1800, 2400), 0.9, 1.0});
    const DocumentVerification ofStampPage = verify(stampPagePhoto, false);
    // The stamp is read, but the signed words are on another page, so the outcome is notCompared
    // with its own note rather than a mismatch.
    EXPECT_TRUE(ofStampPage.notCompared());
    EXPECT_EQ(ofStampPage.note, photoOfStampPageNote());

    // The same photo of a page whose salary was changed, and a line added at its end.
    QString changed = page.text();
    // Two separate edits, a replaced figure and an added sentence, so that both wordings of a
    // difference are covered below.
    changed.replace(QStringLiteral("4,200"), QStringLiteral("9,200"));
    changed.append(QStringLiteral("\nShe may work from home."));
    const QByteArray forged = photoOf(pdfjob::render(stampedPagePdf(page, changed, QrPlacement::bottomRight), 0, 200),
                                      {QSize(1800, 2400), 0.9, 2.0});
    save(QStringLiteral("photos/forged.jpg"), forged);
    const DocumentVerification result = verify(forged, false);
    EXPECT_EQ(result.verdict(), Verdict::valid);
    EXPECT_FALSE(result.isValid());
    // The same kind of edit in a PDF with real text gives pageChanged. Words that come from text
    // recognition give notCompared instead, with the differences listed for the reader to judge.
    EXPECT_TRUE(result.notCompared());
    EXPECT_EQ(result.title(), QStringLiteral("Stamp valid, page not compared"));
    EXPECT_EQ(result.note, ocrMismatchNote(true));
    // The order is part of the expectation: the replaced figure comes first and the added sentence
    // second. The size is asserted before the entries are indexed.
    ASSERT_EQ(result.ocrDifferences.size(), 2) << result.ocrDifferences.join(u'\n').toStdString();
    EXPECT_EQ(result.ocrDifferences[0], QStringLiteral("The photo shows 9,200 where the signed text has 4,200"));
    EXPECT_EQ(result.ocrDifferences[1],
              QStringLiteral("The photo shows She may work from home., which the signed text does not have"));
}

TEST_F(VerifyDevnetTest, VerdictsOfTheNetwork)
{
    const QString signer = signerKey().address();
    // Withdrawn with a reason.
    const DocPage revoked = signedPage();
    // Revoking is by hash, so it has to follow the signing of that same page. The reason given
    // here must come back word for word in the verdict's detail.
    revokeOnDevnet(devnet, *client, revoked.hash(), QStringLiteral("Issued in error"));
    DocumentVerification result = verify(typesetPdf(revoked, QrPlacement::topLeft), true);
    EXPECT_EQ(result.verdict(), Verdict::revoked);
    EXPECT_EQ(verdictDetail(*result.verdict(), *result.info),
              QStringLiteral("The issuer or the network withdrew this page: \"Issued in error\"."));

    // Never signed.
    const DocPage unsigned_ = samplePage(signer);
    // The page has the same issuer as the revoked one, so notFound depends on samplePage giving a
    // page with a different hash on each call.
    result = verify(typesetPdf(unsigned_, QrPlacement::topLeft), true);
    EXPECT_EQ(result.verdict(), Verdict::notFound);
    EXPECT_FALSE(result.info->found);
    // Comparing the words needs only the stamp and the page, so the check is present and matches
    // even when the network knows nothing of the hash.
    EXPECT_TRUE(result.check && result.check->matches) << "the words still match the stamp";

    // The same hash under another issuer's name: the hash leaves the issuer out.
    const DocPage genuine = signedPage();
    const DocPage forged(genuine.salt(), genuine.docType(), genuine.page(), genuine.pages(), unverifiedAddress(),
                         genuine.name(), genuine.text());
    // A precondition of this case: only because both hashes are equal does the network find an
    // attestation, whose issuer then differs from the one in the stamp. With another hash the
    // verdict would be notFound.
    ASSERT_EQ(forged.hash(), genuine.hash());
    result = verify(typesetPdf(forged, QrPlacement::bottomRight), true);
    EXPECT_EQ(result.verdict(), Verdict::mismatch);

    // Past its end date.
    const DocPage expiring = signedPage(QDateTime::currentDateTimeUtc().addSecs(2));
    // The end date is two seconds after the moment just before signing, so a sleep of three
    // seconds is sure to pass it by the local clock.
    QThread::msleep(3000);
    result = verify(typesetPdf(expiring, QrPlacement::bottomLeft), true);
    EXPECT_EQ(result.verdict(), Verdict::expired);
    EXPECT_TRUE(result.info->expired);
}

// Covers two ways of failing. Input that can be opened or examined but gives no usable stamp
// returns a result with problem set, while a PDF that cannot be opened throws out of verify().
TEST_F(VerifyDevnetTest, ProblemsOfTheStamp)
{
    // A QR code of something else.
    DocumentVerification result = verify(qrPicturePng(QStringLiteral("https://example.org/menu")), false);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->title, QStringLiteral("Not a norvale document stamp"));
    // Not a picture at all.
    result = verify(QByteArray("plain text, no picture"), false);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->title, QStringLiteral("Not an image"));
    // A stamp on the sixth page is beyond the pages searched.
    const DocPage page = signedPage();
    // Despite its name this is a single page, the text page without its stamp. It becomes five
    // pages only through the four appends in the loop below.
    const QByteArray five = pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 0);
    QByteArray six = five;
    for (int i = 0; i < 4; ++i)
        six = pdfjob::append(six, five);
    six = pdfjob::append(six, pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 1));
    save(QStringLiteral("stamp-on-page-6.pdf"), six);
    // Five text pages and then the stamp page. The count is asserted so that a failure to append
    // is not mistaken for the search limit being kept.
    ASSERT_EQ(pdfjob::pageCount(six), 6);
    result = verify(six, true);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->title, QStringLiteral("No readable QR code"));
    // On the fifth page it is found, and the page before it holds the text.
    const QByteArray stampPage = pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 1);
    // Four copies of the text page and then the stamp page, which puts the stamp on the last page
    // that is still searched.
    const QByteArray fifth =
        pdfjob::append(pdfjob::append(pdfjob::append(pdfjob::append(five, five), five), five), stampPage);
    ASSERT_EQ(pdfjob::pageCount(fifth), 5);
    const PdfVerifyScan scan = waitTask(scanPdfForVerify(fifth));
    // The index counts from zero, so 4 is the fifth page.
    EXPECT_EQ(scan.pageIndex, 4);
    EXPECT_TRUE(scan.found);
    // With the stamp on a page of its own, the words to compare come from the page before it. Were
    // these lines empty, the check that follows could not be valid.
    EXPECT_FALSE(scan.previousLines.isEmpty());
    result = verify(fifth, true);
    EXPECT_TRUE(result.isValid());
    // A PDF the engine cannot open.
    EXPECT_THROW(verify(QByteArray("%PDF-1.7 broken"), true), FormatError);
}

#ifdef QELT_VERIFY_PROGRAM
// The defaults stand for a run that did not finish: -1 and no lines, which no expectation in these
// tests accepts.
struct VerifierRun {
    int exitCode = -1;
    QStringList lines;
};

// Runs the program and waits up to 120 seconds. On a timeout the default result is returned, and
// leaving the function destroys the QProcess, which kills a program that is still running.
VerifierRun runVerifier(const QStringList &arguments)
{
    QProcess process;
    // Arguments go as a list, with no shell between, so a path with spaces stays one argument.
    process.start(QStringLiteral(QELT_VERIFY_PROGRAM), arguments);
    // The devnet serves from its own threads while the program runs.
    if (!process.waitForFinished(120000))
        return {};
    VerifierRun run;
    // After a crash exitCode() has no meaning, so -1 is used in its place and cannot pass for one
    // of the statuses the tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Standard output only; messages on standard error are not part of lines. Skipping empty parts
    // drops the empty piece after the last newline, so the number of lines can be compared with
    // the number of files.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

TEST_F(VerifyDevnetTest, CommandLineOnAFolderOfMixedFiles)
{
    // The names begin with a to e because the expectations below go by position: the program has
    // to report the folder's files in that order, one line for each.
    const DocPage page = signedPage();
    QString changedText = page.text();
    changedText.replace(QStringLiteral("senior"), QStringLiteral("junior"));
    QTemporaryDir dir;
    // Returns the full path, as that is how the program prints it. The file is closed when the
    // lambda ends, so its bytes are on disk before the program starts.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString valid = write(QStringLiteral("a-valid.pdf"), typesetPdf(page, QrPlacement::topRight));
    const QString changed = write(QStringLiteral("b-changed.pdf"), stampedPagePdf(page, changedText, QrPlacement::bottomLeft));
    const QString photo = write(QStringLiteral("c-photo.jpg"), photoOfPage(typesetPdf(page, QrPlacement::bottomRight), 0, 3000));
    write(QStringLiteral("d-menu.png"), qrPicturePng(QStringLiteral("https://example.org/menu")));
    write(QStringLiteral("e-notes.txt"), "not a page");
    const QString endpoint = devnet.url();

    VerifierRun run = runVerifier({QStringLiteral("--endpoint"), endpoint, dir.path()});
    // One file that is not valid is enough for status 1, even though two of the five are valid.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 5) << run.lines.join(u'\n').toStdString();
    // The expected text comes from the library's own function, with an empty AttestationInfo, so
    // the test checks how the line is put together and not the wording of the detail.
    const QString validDetail = verdictDetail(Verdict::valid, AttestationInfo());
    EXPECT_EQ(run.lines[0], QStringLiteral("%1: Valid. %2").arg(valid, validDetail));
    EXPECT_EQ(run.lines[1], QStringLiteral("%1: Page changed. %2 Page says \"junior\", original says \"senior\".")
                                .arg(changed, pageChangedDetail(Verdict::valid)));
    EXPECT_EQ(run.lines[2], QStringLiteral("%1: Valid, the printed words match. %2").arg(photo, validDetail));
    EXPECT_TRUE(run.lines[3].endsWith(QStringLiteral("d-menu.png: Not a norvale document stamp. The page has a QR "
                                                     "code, but it is not a norvale document stamp, so this page "
                                                     "cannot be checked here.")));
    EXPECT_TRUE(run.lines[4].contains(QStringLiteral("e-notes.txt: Not an image.")));

    // Only valid files: 0.
    run = runVerifier({QStringLiteral("--endpoint"), endpoint, valid, photo});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines.size(), 2);

    // JSON: the verdict, the facts and the differences.
    run = runVerifier({QStringLiteral("--json"), QStringLiteral("--endpoint=") + endpoint, changed});
    // This run also covers the joined form --endpoint=URL; the runs above pass the address as a
    // separate argument.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1);
    const Json report = Json::parse(run.lines[0].toStdString());
    // The report's verdict joins the network's answer with the comparison: it says pageChanged
    // where the library's verdict() alone would be valid.
    EXPECT_EQ(report["verdict"], "pageChanged");
    EXPECT_EQ(report["valid"], false);
    // The facts hold the signed page's hash, the one in the stamp, not the hash of the changed
    // words that are printed.
    EXPECT_EQ(report["facts"]["hash"], page.hash().toStdString());
    EXPECT_EQ(report["facts"]["issuer"], signerKey().address().toStdString());
    EXPECT_EQ(report["facts"]["issuer_verified"], true);
    EXPECT_EQ(report["text"]["matches"], false);
    ASSERT_EQ(report["text"]["differences"].size(), 1u);
    EXPECT_EQ(report["text"]["differences"][0]["kind"], "changed");
    // "printed" is what the file shows and "signed" what the stamp holds, so junior and senior
    // must not change places.
    EXPECT_EQ(report["text"]["differences"][0]["printed"], Json::array({"junior"}));
    EXPECT_EQ(report["text"]["differences"][0]["signed"], Json::array({"senior"}));

    // A node that cannot be reached, and wrong command lines.
    run = runVerifier({QStringLiteral("--endpoint"), QStringLiteral("http://127.0.0.1:9"), valid});
    // A node out of reach is reported as a line for the file with status 1, apart from status 2
    // for a wrong command line.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_EQ(run.lines[0], QStringLiteral("%1: Could not check the page. Can't reach the node at http://127.0.0.1:9.")
                                .arg(valid));
    // Status 2 covers no arguments at all, an unknown option, and an option whose value is
    // missing.
    EXPECT_EQ(runVerifier({}).exitCode, 2);
    EXPECT_EQ(runVerifier({QStringLiteral("--frobnicate"), valid}).exitCode, 2);
    EXPECT_EQ(runVerifier({QStringLiteral("--endpoint")}).exitCode, 2);
}
// Pages signed with the wallet's own signing and composition code and laid out as senders
// lay them out, each checked with qelt-verify: its outcome, how its words were read and its
// exit status.
TEST_F(VerifyDevnetTest, PagesAsSendersLayThemOut)
{
    // One PDF and what the program must report for it. Left empty, detail is not checked; the
    // cases with a note of their own set it.
    struct Case {
        QString name;
        QByteArray pdf;
        QString outcome;
        int exitCode;
        QString textSource;
        QString detail = {};
    };
    QList<Case> cases;
    const DocPage page = signedPage();
    const QByteArray withStampPage = typesetPdf(page, QrPlacement::nextPage);
    // The two halves of one signed layout, kept apart so that they can be put together again in a
    // wrong order or with other pages.
    const QByteArray textPage = pdfjob::extract(withStampPage, 0);
    const QByteArray stampPage = pdfjob::extract(withStampPage, 1);
    QString forged = page.text();
    forged.replace(QStringLiteral("4,200"), QStringLiteral("9,200"));

    // Forgeries and pages that cannot be compared.
    cases.append({QStringLiteral("forged-marker-line"),
                  stampedPagePdf(page,
                                 page.text()
                                     + QStringLiteral("\nPS: From 1 June her salary is 9,200 Qelt a month, as signed "
                                                      "on norvale."),
                                 QrPlacement::bottomRight),
                  QStringLiteral("pageChanged"), 1, QStringLiteral("pdf")});
    // Status 3 is for pages whose stamp was read but whose words could not be compared, distinct
    // from 1 for a changed page. The text source is none, as no words were read.
    cases.append({QStringLiteral("stamp-page-only"), stampPage, QStringLiteral("notCompared"), 3, QStringLiteral("none"),
                  stampPageFirstNote()});
    // Only the page directly before the stamp counts. That page is blank here, so the forged text
    // one page further back is neither compared nor reported as changed.
    cases.append({QStringLiteral("forged-then-blank-then-stamp"),
                  pdfjob::append(pdfjob::append(pdfjob::extract(stampedPagePdf(page, forged, QrPlacement::nextPage), 0),
                                                blankPdf()),
                                 stampPage),
                  QStringLiteral("notCompared"), 3, QStringLiteral("none"), blankPageBeforeNote()});
    cases.append({QStringLiteral("stamp-page-first"), pdfjob::append(stampPage, textPage),
                  QStringLiteral("notCompared"), 3, QStringLiteral("none"), stampPageFirstNote()});

    // A two-column letterhead: sender on the left, invoice number and date on the right.
    const QByteArray letterhead = composedPdf(
        QSizeF(612, 792),
        {TextBlock{{72, 72}, 220, QStringLiteral("Harbour Freight Ltd\n12 Quay Street\nPortsmouth PO1 2AB")},
         TextBlock{{400, 76}, 150, QStringLiteral("Invoice 2041\nDate 2026-11-30\nDue 2026-12-30")},
         TextBlock{{72, 200}, 468, page.text(), 11}});
    // The header blocks start at heights 72 and 76, so their rows lie almost side by side. The
    // words must come out in the same order from the original when it is signed and from the
    // stamped PDF when it is checked, or the hashes would differ.
    for (QrPlacement placement : {QrPlacement::bottomRight, QrPlacement::nextPage})
        cases.append({QStringLiteral("letterhead-") + qrPlacementCode(placement),
                      signOriginal(devnet, *client, letterhead, placement).pdf, QStringLiteral("valid"), 0,
                      QStringLiteral("pdf")});

    // Originals turned by their /Rotate, with a corner stamp.
    for (int rotate : {90, 180, 270}) {
        FixturePage turned;
        turned.rotate = rotate;
        turned.text = QStringLiteral("Harbour Freight Ltd\nDelivery note 77\nTwelve crates of tea\nReceived in good order");
        // A corner stamp on a turned page must leave the text readable as text: the expected
        // source is pdf, not ocr.
        cases.append({QStringLiteral("rotate-%1").arg(rotate),
                      signOriginal(devnet, *client, fixturePdf({turned}), QrPlacement::bottomRight).pdf,
                      QStringLiteral("valid"), 0, QStringLiteral("pdf")});
    }

    // Narrow papers with the stamp page after the page: A5, half-letter and a receipt.
    const QString shortText = QStringLiteral("Paid 12.50 Qelt for two coffees.");
    // Sizes in points: half-letter is 5.5 by 8.5 inches, so 396 by 612, and the receipt's 226.77
    // by 566.93 is 80 by 200 mm.
    for (const auto &[paper, size] : {std::pair(QStringLiteral("a5"), QSizeF(419.53, 595.28)),
                                      std::pair(QStringLiteral("half-letter"), QSizeF(396, 612)),
                                      std::pair(QStringLiteral("receipt"), QSizeF(226.77, 566.93))}) {
        for (const QString &text : {shortText, page.text()}) {
            // Leaves a margin of 20 points on both sides. On the receipt the text gets 226.77 - 40
            // = 186.77 points, so the long text has to wrap into many lines.
            const QByteArray original = composedPdf(size, {TextBlock{{20, 24}, size.width() - 40, text, 8}});
            cases.append({QStringLiteral("%1-%2").arg(paper, text == shortText ? QStringLiteral("short")
                                                                                : QStringLiteral("long")),
                          signOriginal(devnet, *client, original, QrPlacement::nextPage).pdf, QStringLiteral("valid"),
                          0, QStringLiteral("pdf")});
        }
    }

    // A custom type with an accented label of 40 characters, checked where the type is unknown.
    const QString label = QStringLiteral("Attestation de résidence pour la mairie 1");
    // Guards the cut below: left(40) drops just the final "1". If the label were edited to another
    // length, the type would no longer have the 40 characters this case is about.
    ASSERT_EQ(label.size(), 41);
    const QString slug = docTypeSlug(label.left(40)).value();
    // The list is shared by the whole process, so the type is added only while the page is signed.
    customDocTypes().append({slug, label.left(40)});
    const SignedOriginal custom = signOriginal(devnet, *client, composedPdf(QSizeF(419.53, 595.28),
                                                                            {TextBlock{{20, 24}, 380, shortText, 9}}),
                                               QrPlacement::nextPage, slug);
    // Removed before anything is read back, so later code in this process does not know the type.
    // The program checking the PDF runs as a process of its own and never had it.
    customDocTypes().removeLast();
    // Page index 1 is the stamp page, which follows the original's single page.
    const QString stampText = pdfjob::pageTexts(custom.pdf).value(1);
    EXPECT_FALSE(stampText.contains(QStringLiteral("résidence"))) << stampText.toStdString();
    // The stamp page may wrap the sentence anywhere, so simplified() turns line breaks and runs of
    // spaces into single spaces before the search. The words expected are made from the slug, not
    // from the accented label.
    EXPECT_TRUE(stampText.simplified().contains(QStringLiteral("of the %1 before it").arg(docTypeWords(slug).toLower())))
        << stampText.toStdString();
    cases.append({QStringLiteral("custom-type-accented"), custom.pdf, QStringLiteral("valid"), 0,
                  QStringLiteral("pdf")});

    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = dir.filePath(c.name + QStringLiteral(".pdf"));
        {
            // The inner block closes the file, and so flushes it, before the program is started on
            // its path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.pdf);
        }
        save(QStringLiteral("layouts/") + c.name + QStringLiteral(".pdf"), c.pdf);
        // A run for each case, so that the exit status belongs to that PDF alone.
        const VerifierRun run = runVerifier({QStringLiteral("--json"), QStringLiteral("--endpoint"), devnet.url(), path});
        ASSERT_EQ(run.lines.size(), 1);
        const Json report = Json::parse(run.lines[0].toStdString());
        EXPECT_EQ(report["verdict"], c.outcome.toStdString()) << run.lines[0].toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(report["text_source"], c.textSource.toStdString());
        // Ties the two results together: valid may be true only with status 0, and must be false
        // for both 1 and 3.
        EXPECT_EQ(report["valid"], c.exitCode == 0);
        if (!c.detail.isEmpty())
            EXPECT_EQ(report["detail"], c.detail.toStdString());
    }
}

TEST_F(VerifyDevnetTest, CommandLineReadsRegularFilesOnly)
{
    const DocPage page = signedPage();
    QTemporaryDir dir;
    const QString valid = dir.filePath(QStringLiteral("a-valid.pdf"));
    {
        QFile file(valid);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(typesetPdf(page, QrPlacement::topRight));
    }
    QDir(dir.path()).mkdir(QStringLiteral("b-folder"));
    const QString fifo = dir.filePath(QStringLiteral("c-fifo.pdf"));
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. It is named .pdf so that its extension cannot be the reason for leaving it out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Started directly instead of through runVerifier, because the messages about skipped entries
    // are on standard error, which runVerifier does not return.
    QProcess process;
    process.start(QStringLiteral(QELT_VERIFY_PROGRAM), {QStringLiteral("--endpoint"), devnet.url(), dir.path()});
    ASSERT_TRUE(process.waitForFinished(60000)) << "a FIFO in the folder must not hang the run";
    // Entries skipped inside a folder do not count as failures, so the one valid PDF decides the
    // status.
    EXPECT_EQ(process.exitCode(), 0);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("skipped %1: not a regular file").arg(fifo))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("b-folder: not a regular file")));
    // One newline means one reported line, that of a-valid.pdf; the skipped entries must not show
    // up on standard output.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).count(u'\n'), 1);

    // Named on the command line: a FIFO and a device are refused, not read.
    VerifierRun run = runVerifier({QStringLiteral("--endpoint"), devnet.url(), fifo, QStringLiteral("/dev/zero")});
    // Unlike entries found in a folder, paths named by the user each get a line of their own and
    // make the run fail. /dev/zero has no end, so reading it to the end would never finish.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_EQ(run.lines[0], QStringLiteral("%1: Could not check the page. This is not a regular file, so it was not "
                                           "read.").arg(fifo));
    EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral("/dev/zero: Could not check the page. This is not a regular")));
}
#endif

} // namespace
} // namespace qelt
