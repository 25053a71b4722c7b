// The stamped PDFs, measured in what they produce: QR versions at the capacity edges,
// badge widths, margins, the badge's corner on upright, offset and rotated originals,
// fitting the text to a page, and the round trip from the typeset page back to the
// signed page and its words through the engine and ZXing. The PDFs and PNG renderings
// go to test-output/pdf for review.

#include "core/documents/attest.h"
#include "core/errors.h"
#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "pdf/pdf_fixtures.h"
#include "support/test_paths.h"
#include "support/wait_task.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

const QString kSalt = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kIssuer = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");

// The two ones are page and page count: the stamp page's note in TypesetPageRoundTrip reads them
// back as "page 1 of 1".
DocPage pageWith(const QString &text, const QString &name = QString())
{
    return DocPage(kSalt, QStringLiteral("job-letter"), 1, 1, kIssuer, name, text);
}

SignedPage signedWith(const DocPage &page, QrPlacement placement, const QString &paper = QStringLiteral("letter"))
{
    SignedPage signed_(page);
    signed_.paper = paper;
    signed_.qrPlacement = placement;
    return signed_;
}

// The tests find lines in this text by their beginnings: "Dear" and "Kind" mark the left margin in
// TypesetMarginsAndBlocks. Its length matters too, since it has to fit one page at 11 points.
const QString kLetter = QStringLiteral(
    "Dear Ms. Example,\n"
    "We confirm that Jane Q. Public has worked with us as a senior accountant since 1 March 2019, full time.\n"
    "Her duties include the monthly closing, the yearly audit and the payroll of our 120 employees.\n"
    "Kind regards,\n"
    "Northwind Trading Ltd.");

// Words of a made-up language, for texts that compress like prose.
QString proseWords(int count, quint32 seed)
{
    static const QStringList words = QStringLiteral(
        "the of and to in a is that for it as was with be by on not he this are or his from at which but have an "
        "they you were her she there been one all we their has would when if so what no more said up out will them "
        "about into than then its time only could new these two may first any like now my such over our even most "
        "made after also did many before must through back years where much your way well down should because each")
                                         .split(QLatin1Char(' '));
    // A seeded generator gives the same words for the same seed, and a smaller count gives the
    // beginning of a longer run. The searches in FitPageSizesAndOverflow rest on both.
    QRandomGenerator random(seed);
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(words[int(random.bounded(quint32(words.size())))]);
    return out.join(QLatin1Char(' '));
}

// A page whose fields besides the text are as short as they may be, so that small
// payloads can be reached.
DocPage tinyPageWith(const QString &text)
{
    return DocPage(QString(32, QLatin1Char('0')), QStringLiteral("x"), 1, 1, QStringLiteral("a"), QString(), text);
}

// A text whose page encodes to a payload of exactly `length` characters: random
// letters and digits compress little, so the payload grows about one character for
// each of text.
std::optional<DocPage> pageWithPayloadLength(int length)
{
    // The longer fields that pageWith fills in take up payload themselves, so short targets such
    // as 106 use the tiny page.
    const auto make = length < 200 ? tinyPageWith : [](const QString &text) { return pageWith(text); };
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The payload can jump over a length when the text grows by one character, so a text that
    // misses it is given up for one from the next seed.
    for (quint32 seed = 1; seed < 200; ++seed) {
        QRandomGenerator random(seed);
        QString text;
        for (int i = 0; i < length + 64; ++i)
            text.append(alphabet[int(random.bounded(quint32(alphabet.size())))]);
        // Payload lengths grow with the prefix; search the prefix length.
        qsizetype low = 1, high = text.size();
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            if (encodeQrPayload(make(text.left(mid))).size() < length)
                low = mid + 1;
            else
                high = mid;
        }
        // Compression does not grow strictly with the text, so a few prefixes on both sides of the
        // one found are tried too, never an empty one.
        for (qsizetype n = std::max<qsizetype>(1, low - 3); n <= low + 3 && n <= text.size(); ++n) {
            const DocPage page = make(text.left(n));
            if (encodeQrPayload(page).size() == length)
                return page;
        }
    }
    return std::nullopt;
}

