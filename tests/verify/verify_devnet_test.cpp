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
#include "support/wait_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using namespace testing;

class VerifyDevnetTest : public ::testing::Test {
protected:
    VerifyDevnetTest() : devnet(verifyGenesis()), client(devnet.client()) {}

    DocumentVerification verify(const QByteArray &bytes, bool isPdf)
    {
        return waitTask(verifyDocument(shared, bytes, isPdf), 120s);
    }

    // A page signed by the verified signer.
    DocPage signedPage(std::optional<QDateTime> expiresAt = std::nullopt)
    {
        const DocPage page = samplePage(signerKey().address());
        attestOnDevnet(devnet, *client, page, expiresAt);
        return page;
    }

    static void save(const QString &name, const QByteArray &bytes)
    {
        QFile file(testOutputPath(QStringLiteral("verify/") + name));
        QDir().mkpath(QFileInfo(file).path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    TestDevnet devnet;
    std::unique_ptr<CosmosClient> client;
    std::shared_ptr<CosmosClient> shared = std::shared_ptr<CosmosClient>(devnet.client());
};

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
        ASSERT_FALSE(result.problem) << result.problem->title.toStdString();
        EXPECT_EQ(result.verdict(), Verdict::valid);
        ASSERT_TRUE(result.check);
        EXPECT_TRUE(result.check->matches);
        EXPECT_TRUE(result.check->diff.hunks.isEmpty()) << result.check->diff.hunks.value(0).describe().toStdString();
        EXPECT_EQ(result.check->printedHash, page.hash());
        EXPECT_TRUE(result.note.isEmpty());
        EXPECT_TRUE(result.isValid());
    }
}

TEST_F(VerifyDevnetTest, OneWordChangedUnderTheSameStamp)
{
    const DocPage page = signedPage();
    QString changed = page.text();
    changed.replace(QStringLiteral("4,200"), QStringLiteral("9,200"));
    for (QrPlacement placement : {QrPlacement::bottomRight, QrPlacement::nextPage}) {
        const QByteArray pdf = stampedPagePdf(page, changed, placement);
        save(QStringLiteral("changed-%1.pdf").arg(qrPlacementCode(placement)), pdf);
        const DocumentVerification result = verify(pdf, true);
        EXPECT_EQ(result.verdict(), Verdict::valid);
        ASSERT_TRUE(result.check);
        EXPECT_FALSE(result.check->matches);
        EXPECT_TRUE(result.pageChanged());
        EXPECT_FALSE(result.isValid());
        EXPECT_EQ(result.check->printedHash, page.withText(docWords(changed).join(u' ')).hash());
        ASSERT_EQ(result.check->diff.hunks.size(), 1);
        EXPECT_EQ(result.check->diff.hunks[0].kind, HunkKind::changed);
        EXPECT_EQ(result.check->diff.hunks[0].describe(), QStringLiteral("Page says \"9,200\", original says \"4,200\""));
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
    EXPECT_EQ(scan->height, 4000);
    EXPECT_LT(scan->width, scan->height);
    ASSERT_TRUE(scan->found);
    EXPECT_LT(scan->found->left, scan->width / 3);
    EXPECT_GT(scan->found->top, scan->height / 2);

    const DocumentVerification fromPhoto = verify(photo, false);
    EXPECT_EQ(fromPhoto.verdict(), Verdict::valid);
    EXPECT_EQ(fromPhoto.textSource, TextSource::ocr);
    EXPECT_TRUE(fromPhoto.isValid()) << fromPhoto.ocrDifferences.join(u'\n').toStdString();
    EXPECT_EQ(fromPhoto.title(), QStringLiteral("Valid, the printed words match"));
    EXPECT_EQ(fromPhoto.page, page);

    // A scan kept as a picture inside a PDF: read by text recognition.
    const QByteArray scanned = pictureOnlyPdf(pdfjob::render(pdf, 0, 200).convertToFormat(QImage::Format_Grayscale8));
    const DocumentVerification fromScan = verify(scanned, true);
    EXPECT_EQ(fromScan.verdict(), Verdict::valid);
    EXPECT_EQ(fromScan.textSource, TextSource::ocr);
    EXPECT_TRUE(fromScan.isValid()) << fromScan.ocrDifferences.join(u'\n').toStdString() << fromScan.note.toStdString();
}

TEST_F(VerifyDevnetTest, VerdictsOfTheNetwork)
{
    const QString signer = signerKey().address();
    // Withdrawn with a reason.
    const DocPage revoked = signedPage();
    revokeOnDevnet(devnet, *client, revoked.hash(), QStringLiteral("Issued in error"));
    DocumentVerification result = verify(typesetPdf(revoked, QrPlacement::topLeft), true);
    EXPECT_EQ(result.verdict(), Verdict::revoked);
    EXPECT_EQ(verdictDetail(*result.verdict(), *result.info),
              QStringLiteral("The issuer or the network withdrew this page: \"Issued in error\"."));

    // Never signed.
    const DocPage unsigned_ = samplePage(signer);
    result = verify(typesetPdf(unsigned_, QrPlacement::topLeft), true);
    EXPECT_EQ(result.verdict(), Verdict::notFound);
    EXPECT_FALSE(result.info->found);
    EXPECT_TRUE(result.check && result.check->matches) << "the words still match the stamp";

    // The same hash under another issuer's name: the hash leaves the issuer out.
    const DocPage genuine = signedPage();
    const DocPage forged(genuine.salt(), genuine.docType(), genuine.page(), genuine.pages(), unverifiedAddress(),
                         genuine.name(), genuine.text());
    ASSERT_EQ(forged.hash(), genuine.hash());
    result = verify(typesetPdf(forged, QrPlacement::bottomRight), true);
    EXPECT_EQ(result.verdict(), Verdict::mismatch);

    // Past its end date.
    const DocPage expiring = signedPage(QDateTime::currentDateTimeUtc().addSecs(2));
    QThread::msleep(3000);
    result = verify(typesetPdf(expiring, QrPlacement::bottomLeft), true);
    EXPECT_EQ(result.verdict(), Verdict::expired);
    EXPECT_TRUE(result.info->expired);
}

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
    const QByteArray five = pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 0);
    QByteArray six = five;
    for (int i = 0; i < 4; ++i)
        six = pdfjob::append(six, five);
    six = pdfjob::append(six, pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 1));
    save(QStringLiteral("stamp-on-page-6.pdf"), six);
    ASSERT_EQ(pdfjob::pageCount(six), 6);
    result = verify(six, true);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->title, QStringLiteral("No readable QR code"));
    // On the fifth page it is found, and the page before it holds the text.
    const QByteArray stampPage = pdfjob::extract(typesetPdf(page, QrPlacement::nextPage), 1);
    const QByteArray fifth =
        pdfjob::append(pdfjob::append(pdfjob::append(pdfjob::append(five, five), five), five), stampPage);
    ASSERT_EQ(pdfjob::pageCount(fifth), 5);
    const PdfVerifyScan scan = waitTask(scanPdfForVerify(fifth));
    EXPECT_EQ(scan.pageIndex, 4);
    EXPECT_TRUE(scan.found);
    EXPECT_FALSE(scan.previousLines.isEmpty());
    result = verify(fifth, true);
    EXPECT_TRUE(result.isValid());
    // A PDF the engine cannot open.
    EXPECT_THROW(verify(QByteArray("%PDF-1.7 broken"), true), FormatError);
}

