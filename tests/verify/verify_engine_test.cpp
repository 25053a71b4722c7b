// The verification engine on its own: stamps read, codes found in pictures at their
// candidate sizes and through the orientation tag, the captions left out of the body text,
// the word diff, the text check and the verdicts.

#include "verify_fixtures.h"

#include "core/errors.h"
#include "core/pdf/stamp_pdf.h"
#include "core/pdf/page_lines.h"
#include "core/verify/qr_finder.h"
#include "core/verify/verify_document.h"
#include "core/verify/verify.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using testing::jpegWithOrientation;
using testing::pngHeaderOnly;
using testing::pngOf;
using testing::qrPicturePng;

// Both page() and foundInfo() end up with this issuer, so the two agree until a case changes one
// of them.
const QString kIssuer = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");

// The salt is fixed, so two calls with the same text build equal pages. ReadStamp relies on that
// when it compares the page read back from a stamp with a fresh page(); a random salt, as in
// samplePage(), would make the comparison fail.
DocPage page(const QString &text = QStringLiteral("Ann Lee works here as an accountant."))
{
    return DocPage(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("job-letter"), 1, 1, kIssuer,
                   QString(), text);
}

// The issuer, type and page numbers are copied from the page, so the record agrees with it. The
// revoked flag, the expired flag and the end date keep their defaults, and the "valid" verdict
// case depends on that.
AttestationInfo foundInfo(const DocPage &p)
{
    AttestationInfo info;
    info.found = true;
    info.issuer = p.issuer();
    info.issuerName = QStringLiteral("Harbour Freight Ltd");
    info.issuerVerified = true;
    info.docType = p.docType();
    info.page = p.page();
    info.pages = p.pages();
    return info;
}

// ---- stamps -------------------------------------------------------------------------------

TEST(ReadStamp, ProblemsAndPages)
{
    // A stamp that is accepted gives a blank StampProblem here, so the title comparisons fail with
    // a readable message instead of std::get throwing.
    const auto problem = [](const std::optional<QString> &text) {
        const StampResult r = readStamp(text);
        return std::holds_alternative<StampProblem>(r) ? std::get<StampProblem>(r) : StampProblem{};
    };
    EXPECT_EQ(problem(std::nullopt).title, QStringLiteral("No readable QR code"));
    EXPECT_EQ(problem(QStringLiteral("https://example.org")).title, QStringLiteral("Not a norvale document stamp"));
    // Forty characters keep the 15-character prefix and 25 characters of payload. The text is
    // therefore still recognised as one of our stamps and reported as damaged, not as a foreign
    // code.
    const StampProblem truncated = problem(encodeQrPayload(page()).left(40));
    EXPECT_EQ(truncated.title, QStringLiteral("Damaged stamp"));
    EXPECT_EQ(truncated.detail, QStringLiteral("The stamp could not be read completely (The stamp is damaged or "
                                               "incomplete). Try a sharper photo or scan."));
    // A v2 prefix on a payload without a name breaks the format rule.
    const QString v1 = encodeQrPayload(page());
    // Both version prefixes are 15 characters long, so mid(15) drops exactly the old one and the
    // payload behind it stays the same.
    const StampProblem wrongVersion = problem(QStringLiteral("norvale-doc:v2:") + v1.mid(15));
    EXPECT_EQ(wrongVersion.title, QStringLiteral("Damaged stamp"));
    EXPECT_TRUE(wrongVersion.detail.contains(QStringLiteral("(The stamp does not follow format v2)")));

    // The round trip compares the whole page, so a field lost in encoding or in reading shows up
    // here.
    const StampResult ok = readStamp(v1);
    ASSERT_TRUE(std::holds_alternative<StampOk>(ok));
    EXPECT_EQ(std::get<StampOk>(ok).page, page());
}

// ---- finding codes ----------------------------------------------------------------------------