const DocFonts &fonts()
{
    return loadDocFonts();
}

void saveOutput(const QString &name, const QByteArray &pdf, const QList<QImage> &pages = {})
{
    QFile file(testOutputPath(QStringLiteral("pdf/%1.pdf").arg(name)));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
    for (int i = 0; i < pages.size(); ++i)
        pages[i].save(testOutputPath(QStringLiteral("pdf/%1-%2.png").arg(name).arg(i + 1)));
}

template<typename Error, typename F>
QString failureOf(F &&f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

TEST(StampPdf, QrVersionAtTheCapacityEdges)
{
    // No version means that the payload fits no QR code. Lengths are chosen around a limit: 106
    // characters are the last that version 6 holds and 107 need version 7; 2331 fill version 40.
    struct Case {
        int payload;
        std::optional<int> version;
        double sideMm;
    };
    // Base64 without padding never has a length of 4k + 1, so a payload is never
    // 15 + 2317 = 2332 characters long: the first length past the edge is 2333.
    const Case cases[] = {{106, 6, 40}, {107, 7, 40}, {2331, 40, 74}, {2333, std::nullopt, 74}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payload);
        const std::optional<DocPage> page = pageWithPayloadLength(c.payload);
        ASSERT_TRUE(page) << "no text gives that payload length";
        const QrFit fit = qrFit(*page);
        EXPECT_EQ(fit.version, c.version);
        EXPECT_DOUBLE_EQ(fit.sideMm(), c.sideMm);
        if (c.version) {
            EXPECT_EQ(fit.overflow, 0);
        } else {
            EXPECT_GE(fit.overflow, 1);
            // The overflow counts characters of the page's text, not of the payload: cutting that
            // many from the end must leave a page that fits.
            const QString kept = page->text().left(page->text().size() - fit.overflow);
            EXPECT_TRUE(qrFit(page->withText(kept)).version) << "removing the overflow does not make it fit";
        }
    }
    EXPECT_EQ(qrVersionFor(2331), 40);
    EXPECT_EQ(qrVersionFor(2332), std::nullopt);
    EXPECT_EQ(qrVersionFor(14), 1);
    EXPECT_EQ(qrVersionFor(15), 2);

    // A version v code has 17 + 4v modules a side, and 4 more on each edge as quiet zone. At 0.4
    // mm a module version 19 needs (93 + 8) * 0.4 = 40.4 mm and version 40 needs 185 * 0.4 = 74.
    // Version 18 would come to 38.8 and is held at the minimum of 40.
    const std::pair<int, double> sides[] = {{1, 40}, {18, 40}, {19, 40.4}, {20, 42}, {40, 74}};
    for (const auto &[version, side] : sides)
        EXPECT_NEAR((QrFit{version, 0}.sideMm()), side, 1e-9) << version;
}

TEST(StampPdf, PayloadTooLongAndOriginalsWithoutSizeFail)
{
    const std::optional<DocPage> tooLong = pageWithPayloadLength(2333);
    ASSERT_TRUE(tooLong);
    const SignedPage signed_ = signedWith(*tooLong, QrPlacement::bottomRight);
    EXPECT_EQ(failureOf<StateError>([&] { stampOverlayPdf(signed_, fonts(), 612, 792); }),
              QStringLiteral("The QR payload is too long"));
    // The picture is empty in both calls. Without a size the missing original is reported, and
    // with one the long payload, so both checks must come before the picture is read.
    EXPECT_EQ(failureOf<StateError>([&] { renderOriginalPdf(signedWith(pageWith("Short"), QrPlacement::topLeft),
                                                            fonts(), QByteArray()); }),
              QStringLiteral("not signed from an original page"));
    SignedPage sized = signed_;
    sized.originalWidth = 612;
    sized.originalHeight = 792;
    EXPECT_EQ(failureOf<StateError>([&] { renderOriginalPdf(sized, fonts(), QByteArray()); }),
              QStringLiteral("The QR payload is too long"));
}