#ifdef QELT_VERIFY_PROGRAM
struct VerifierRun {
    int exitCode = -1;
    QStringList lines;
};

VerifierRun runVerifier(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QELT_VERIFY_PROGRAM), arguments);
    // The devnet serves from its own threads while the program runs.
    if (!process.waitForFinished(120000))
        return {};
    VerifierRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

TEST_F(VerifyDevnetTest, CommandLineOnAFolderOfMixedFiles)
{
    const DocPage page = signedPage();
    QString changedText = page.text();
    changedText.replace(QStringLiteral("senior"), QStringLiteral("junior"));
    QTemporaryDir dir;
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
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 5) << run.lines.join(u'\n').toStdString();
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
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1);
    const Json report = Json::parse(run.lines[0].toStdString());
    EXPECT_EQ(report["verdict"], "pageChanged");
    EXPECT_EQ(report["valid"], false);
    EXPECT_EQ(report["facts"]["hash"], page.hash().toStdString());
    EXPECT_EQ(report["facts"]["issuer"], signerKey().address().toStdString());
    EXPECT_EQ(report["facts"]["issuer_verified"], true);
    EXPECT_EQ(report["text"]["matches"], false);
    ASSERT_EQ(report["text"]["differences"].size(), 1u);
    EXPECT_EQ(report["text"]["differences"][0]["kind"], "changed");
    EXPECT_EQ(report["text"]["differences"][0]["printed"], Json::array({"junior"}));
    EXPECT_EQ(report["text"]["differences"][0]["signed"], Json::array({"senior"}));

    // A node that cannot be reached, and wrong command lines.
    run = runVerifier({QStringLiteral("--endpoint"), QStringLiteral("http://127.0.0.1:9"), valid});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_EQ(run.lines[0], QStringLiteral("%1: Could not check the page. Can't reach the node at http://127.0.0.1:9.")
                                .arg(valid));
    EXPECT_EQ(runVerifier({}).exitCode, 2);
    EXPECT_EQ(runVerifier({QStringLiteral("--frobnicate"), valid}).exitCode, 2);
    EXPECT_EQ(runVerifier({QStringLiteral("--endpoint")}).exitCode, 2);
}
#endif

} // namespace
} // namespace qelt