TEST(FindQr, CandidateSides)
{
    // The fixed steps are 2400, 1700 and 1200, and steps larger than the picture are left out. The
    // picture's own side goes first when it is not too long: 3400 is tried as it is, 4000 is not.
    // A side that equals a step, such as 1700, is listed once, and one below the smallest step,
    // such as 800, is the sole candidate.
    EXPECT_EQ(qrCandidateSides(4000), (QList<int>{2400, 1700, 1200}));
    EXPECT_EQ(qrCandidateSides(2200), (QList<int>{2200, 1700, 1200}));
    EXPECT_EQ(qrCandidateSides(3400), (QList<int>{3400, 2400, 1700, 1200}));
    EXPECT_EQ(qrCandidateSides(1700), (QList<int>{1700, 1200}));
    EXPECT_EQ(qrCandidateSides(800), QList<int>{800});
    EXPECT_TRUE(qrCandidateSides(0).isEmpty());
}

// The expected box follows from the layout of qrPicturePng(): margins of 80 pixels left and right
// and 60 above and below, with square modules between them. Taking 160 off the width thus gives
// the side of the code.
TEST(FindQr, BoxInPixelsOfThePicture)
{
    const QString text = encodeQrPayload(page());
    const QImage small = readUprightPicture(qrPicturePng(text, 8));
    ASSERT_FALSE(small.isNull());
    const std::optional<FoundQr> found = findQr(small);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text, text);
    // The code's modules start at (80, 60); the box holds them with a margin of at most
    // a fifth of the side.
    const double side = small.width() - 160;
    // At 8 pixels per module, the tolerance of 8 lets the box cut into the code by one module at
    // most. The lower bound of each pair limits how far it may reach outside.
    EXPECT_LE(found->left, 80 + 8);
    EXPECT_GE(found->left, 80 - 0.2 * side);
    EXPECT_LE(found->top, 60 + 8);
    EXPECT_GE(found->top, 60 - 0.2 * side);
    EXPECT_GE(found->right, 80 + side - 8);
    EXPECT_LE(found->right, 80 + 1.2 * side);

    // The same picture blown up to 4000 pixels is searched scaled down; the box comes back
    // in pixels of the big picture.
    const double factor = 4000.0 / small.width();
    // The height is scaled by the same factor as the width, so the modules stay square. A side of
    // 4000 is not among its own candidates, which forces the search onto a smaller copy.
    const QImage big = small.scaled(4000, int(small.height() * factor));
    const std::optional<FoundQr> again = findQr(big);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, text);
    // Twelve pixels of the small picture are allowed for rounding, scaled up like the box itself.
    EXPECT_NEAR(again->left, found->left * factor, 12 * factor);
    EXPECT_NEAR(again->bottom, found->bottom * factor, 12 * factor);

    // Nothing to find; an empty picture.
    QImage blank(900, 700, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_FALSE(findQr(blank));
    EXPECT_FALSE(findQr(QImage()));
}

// Each picture is stored turned the opposite way to what its tag asks for, so all four must come
// out as the same upright page. Tag 6 asks for a quarter turn to the right, so its picture is
// stored turned by -90 degrees.
TEST(ScanPicture, OrientationTagAndNonPictures)
{
    const QString text = encodeQrPayload(page());
    const QImage upright = readUprightPicture(qrPicturePng(text, 6));
    // Paint a dark bar at the top of the upright page to tell where its top went.
    QImage marked = upright.copy();
    // The bar covers rows 0 to 19. With 6 pixels per module the white zone around the code starts
    // at row 60 - 24 = 36, so the bar does not touch it. The painter is a temporary and is
    // finished at the end of this statement, before the picture is copied into the list.
    QPainter(&marked).fillRect(QRect(0, 0, marked.width(), 20), Qt::black);
    for (const auto &[orientation, stored] :
         QList<std::pair<int, QImage>>{{1, marked},
                                       {6, marked.transformed(QTransform().rotate(-90))},
                                       {3, marked.transformed(QTransform().rotate(180))},
                                       {8, marked.transformed(QTransform().rotate(90))}}) {
        SCOPED_TRACE(orientation);
        const QByteArray jpeg = jpegWithOrientation(stored, orientation, 95);
        const std::optional<PictureScan> scan = scanPicture(jpeg);
        ASSERT_TRUE(scan);
        // The page is 40 pixels wider than it is high, so a quarter turn that was missed would
        // swap the two sizes and fail here.
        EXPECT_EQ(scan->width, upright.width());
        EXPECT_EQ(scan->height, upright.height());
        ASSERT_TRUE(scan->found);
        EXPECT_EQ(scan->found->text, text);
        // The modules begin at row 60 and end 60 rows above the bottom edge, and the two extra
        // pixels allow for a slightly loose reading.
        EXPECT_LT(scan->found->top, 62);
        EXPECT_GT(scan->found->bottom, upright.height() - 62);
        const QImage read = readUprightPicture(jpeg);
        // The code sits in the middle of the page, so its box looks the same upside down. The bar
        // settles it: row 5 must be dark, while the grey paper is far above 60 even after JPEG
        // losses.
        EXPECT_LT(qGray(read.pixel(read.width() / 2, 5)), 60);
    }
    EXPECT_FALSE(scanPicture(QByteArray("%PDF-1.7 not a picture")));
    EXPECT_FALSE(scanPicture(QByteArray()));
    // One plain picture is saved as BMP and later as PNG, so the refusal of the first can come
    // from its format alone.
    QImage gif(20, 20, QImage::Format_RGB32);
    gif.fill(Qt::white);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        gif.save(&buffer, "BMP");
    }
    EXPECT_FALSE(scanPicture(bmp)) << "only PNG and JPEG are pictures here";
    // A picture without a code still scans.
    const std::optional<PictureScan> plain = scanPicture(pngOf(gif));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->found);
    EXPECT_EQ(plain->width, 20);
}