struct Original {
    const char *name;
    FixturePage page;
    double width;  // displayed size
    double height;
};

QList<Original> originals()
{
    FixturePage upright;
    // badgeRect takes everything black for the badge, so these originals must have no text of
    // their own.
    upright.text = QString();
    FixturePage cropped = upright;
    cropped.cropBox = QRectF(36, 36, 540, 720);
    FixturePage turned90 = upright;
    turned90.rotate = 90;
    FixturePage turned270 = upright;
    turned270.rotate = 270;
    return {{"upright", upright, 612, 792},
            {"offset-crop-box", cropped, 540, 720},
            {"rotated-90", turned90, 792, 612},
            {"rotated-270", turned270, 792, 612}};
}

// The badge's edges as displayed, in points, from a rendering at 4 × 72 dpi.
QRectF badgeRect(const QImage &rendered)
{
    // Black only: the stamp page's note is dark grey.
    const QRect box = darkBox(rendered, 40);
    // Needs a 288 dpi rendering, 4 pixels to a point. QRect::right() is one pixel short of left
    // plus width, so the rectangle is built from the width and height and its right() is the outer
    // edge.
    return QRectF(box.left() / 4.0, box.top() / 4.0, (box.width()) / 4.0, (box.height()) / 4.0);
}

// The "Signed On Norvale" line reads left to right below the QR square: the badge is upright.
void expectUpright(const QByteArray &pdf, int index, const QRectF &badge)
{
    const QList<OcrLine> lines = pdfjob::pageLines(pdf, index, 1.0);
    const auto title = std::find_if(lines.begin(), lines.end(),
                                    [](const OcrLine &l) { return l.text == QStringLiteral("Signed On Norvale"); });
    ASSERT_NE(title, lines.end()) << "no upright title line";
    // A line turned by 90 degrees would be taller than wide. The QR square fills nearly the
    // badge's full width, so 0.8 of that width below the top is near the square's lower edge, and
    // the title must start under it.
    EXPECT_GT(title->right - title->left, 3 * (title->bottom - title->top));
    EXPECT_GT(title->top, badge.top() + badge.width() * 0.8);
    EXPECT_LT(title->bottom, badge.bottom() + 1);
    EXPECT_GT(title->left, badge.left());
    EXPECT_LT(title->right, badge.right());
}

TEST(StampPdf, CornerStampsOnUprightOffsetAndRotatedOriginals)
{
    const DocPage page = pageWith(QStringLiteral("Corner stamp test\nSecond line"));
    const QString payload = encodeQrPayload(page);
    const double side = qrFit(page).sideMm() * kPointsPerMm;
    const double inset = 8 * kPointsPerMm;
    const double tolerance = 0.6;
    for (const Original &o : originals()) {
        const QByteArray original = fixturePdf({o.page});
        for (QrPlacement placement : allQrPlacements()) {
            const QString label = QStringLiteral("%1-%2").arg(QLatin1String(o.name), qrPlacementCode(placement));
            SCOPED_TRACE(label.toStdString());
            const QByteArray out = waitTask(stampedOriginalPdf(signedWith(page, placement), fonts(), original));
            ASSERT_TRUE(out.startsWith(original)) << "the original's bytes changed";
            const int pages = pdfjob::pageCount(out);
            const int stampIndex = placement == QrPlacement::nextPage ? 1 : 0;
            ASSERT_EQ(pages, stampIndex + 1);
            QList<QImage> previews;
            for (int i = 0; i < pages; ++i)
                previews.append(pdfjob::render(out, i, 100));
            saveOutput(QStringLiteral("original-") + label, out, previews);
            // Decoded from the 100 dpi preview, so the code has to be readable at a modest
            // resolution, not just in the sharp rendering used for measuring.
            EXPECT_EQ(decodeQr(previews[stampIndex]), payload);
            const QImage stamped = pdfjob::render(out, stampIndex, 288);
            const QRectF badge = badgeRect(stamped);
            // qrFit gives the side in millimetres with the quiet zone; the badge is 7.6 points
            // wider than that in all. For a 40 mm code that is about 113.4 + 7.6 = 121 points.
            EXPECT_NEAR(badge.width(), side + 7.6, tolerance);
            // The stamp page has the original's displayed size.
            EXPECT_NEAR(stamped.width() / 4.0, o.width, 1.0);
            EXPECT_NEAR(stamped.height() / 4.0, o.height, 1.0);
            // Distances are taken from the edges as displayed. A stamp placed in the unturned
            // page's coordinates would land in another corner on the rotated originals, and one
            // that ignored the crop box would be off by 36 points.
            switch (placement) {
            case QrPlacement::topLeft:
                EXPECT_NEAR(badge.left(), inset, tolerance);
                EXPECT_NEAR(badge.top(), inset, tolerance);
                break;
            case QrPlacement::topRight:
                EXPECT_NEAR(o.width - badge.right(), inset, tolerance);
                EXPECT_NEAR(badge.top(), inset, tolerance);
                break;
            case QrPlacement::bottomLeft:
                EXPECT_NEAR(badge.left(), inset, tolerance);
                EXPECT_NEAR(o.height - badge.bottom(), inset, tolerance);
                break;
            case QrPlacement::bottomRight:
                EXPECT_NEAR(o.width - badge.right(), inset, tolerance);
                EXPECT_NEAR(o.height - badge.bottom(), inset, tolerance);
                break;
            case QrPlacement::nextPage:
                EXPECT_NEAR(badge.left(), 20 * kPointsPerMm, tolerance);
                EXPECT_NEAR(badge.top(), 20 * kPointsPerMm, tolerance);
                break;
            }
            expectUpright(out, stampIndex, badge);
        }
    }
}

TEST(StampPdf, TypesetMarginsAndBlocks)
{
    struct Case {
        const char *paper;
        QrPlacement placement;
        QSizeF size;
        double margin;
    };
    // A4 is 595.28 by 841.89 points and is expected rounded to 595 by 842. Its margin of 20 mm is
    // about 56.7 points; letter has an inch, 72.
    const double a4Margin = 20 * kPointsPerMm;
    const Case cases[] = {
        {"letter", QrPlacement::topLeft, {612, 792}, 72},
        {"letter", QrPlacement::bottomRight, {612, 792}, 72},
        {"a4", QrPlacement::topRight, {595, 842}, a4Margin},
        {"a4", QrPlacement::bottomLeft, {595, 842}, a4Margin},
    };
    const DocPage page = pageWith(kLetter);
    for (const Case &c : cases) {
        const QString label = QStringLiteral("typeset-%1-%2").arg(QLatin1String(c.paper), qrPlacementCode(c.placement));
        SCOPED_TRACE(label.toStdString());
        const QByteArray pdf = renderDocPdf(signedWith(page, c.placement, QLatin1String(c.paper)), fonts());
        ASSERT_EQ(pdfjob::pageCount(pdf), 1);
        const QImage image = pdfjob::render(pdf, 0, 288);
        saveOutput(label, pdf, {pdfjob::render(pdf, 0, 100)});
        // Qt writes page sizes in whole points.
        EXPECT_NEAR(image.width() / 4.0, c.size.width(), 0.5);
        EXPECT_NEAR(image.height() / 4.0, c.size.height(), 0.5);
        // Everything dark lies within the margins, and the badge touches two of them.
        const QRectF ink = badgeRect(image);
        // badgeRect boxes the letter and the badge together here, since both are black. The margin
        // checks therefore cover the text as well.
        EXPECT_GE(ink.left(), c.margin - 0.5);
        EXPECT_GE(ink.top(), c.margin - 0.5);
        EXPECT_LE(ink.right(), c.size.width() - c.margin + 0.5);
        EXPECT_LE(ink.bottom(), c.size.height() - c.margin + 0.5);
        const bool top = c.placement == QrPlacement::topLeft || c.placement == QrPlacement::topRight;
        const bool right = c.placement == QrPlacement::topRight || c.placement == QrPlacement::bottomRight;
        if (top)
            EXPECT_NEAR(ink.top(), c.margin, 0.5);
        else
            EXPECT_NEAR(ink.bottom(), c.size.height() - c.margin, 0.5);
        if (right)
            EXPECT_NEAR(ink.right(), c.size.width() - c.margin, 0.5);
        else
            EXPECT_NEAR(ink.left(), c.margin, 0.5);
        // The body's lines start at the left margin.
        double left = 1e9;
        for (const OcrLine &line : pdfjob::pageLines(pdf, 0, 1.0))
            if (line.text.startsWith(QStringLiteral("Dear")) || line.text.startsWith(QStringLiteral("Kind")))
                left = std::min(left, line.left);
        // With neither line found left stays at 1e9, and this fails instead of passing unchecked.
        EXPECT_NEAR(left, c.margin, 1.5);
    }
}