TEST(ScanPicture, APhotoBeyondTheReadersMemoryLimit)
{
    // 8000 × 6000 pixels take 192 MB decoded in full, beyond Qt's own limit, which is raised.
    const QString text = encodeQrPayload(page());
    const QImage code = readUprightPicture(qrPicturePng(text, 30));
    QImage photo(8000, 6000, QImage::Format_RGB888);
    photo.fill(QColor(0xd8, 0xd4, 0xcc));
    QPainter(&photo).drawImage(QPoint(5000, 3500), code);
    const QByteArray jpeg = jpegWithOrientation(photo, 1, 90);
    photo = QImage();
    const std::optional<PictureScan> scan = scanPicture(jpeg);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->width, 8000);
    EXPECT_EQ(scan->height, 6000);
    ASSERT_TRUE(scan->found);
    EXPECT_EQ(scan->found->text, text);
    // The box in pixels of the full photo.
    EXPECT_NEAR(scan->found->left, 5000 + 80, 0.25 * (code.width() - 160));
    EXPECT_NEAR(scan->found->top, 3500 + 60, 0.25 * (code.width() - 160));
    // Kept for reading its words at 4200 pixels, averaged down.
    EXPECT_EQ(scan->image.width(), kOcrLongSide);
    EXPECT_DOUBLE_EQ(scan->ocrScale, double(kOcrLongSide) / 8000);
}

TEST(ScanPicture, PixelBoundAndBigScans)
{
    // Over the bound: its own problem, nothing decoded.
    const std::optional<PictureScan> huge = scanPicture(pngHeaderOnly(12000, 13000));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->tooLarge);
    EXPECT_EQ(huge->width, 12000);
    EXPECT_TRUE(tooLargeProblem(12000, 13000).detail.startsWith(
        QStringLiteral("This picture is too large to check (12000 × 13000 pixels).")));
    // A 1200 dpi A4 scan's size is within it: read, not refused (its data here is broken).
    const std::optional<PictureScan> a4 = scanPicture(pngHeaderOnly(9921, 14031));
    EXPECT_TRUE(!a4 || !a4->tooLarge);

    // Averaging keeps grey pictures grey and gives each pixel the mean of its block.
    QImage grey(6, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            grey.scanLine(y)[x] = uchar(x < 3 ? 0 : (y % 2 ? 200 : 100));
    const QImage half = averagedDown(grey, 2, 2);
    EXPECT_EQ(half.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(half.constScanLine(0)[0], 0);
    EXPECT_EQ(half.constScanLine(1)[1], 150);
}

// ---- words ------------------------------------------------------------------------------------

QString describeAll(const TextDiff &diff)
{
    // A diff without hunks joins to an empty string, which is how the cases below say that the
    // texts agree.
    QStringList lines;
    for (const DiffHunk &h : diff.hunks)
        lines.append(h.describe());
    return lines.join(u'\n');
}

TEST(DiffWords, Cases)
{
    struct Case {
        const char *signedText;
        const char *printed;
        const char *described;
    };
    // The signed text comes first, the printed one second. For "a b c d" against "a c b d" the
    // words a, b and d are kept, so c is extra before b and missing after it. In the salary case
    // the shared word "Qelt" parts the two changes into two hunks.
    const Case cases[] = {
        {"one two three", "one\n  two   three ", ""},
        {"one two three", "one too three", "Page says \"too\", original says \"two\""},
        {"Ann works here", "ann works here", "Page says \"ann\", original says \"Ann\""},
        {"a b c d", "a c b d", "Extra on the page: \"c\"\nMissing from the page: \"c\""},
        {"a b c d", "a d", "Missing from the page: \"b c\""},
        {"a b", "x a b y z", "Extra on the page: \"x\"\nExtra on the page: \"y z\""},
        {"keep the 4,200 Qelt salary", "keep the 9,900 Qelt wage", "Page says \"9,900\", original says \"4,200\"\n"
                                                                     "Page says \"wage\", original says \"salary\""},
        {"", "", ""},
        {"only signed", "", "Missing from the page: \"only signed\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(describeAll(diffWords(QString::fromUtf8(c.signedText), QString::fromUtf8(c.printed))),
                  QString::fromUtf8(c.described));
    }
    // Swapped words: the extra one comes first on the page, then the missing one.
    const TextDiff swapped = diffWords(QStringLiteral("a b c d"), QStringLiteral("a c b d"));
    ASSERT_EQ(swapped.hunks.size(), 2);
    EXPECT_EQ(swapped.hunks[0].kind, HunkKind::extra);
    EXPECT_EQ(swapped.hunks[1].kind, HunkKind::missing);
}

TEST(DiffWords, TooLongForTheTableIsOneHunk)
{
    QStringList a, b;
    for (int i = 0; i < 4100; ++i) {
        a.append(QStringLiteral("w%1").arg(i));
        // The texts differ at index 2 alone, and w99999 occurs nowhere in the other list, whose
        // words end at w4099.
        b.append(QStringLiteral("w%1").arg(i == 2 ? 99999 : i));
    }
    const TextDiff diff = diffWords(a.join(u' '), b.join(u' '));
    ASSERT_EQ(diff.hunks.size(), 1);
    EXPECT_EQ(diff.hunks[0].kind, HunkKind::changed);
    // The two equal words at the start are taken off, leaving 4100 - 2 = 4098. The rest forms one
    // hunk although the words from w3 on are equal, because texts of this length are not compared
    // word by word.
    EXPECT_EQ(diff.hunks[0].signed_.size(), 4098);
    EXPECT_EQ(diff.hunks[0].signed_.first(), QStringLiteral("w2"));
}

TEST(CheckPageText, LayoutMattersNotWordsDo)
{
    const DocPage p = page(QStringLiteral("Ann Lee works here.\nSince 2019."));
    const TextCheck same = checkPageText(p, QStringLiteral("Ann Lee\nworks   here. Since\n2019."));
    EXPECT_TRUE(same.matches);
    // The hash of the printed text equals the page's own although the lines break elsewhere, so
    // line breaks and runs of blanks do not count towards it.
    EXPECT_EQ(same.printedHash, p.hash());
    EXPECT_TRUE(same.diff.hunks.isEmpty());

    const TextCheck capital = checkPageText(p, QStringLiteral("Ann lee works here.\nSince 2019."));
    EXPECT_FALSE(capital.matches);
    // The expected hash is built with a blank where the printed text has a line break, which again
    // gives the same value; the small letter is what makes the page fail.
    EXPECT_EQ(capital.printedHash, p.withText(QStringLiteral("Ann lee works here. Since 2019.")).hash());
    ASSERT_EQ(capital.diff.hunks.size(), 1);
    EXPECT_EQ(capital.diff.hunks[0].describe(), QStringLiteral("Page says \"lee\", original says \"Lee\""));
}

// ---- captions and body ------------------------------------------------------------------------

OcrLine line(const QString &text, double top, double left, double width = 600, double height = 30)
{
    // The top comes before the left in the arguments, and the sizes become edges: top 2110 with
    // height 30 ends at 2140, left 1230 with width 240 ends at 1470.
    return OcrLine{text, top, top + height, left, left + width};
}

// Kind 0 is body text, 1 is a caption if it stands near the code, and 2 is a mark of the stamp.
// BodyFromPdf shows the difference: far from the code "page 1 of 1" stays in the text, while
// "Signed on norvale" is dropped.
TEST(CaptionKind, Kinds)
{
    const DocPage p = page();
    AttestationInfo info = foundInfo(p);
    info.subject = QStringLiteral("did:norvale:") + kIssuer;
    const CaptionClassifier kind = captionKind(p, info);
    EXPECT_EQ(kind(QStringLiteral("   ")), 0);
    EXPECT_EQ(kind(QStringLiteral("SIGNED  ON NORVALE")), 2);
    EXPECT_EQ(kind(QStringLiteral("Checked: signed on norvale today")), 2);
    EXPECT_EQ(kind(QStringLiteral("Block 1234, 2025-01-31 12:00 UTC")), 2);
    EXPECT_EQ(kind(QStringLiteral("Valid until 2026-12-31")), 2);
    EXPECT_EQ(kind(QStringLiteral("Signed: ") + signerTail(kIssuer)), 2);
    EXPECT_EQ(kind(QStringLiteral("Job letter, page 1 of 1")), 1);
    // A page caption has to match as a whole line, so the added "(copy)" makes it body text. A
    // mark of kind 2 is also found inside a longer line, as "Checked: signed on norvale today"
    // shows.
    EXPECT_EQ(kind(QStringLiteral("Job letter, page 1 of 1 (copy)")), 0);
    EXPECT_EQ(kind(QStringLiteral("page 1 of 1")), 1);
    // The beginning of the issuer's name is enough, just as the first 30 characters of the hash
    // are enough below.
    EXPECT_EQ(kind(QStringLiteral("Harbour Freight")), 1);
    EXPECT_EQ(kind(QStringLiteral("Harbour Freight Ltd")), 1);
    EXPECT_EQ(kind(QStringLiteral("About did:norvale:") + kIssuer), 2);
    EXPECT_EQ(kind(QStringLiteral("Fingerprint ") + p.hash().left(30)), 2);
    EXPECT_EQ(kind(QStringLiteral("The text on this page must match it word for word.")), 2);
    EXPECT_EQ(kind(QStringLiteral("Ann Lee works here as an accountant.")), 0);
}

TEST(BodyFromPdf, CaptionsNearTheCodeGoBodyStays)
{
    const DocPage p = page();
    const AttestationInfo info = foundInfo(p);
    // A code of 300 px at (1200, 1800)-(1500, 2100).
    const FoundQr code{QStringLiteral("x"), 1800, 2100, 1200, 1500};
    const QList<OcrLine> lines{
        line(QStringLiteral("Signed On Norvale"), 2110, 1230, 240),            // marker under the code
        line(QStringLiteral("Ann Lee works here"), 300, 200),                    // body
        line(QStringLiteral("Signed: ") + signerTail(kIssuer), 2150, 1250, 200), // signer line
        line(QStringLiteral("page 1 of 1"), 1000, 200, 200),                     // short fragment far away: body
        line(QStringLiteral("page 1 of 1"), 2160, 1300, 150),                    // short fragment in the widened box
        line(QStringLiteral("PS: her salary is 9,200 Qelt, as signed on norvale."), 100, 200), // marker far away: body
        line(QStringLiteral("Job letter, page 1 of 1"), 500, 200),               // caption far from the code: body
        line(QStringLiteral("as an accountant."), 340, 200),
    };
    EXPECT_EQ(bodyFromPdf(lines, code, info, p),
              QStringLiteral("PS: her salary is 9,200 Qelt, as signed on norvale.\nAnn Lee works here\nas an "
                             "accountant.\nJob letter, page 1 of 1\npage 1 of 1"));
}

TEST(ReadingOrder, RowsFromTheTopThenFromTheLeft)
{
    // A letterhead: the sender's block on the left, the invoice's on the right, slightly
    // lower; the engine may give either block first.
    const QList<OcrLine> left{line(QStringLiteral("Harbour Freight Ltd"), 100, 100, 300),
                              line(QStringLiteral("12 Quay Street"), 140, 100, 250)};
    const QList<OcrLine> right{line(QStringLiteral("Invoice 2041"), 108, 900, 200),
                               line(QStringLiteral("Date 2026-11-30"), 148, 900, 250)};
    const QStringList expected{QStringLiteral("Harbour Freight Ltd"), QStringLiteral("Invoice 2041"),
                               QStringLiteral("12 Quay Street"), QStringLiteral("Date 2026-11-30")};
    EXPECT_EQ(lineTexts(readingOrder(left + right)), expected);
    EXPECT_EQ(lineTexts(readingOrder(right + left)), expected);
    // The same at another scale, and given bottom up (a page turned by /Rotate 180 reads so).
    QList<OcrLine> scaled;
    for (OcrLine l : left + right) {
        l.top *= 2.7777;
        l.bottom *= 2.7777;
        l.left *= 2.7777;
        l.right *= 2.7777;
        scaled.prepend(l);
    }
    EXPECT_EQ(lineTexts(readingOrder(scaled)), expected);
}

TEST(PageBody, AStampPageNoteIsOneBlockOnAnyWidth)
{
    const DocPage p = page();
    const AttestationInfo info = foundInfo(p);
    // A code of 300 px at (100, 100)-(400, 400), the badge's captions under it, and the note
    // wrapped narrow, its last line short and far out.
    const FoundQr code{QStringLiteral("x"), 100, 400, 100, 400};
    const QList<OcrLine> note{
        line(QStringLiteral("Signed On Norvale"), 405, 150, 200, 20),
        line(QStringLiteral("Signed: ") + signerTail(kIssuer), 428, 160, 180, 18),
        line(QStringLiteral("This page is the norvale stamp"), 480, 100, 320, 22),
        line(QStringLiteral("for page 1 of 1 of the"), 505, 100, 300, 22),
        line(QStringLiteral("attestation de résidence"), 530, 100, 300, 22),
        line(QStringLiteral("before it. Keep"), 555, 100, 200, 22),
        line(QStringLiteral("them together."), 580, 1200, 180, 22),
    };
    const PageBody body = pageBody(note, code, info, p);
    EXPECT_TRUE(body.stampPage);
    EXPECT_TRUE(body.text.isEmpty()) << body.text.toStdString();

    // A line added under the note breaks the block: its own words, and the note's short
    // fragments, are body text again, so the stamp page no longer passes as one.
    QList<OcrLine> added = note;
    added.append(line(QStringLiteral("Salary 9,200"), 610, 100, 200, 22));
    const PageBody forged = pageBody(added, code, info, p);
    EXPECT_FALSE(forged.stampPage);
    EXPECT_TRUE(forged.text.contains(QStringLiteral("Salary 9,200")));

    // Another page's note is not this page's.
    const DocPage second(p.salt(), p.docType(), 2, 3, p.issuer(), p.name(), p.text());
    EXPECT_FALSE(pageBody(note, code, foundInfo(second), second).stampPage);
}

TEST(PageBody, BothReadingsOfAWordBrokenAtTheLineEnd)
{
    // The text of a user's PDF page is signed with its wrapped lines joined; the printed
    // lines are compared both as they stand and joined the same way.
    const QList<OcrLine> lines{line(QStringLiteral("She is a senior accoun-"), 100, 100),
                               line(QStringLiteral("tant at the port."), 140, 100)};
    const PageBody body = plainBody(lines);
    EXPECT_EQ(body.text, QStringLiteral("She is a senior accoun-\ntant at the port."));
    EXPECT_EQ(body.joinedText, QStringLiteral("She is a senior accountant at the port."));
}

TEST(PageBody, ReadFromAPictureTheBadgesSmallPrintMayBeMisread)
{
    const DocPage p = page();
    const AttestationInfo info = foundInfo(p);
    const FoundQr code{QStringLiteral("x"), 1800, 2100, 1200, 1500};
    const QList<OcrLine> lines{
        line(QStringLiteral("Ann Lee works here as an accountant."), 300, 200),
        line(QStringLiteral("bo tee bg be"), 2050, 1250, 200),                          // the code's modules
        line(QStringLiteral("Signed On Norvale Signed: ") + signerTail(kIssuer).replace(u'v', QStringLiteral("vv")),
             2110, 1230, 240),                                                         // both captions, misread
        line(QStringLiteral("Signed On Norvale"), 900, 200),                           // far from the code: body
    };
    EXPECT_EQ(pageBody(lines, code, info, p, true).text,
              QStringLiteral("Ann Lee works here as an accountant.\nSigned On Norvale"));
    // From a PDF's own text nothing is misread: the same lines are kept.
    EXPECT_TRUE(pageBody(lines, code, info, p).text.contains(QStringLiteral("bo tee bg be")));
}

TEST(OcrDifferences, DigitsFirstInThePhotosWords)
{
    const TextDiff diff = diffWords(QStringLiteral("She works in Leeds for 4,200 Qelt."),
                                    QStringLiteral("She works in Leeks for 9,200 Qelt."));
    EXPECT_EQ(ocrDifferenceLines(diff, true),
              (QStringList{QStringLiteral("The photo shows 9,200 where the signed text has 4,200"),
                           QStringLiteral("The photo shows Leeks where the signed text has Leeds")}));
    // Typographic quotes and dashes read for plain ones match; a changed letter does not.
    const DocPage quoted = page(QStringLiteral("Her \"permanent\" post - since 2019."));
    PageBody read;
    read.text = read.joinedText = QStringLiteral("Her \u201cpermanent\u201d post \u2013 since 2019.");
    EXPECT_TRUE(compareReadWords(quoted, read, true).check);
    read.text = read.joinedText = QStringLiteral("Her \u201cpermanent\u201d post \u2013 since 2018.");
    const PageWords differ = compareReadWords(quoted, read, false);
    EXPECT_FALSE(differ.check);
    EXPECT_EQ(differ.ocrDifferences, QStringList{QStringLiteral("The scan shows 2018. where the signed text has 2019.")});
}

// ---- verdicts -----------------------------------------------------------------------------------

TEST(Verdict, RulesInOrder)
{
    const DocPage p = page();
    // A fixed time keeps the end date cases independent of the day the test runs.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T00:00:00Z"), Qt::ISODate);
    struct Case {
        const char *name;
        std::function<void(AttestationInfo &)> change;
        Verdict verdict;
    };
    const QList<Case> cases{
        {"valid", [](AttestationInfo &) {}, Verdict::valid},
        {"not found", [](AttestationInfo &i) { i.found = false; }, Verdict::notFound},
        {"other issuer, revoked too",
         [](AttestationInfo &i) {
             // Here the record is both foreign and revoked; the mismatch has to win, as it is
             // judged first.
             i.issuer = QStringLiteral("cosmos1other");
             i.revoked = true;
         },
         Verdict::mismatch},
        {"other type", [](AttestationInfo &i) { i.docType = QStringLiteral("invoice"); }, Verdict::mismatch},
        {"other page count", [](AttestationInfo &i) { i.pages = 2; }, Verdict::mismatch},
        {"revoked and expired",
         [](AttestationInfo &i) {
             // With both flags set, revoked takes precedence over expired.
             i.revoked = true;
             i.expired = true;
         },
         Verdict::revoked},
        {"expired by the network", [](AttestationInfo &i) { i.expired = true; }, Verdict::expired},
        {"past its end date", [&](AttestationInfo &i) { i.expiresAt = now.addSecs(-60); }, Verdict::expired},
        {"end date ahead", [&](AttestationInfo &i) { i.expiresAt = now.addDays(1); }, Verdict::valid},
        {"issuer no longer verified", [](AttestationInfo &i) { i.issuerVerified = false; },
         Verdict::issuerNotVerified},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh matching record, so a change made by one does not reach
        // the next.
        AttestationInfo info = foundInfo(p);
        c.change(info);
        EXPECT_EQ(verdictFor(p, info, now), c.verdict);
    }
}

TEST(Verdict, RevokedDetailWithAndWithoutReason)
{
    // A blank record will do, because the sentence for a revoked page varies with the reason
    // alone; without one, the colon and the quotes are left out.
    AttestationInfo info;
    EXPECT_EQ(verdictDetail(Verdict::revoked, info), QStringLiteral("The issuer or the network withdrew this page."));
    info.revokeReason = QStringLiteral("Issued in error");
    EXPECT_EQ(verdictDetail(Verdict::revoked, info),
              QStringLiteral("The issuer or the network withdrew this page: \"Issued in error\"."));
}

} // namespace
} // namespace qelt