// The words of the page's body read back through the engine: every line but the badge's.
QString bodyWords(const QByteArray &pdf, int index)
{
    // Line breaks become spaces and runs of spaces shrink to one, so the result does not depend on
    // where the typesetter wrapped the text.
    QStringList words;
    for (const OcrLine &line : pdfjob::pageLines(pdf, index, 1.0)) {
        if (line.text == QStringLiteral("Signed On Norvale") || line.text.startsWith(QStringLiteral("Signed: ")))
            continue;
        words.append(line.text);
    }
    return words.join(QLatin1Char(' ')).simplified();
}

TEST(StampPdf, TypesetPageRoundTrip)
{
    const DocPage page = pageWith(kLetter, QStringLiteral("Employment letter for J. Public"));
    for (QrPlacement placement : {QrPlacement::bottomLeft, QrPlacement::nextPage}) {
        SCOPED_TRACE(qrPlacementCode(placement).toStdString());
        // Composed on the engine's worker, as the screens do.
        const QByteArray pdf = waitTask(renderDocPdfAsync(signedWith(page, placement), fonts()));
        const int stampIndex = placement == QrPlacement::nextPage ? 1 : 0;
        ASSERT_EQ(waitTask(pdfPageCount(pdf)), stampIndex + 1);
        const QImage rendered = waitTask(pdfRenderPage(pdf, stampIndex, 200));
        const QString payload = decodeQr(rendered);
        ASSERT_FALSE(payload.isEmpty()) << "ZXing found no QR code";
        // The signed page is rebuilt from the picture alone: typeset, rendered at 200 dpi, found
        // by ZXing and decoded. It must equal the page that went in.
        const DocPage decoded = decodeQrPayload(payload);
        EXPECT_EQ(decoded, page);
        EXPECT_EQ(bodyWords(pdf, 0), QString(page.text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const QStringList texts = waitTask(pdfPageTexts(pdf));
        EXPECT_TRUE(texts[stampIndex].contains(QStringLiteral("Signed: ") + signerTail(kIssuer)));
        if (placement == QrPlacement::nextPage) {
            // bodyWords leaves out the badge's lines, and the note is all that remains on the
            // stamp page. "job letter" and "1 of 1" come from the values in pageWith.
            EXPECT_EQ(bodyWords(pdf, 1), QStringLiteral("This page is the norvale stamp for page 1 of 1 of the job "
                                                         "letter before it. Keep them together."));
            saveOutput(QStringLiteral("typeset-letter-next"), pdf,
                       {pdfjob::render(pdf, 0, 100), pdfjob::render(pdf, 1, 100)});
        }
    }
}

TEST(StampPdf, FitPageSizesAndOverflow)
{
    const Stamp stamp = Stamp::of(pageWith(QString()));
    const QString letter = QStringLiteral("letter");
    const PageFit shortFit = fitPage(pageWith(kLetter), stamp, letter, fonts(), QrPlacement::bottomLeft);
    EXPECT_EQ(shortFit.fontSize, 11.0);
    EXPECT_EQ(shortFit.overflow, 0);
    EXPECT_EQ(waitTask(fitPageAsync(pageWith(kLetter), stamp, letter, fonts(), QrPlacement::nextPage)).fontSize, 11.0);

    // Prose of n words, 14 to a line: the smallest n that no longer fits at 10 points
    // gets 9.5, and the smallest n that fits at no size gets an overflow that, removed
    // from the end, makes it fit.
    const auto prose = [](int words) {
        // Line i has seed i, so a page with one more word begins with the whole shorter page. 30
        // words make lines of 14, 14 and 2. Because pages only grow, the fitted size should never
        // rise again, which the binary search needs.
        QStringList lines;
        for (int i = 0; i * 14 < words; ++i)
            lines.append(proseWords(std::min(14, words - i * 14), quint32(i)));
        return pageWith(lines.join(QLatin1Char('\n')));
    };
    // A page that fits at no size counts as 0, which sorts below every real size.
    // smallestBelow(9.0) thus finds the first page that does not fit at all.
    const auto sizeAt = [&](int words) {
        return fitPage(prose(words), stamp, letter, fonts(), QrPlacement::bottomLeft).fontSize.value_or(0);
    };
    // Halves the range of 1 to 4000 words, keeping the answer between low and high, until one
    // count is left. It calls fitPage about 12 times instead of thousands.
    const auto smallestBelow = [&](double size) {
        int low = 1, high = 4000;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (sizeAt(mid) < size)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    const int needs95 = smallestBelow(10.0);
    // Checking both neighbours proves the edge: one word fewer still gets 10 points, and the next
    // word brings 9.5.
    EXPECT_EQ(sizeAt(needs95 - 1), 10.0);
    EXPECT_EQ(sizeAt(needs95), 9.5);
    const DocPage fitted = prose(needs95);
    // The composer must agree with the measurement: a page accepted by fitPage at a smaller size
    // may not spill onto a second.
    EXPECT_EQ(pdfjob::pageCount(renderDocPdf(signedWith(fitted, QrPlacement::bottomLeft), fonts())), 1);

    const int tooLong = smallestBelow(9.0);
    EXPECT_EQ(sizeAt(tooLong - 1), 9.0);
    const DocPage page = prose(tooLong + 40);
    const PageFit fit = fitPage(page, stamp, letter, fonts(), QrPlacement::bottomLeft);
    ASSERT_FALSE(fit.fontSize);
    ASSERT_GE(fit.overflow, 1);
    const QString kept = page.text().left(page.text().size() - fit.overflow);
    EXPECT_EQ(fitPage(page.withText(kept), stamp, letter, fonts(), QrPlacement::bottomLeft).fontSize, 9.0);
    // One character more than the fitted text must fail again, which shows that the overflow is
    // the smallest cut and not a rough estimate.
    const QString oneMore = page.text().left(page.text().size() - fit.overflow + 1);
    EXPECT_FALSE(fitPage(page.withText(oneMore), stamp, letter, fonts(), QrPlacement::bottomLeft).fontSize);
    EXPECT_EQ(failureOf<StateError>([&] { waitTask(renderDocPdfAsync(signedWith(page, QrPlacement::bottomLeft), fonts())); }),
              QStringLiteral("The page no longer fits"));
}

TEST(StampPdf, RasterOriginalWithStamp)
{
    // 850 by 1100 has the proportions of 612 by 792, so the picture can fill the page undistorted
    // and without bands. The cream colour tells it apart from white paper.
    QImage picture(850, 1100, QImage::Format_RGB32);
    picture.fill(QColor(0xF4, 0xF0, 0xE0));
    const QByteArray png = [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }();
    const DocPage page = pageWith(QStringLiteral("Picture original"));
    for (QrPlacement placement : {QrPlacement::topRight, QrPlacement::nextPage}) {
        SignedPage signed_ = signedWith(page, placement);
        signed_.originalWidth = 612;
        signed_.originalHeight = 792;
        const QByteArray pdf = waitTask(renderOriginalPdfAsync(signed_, fonts(), png));
        const int stampIndex = placement == QrPlacement::nextPage ? 1 : 0;
        ASSERT_EQ(pdfjob::pageCount(pdf), stampIndex + 1);
        const QImage first = pdfjob::render(pdf, 0, 72);
        EXPECT_EQ(first.size(), QSize(612, 792));
        // The point is near the centre, clear of the top right badge. The tolerance of 3 allows
        // for small colour changes between the PNG and the rendering.
        const QColor middle(first.pixel(300, 400));
        EXPECT_NEAR(middle.red(), 0xF4, 3) << "the picture does not fill the page";
        EXPECT_NEAR(middle.green(), 0xF0, 3);
        EXPECT_NEAR(middle.blue(), 0xE0, 3);
        const QImage stamped = pdfjob::render(pdf, stampIndex, 200);
        EXPECT_EQ(decodeQrPayload(decodeQr(stamped)), page);
        saveOutput(QStringLiteral("raster-") + qrPlacementCode(placement), pdf, {stamped});
    }
}

TEST(StampPdf, SignerTailAndFonts)
{
    // The tail is at most the last ten characters: ten come back whole, a longer address is cut,
    // and an empty one stays empty.
    EXPECT_EQ(signerTail(QStringLiteral("0123456789")), QStringLiteral("0123456789"));
    EXPECT_EQ(signerTail(kIssuer), kIssuer.right(10));
    EXPECT_EQ(signerTail(QString()), QString());

    const DocFonts &f = fonts();
    EXPECT_TRUE(f.canDraw(U'\n'));
    EXPECT_FALSE(f.canDraw(U'\u0007'));
    EXPECT_TRUE(f.canDraw(U'A'));
    EXPECT_TRUE(f.canDraw(U'\u00E9'));
    EXPECT_TRUE(f.canDraw(U'\u0416')); // Cyrillic
    // Each missing character is listed once, in the order of its first appearance, and the line
    // break is not listed. The emoji takes two UTF-16 units and still counts as one entry.
    EXPECT_EQ(missingGlyphs(QStringLiteral("a\u4E2Db\U0001F600\u4E2D\n"), f),
              (QStringList{QStringLiteral("\u4E2D"), QStringLiteral("\U0001F600")}));

    // A character that the regular font has and the bold one lacks is missing.
    QFile regular(sourcePath(QStringLiteral("assets/fonts/Roboto-Regular.ttf")));
    QFile other(sourcePath(QStringLiteral("assets/fonts/Outfit_700Bold.ttf")));
    ASSERT_TRUE(regular.open(QIODevice::ReadOnly) && other.open(QIODevice::ReadOnly));
    const QByteArray regularBytes = regular.readAll();
    const QByteArray otherBytes = other.readAll();
    const std::vector<bool> inRegular = fontCharacterMap(regularBytes);
    const std::vector<bool> inOther = fontCharacterMap(otherBytes);
    char32_t onlyRegular = 0;
    // Looks for the test character in the files themselves instead of naming one: it starts at the
    // space and stops at the first that only the regular font has. The maps are indexed by code
    // point.
    for (char32_t c = 0x20; c < inRegular.size() && !onlyRegular; ++c)
        if (inRegular[c] && !inOther[c])
            onlyRegular = c;
    ASSERT_NE(onlyRegular, 0u);
    // Given as regular and bold in this order. A character is drawable only when both have it,
    // which "A" confirms from the other side.
    const DocFonts mixed = DocFonts::fromData(regularBytes, otherBytes);
    EXPECT_FALSE(mixed.canDraw(onlyRegular));
    EXPECT_TRUE(mixed.canDraw(U'A'));
    EXPECT_EQ(missingGlyphs(QString::fromUcs4(&onlyRegular, 1), mixed).size(), 1);
}

} // namespace
} // namespace qelt::testing
