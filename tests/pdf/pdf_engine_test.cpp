// The PDF engine's jobs on PDFs built by the tests: page boxes, extraction, the
// incremental append and overlay, signatures, text, and the failures of locked and
// damaged files with the engine's error numbers.

#include "core/errors.h"
#include "core/pdf/pdf_engine.h"
#include "pdf/pdf_fixtures.h"
#include "support/wait_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

// Runs f and turns its outcome into one string, so a test can check the error's type and its
// message in a single comparison. Handlers are tried in order, so Error stands before the general
// std::exception. An exception of another type comes back as "other error: " plus its text, and a
// normal return as "no error"; neither can pass for an expected message.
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

// The shortest accepted input is the five bytes "%PDF-", and they must stand at the very start:
// four bytes, a different first byte and an empty array are all refused.
TEST(PdfEngine, PdfBytesNeedMoreThanTheMarker)
{
    EXPECT_FALSE(isPdfBytes("%PDF"));
    EXPECT_TRUE(isPdfBytes("%PDF-"));
    EXPECT_FALSE(isPdfBytes("xPDF-1.7"));
    EXPECT_FALSE(isPdfBytes(""));
}

struct BoxCase {
    const char *name;
    FixturePage page;
    // The braces in the table below fill this in the order bottom, height, left, rotation, width.
    // The offset media box (-100, 50, 500, 700) therefore reads {50, 700, -100, 0, 500}.
    PdfPageBox expected;
};

TEST(PdfEngine, PageBoxes)
{
    FixturePage plain;
    plain.mediaBox = QRectF(0, 0, 600, 800);
    FixturePage reversed = plain;
    // The same rectangle with its corners swapped, (600, 800, 0, 0) in the file. The box must come
    // out as for the plain page, not with negative sizes.
    reversed.reversedMediaBox = true;
    FixturePage cropped;
    // Lies inside the default 612 × 792 media box, so the result shows which of the two boxes the
    // engine reports: the crop box wins.
    cropped.cropBox = QRectF(36, 36, 540, 720);
    FixturePage offsetMedia;
    offsetMedia.mediaBox = QRectF(-100, 50, 500, 700);
    FixturePage turned90;
    // Rotation is reported in quarter turns from 0 to 3, so 90 gives 1, 270 gives 3, and -90 wraps
    // round to 3 as well. Width and height stay those of the unturned page, 612 by 792.
    turned90.rotate = 90;
    FixturePage turned270;
    turned270.rotate = 270;
    FixturePage turnedBack;
    turnedBack.rotate = -90;
    const BoxCase cases[] = {
        {"media box only", plain, {0, 800, 0, 0, 600}},
        {"media box written backwards", reversed, {0, 800, 0, 0, 600}},
        {"crop box offset", cropped, {36, 720, 36, 0, 540}},
        {"media box offset", offsetMedia, {50, 700, -100, 0, 500}},
        {"rotated 90", turned90, {0, 792, 0, 1, 612}},
        {"rotated 270", turned270, {0, 792, 0, 3, 612}},
        {"rotated -90", turnedBack, {0, 792, 0, 3, 612}},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfPageBox box = pdfjob::box(fixturePdf({c.page}), 0);
        EXPECT_DOUBLE_EQ(box.left, c.expected.left);
        EXPECT_DOUBLE_EQ(box.bottom, c.expected.bottom);
        EXPECT_DOUBLE_EQ(box.width, c.expected.width);
        EXPECT_DOUBLE_EQ(box.height, c.expected.height);
        EXPECT_EQ(box.rotation, c.expected.rotation);
    }
}

// Page indexes count from 0 in the calls and from 1 in the messages. Extracting index 1 of three
// pages must give a one-page file with the second page's text and its own crop box, and index 2 of
// a one-page file is reported as page 3.
TEST(PdfEngine, ExtractedPageStandsAlone)
{
    FixturePage first, second, third;
    first.text = QStringLiteral("First page");
    second.text = QStringLiteral("Second page");
    second.cropBox = QRectF(10, 20, 500, 600);
    third.text = QStringLiteral("Third page");
    const QByteArray three = fixturePdf({first, second, third});

    const QByteArray one = waitTask(pdfExtractPage(three, 1));
    EXPECT_TRUE(isPdfBytes(one));
    EXPECT_EQ(pdfjob::pageCount(one), 1);
    EXPECT_EQ(pdfjob::pageTexts(one), QStringList{QStringLiteral("Second page")});
    const PdfPageBox box = pdfjob::box(one, 0);
    EXPECT_DOUBLE_EQ(box.left, 10);
    EXPECT_DOUBLE_EQ(box.width, 500);

    const QByteArray single = fixturePdf({first});
    // A page that does not exist fails differently by job: the extraction throws a StateError,
    // while the box query below throws a RangeError.
    EXPECT_EQ(failureOf<StateError>([&] { pdfjob::extract(single, 2); }),
              QStringLiteral("The PDF engine could not copy page 3"));
    EXPECT_EQ(failureOf<RangeError>([&] { pdfjob::box(single, 2); }), QStringLiteral("the PDF has no page 3"));
}

// Both saves must leave the original as an exact prefix of the result and add only behind it,
// because a signature in a PDF covers byte ranges of the file and any rewrite would break it. The
// append adds a page, while the overlay draws into the existing one.
TEST(PdfEngine, AppendAndOverlayKeepTheOriginalBytes)
{
    FixturePage originalPage;
    originalPage.text = QStringLiteral("Signed words");
    FixturePage stampPage;
    stampPage.text = QStringLiteral("Stamp mark");
    const QByteArray original = fixturePdf({originalPage});
    const QByteArray stamp = fixturePdf({stampPage});

    const QByteArray appended = waitTask(pdfAppendPage(original, stamp));
    ASSERT_GT(appended.size(), original.size());
    EXPECT_EQ(appended.left(original.size()), original) << "the append rewrote the original's bytes";
    EXPECT_EQ(pdfjob::pageTexts(appended), (QStringList{QStringLiteral("Signed words"), QStringLiteral("Stamp mark")}));

    const QByteArray overlaid = waitTask(pdfOverlayStamp(original, stamp, 0, 0));
    ASSERT_GT(overlaid.size(), original.size());
    EXPECT_EQ(overlaid.left(original.size()), original) << "the overlay rewrote the original's bytes";
    const QStringList texts = pdfjob::pageTexts(overlaid);
    // Still one page: the stamp's words have to turn up in the text of the original page, beside
    // its own.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Signed words"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Stamp mark"))) << texts[0].toStdString();

    // A stamp file without a cross-reference table is rebuilt by the engine and still serves.
    const QByteArray bare(
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources<<>>/Contents 4 0 R>>endobj\n"
        "4 0 obj<</Length 15>>stream\n0 0 50 50 re f\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    FixturePage blankPage;
    // Without text, the stamp's square is the only dark thing on the page and darkBox measures
    // nothing else.
    blankPage.text = QString();
    const QByteArray blank = fixturePdf({blankPage});
    const QByteArray squared = pdfjob::overlay(blank, bare, 36, 36);
    EXPECT_TRUE(squared.startsWith(blank));
    // At 72 dpi a pixel is a point. The stamp fills 50 × 50 points from its origin, moved by (36,
    // 36); PDF counts y from the bottom and the image from the top, so the square's top row is 792
    // - 36 - 50 = 706.
    const QRect square = darkBox(pdfjob::render(squared, 0, 72), 10);
    EXPECT_EQ(square, QRect(36, 792 - 36 - 50, 50, 50));

    // A second overlay on the stamped file finds a free name and keeps both stamps.
    const QByteArray twice = pdfjob::overlay(overlaid, stamp, 0, 300);
    // The file stamped once is now the original, so the first overlay's bytes must survive too.
    // The shift of 300 points keeps the two equal stamps on separate lines, where they can be
    // counted.
    EXPECT_EQ(twice.left(overlaid.size()), overlaid);
    const QList<OcrLine> lines = pdfjob::pageLines(twice, 0, 1.0);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const OcrLine &l) { return l.text == "Stamp mark"; }), 2);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const OcrLine &l) { return l.text == "Signed words"; }), 1);
}

// A hand-made PDF with a page tree given as "num: dict" objects (the catalog is 1, the
// root of the page tree 2); the cross-reference table is rebuilt by the engine.
QByteArray treePdf(const QStringList &objects)
{
    QByteArray pdf("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n");
    for (const QString &object : objects) {
        // Only the first colon separates number and dictionary: "3:<</Type/Page>>" becomes "3 0
        // obj<</Type/Page>>endobj".
        const qsizetype colon = object.indexOf(QLatin1Char(':'));
        pdf += object.left(colon).toLatin1() + " 0 obj" + object.mid(colon + 1).toLatin1() + "endobj\n";
    }
    return pdf + "trailer<</Root 1 0 R>>\n%%EOF\n";
}

// Page trees that loop or nest too deep are refused at opening, before any page job
// (the append walks the tree); a sound tree of the same shape opens.
TEST(PdfEngine, LoopingOrDeepPageTreesAreRefused)
{
    const QString page = QStringLiteral("<</Type/Page/MediaBox[0 0 100 100]>>");
    // A chain with one kid per node: the root is object 2, objects 3 to 82 are the eighty nodes
    // below it, and 82 points to the page, object 83. Nothing loops here; only the depth is wrong.
    QStringList deep{QStringLiteral("2:<</Type/Pages/Kids[3 0 R]/Count 1>>")};
    for (int n = 3; n < 3 + 80; ++n)
        deep.append(QStringLiteral("%1:<</Type/Pages/Kids[%2 0 R]/Count 1>>").arg(n).arg(n + 1));
    deep.append(QStringLiteral("83:") + page);
    struct Case {
        const char *name;
        QStringList objects;
    };
    // The loops run through Kids in some cases and through Parent in others, so following only one
    // of the two directions would miss some. A page listed twice is not a loop, yet it is refused
    // with the same message.
    const QList<Case> broken{
        {"a node that is its own kid", {QStringLiteral("2:<</Type/Pages/Kids[2 0 R]/Count 1>>")}},
        {"two nodes that hold each other",
         {QStringLiteral("2:<</Type/Pages/Kids[3 0 R]/Count 2>>"), QStringLiteral("3:<</Type/Pages/Kids[2 0 R 4 0 R]/Count 1>>"),
          QStringLiteral("4:") + page}},
        {"a page listed twice", {QStringLiteral("2:<</Type/Pages/Kids[3 0 R 3 0 R]/Count 2>>"), QStringLiteral("3:") + page}},
        {"eighty levels of nodes", deep},
        {"a root that is its own parent",
         {QStringLiteral("2:<</Type/Pages/Kids[3 0 R]/Count 1/Parent 2 0 R>>"), QStringLiteral("3:") + page}},
        {"a page whose parents go round",
         {QStringLiteral("2:<</Type/Pages/Kids[3 0 R]/Count 1>>"),
          QStringLiteral("3:<</Type/Page/MediaBox[0 0 100 100]/Parent 4 0 R>>"),
          QStringLiteral("4:<</Type/Pages/Kids[]/Count 0/Parent 4 0 R>>")}},
    };
    // The stamp is sound, so a failing append can only come from the tree of the original.
    const QByteArray stamp = fixturePdf({FixturePage{}});
    for (const Case &c : broken) {
        const QByteArray pdf = treePdf(c.objects);
        const QString expected = QStringLiteral("The PDF's page tree is broken: it loops or nests too deeply");
        EXPECT_EQ(failureOf<FormatError>([&] { pdfjob::pageCount(pdf); }), expected) << c.name;
        EXPECT_EQ(failureOf<FormatError>([&] { waitTask(pdfAppendPage(pdf, stamp)); }), expected) << c.name;
        EXPECT_EQ(failureOf<FormatError>([&] { pdfjob::extract(pdf, 0); }), expected) << c.name;
    }
    // Two levels of nodes and no Parent entries, as in several of the broken trees: neither
    // nesting in itself nor a missing Parent is a reason to refuse.
    const QByteArray sound = treePdf({QStringLiteral("2:<</Type/Pages/Kids[3 0 R]/Count 1>>"),
                                      QStringLiteral("3:<</Type/Pages/Kids[4 0 R]/Count 1>>"), QStringLiteral("4:") + page});
    EXPECT_EQ(pdfjob::pageCount(sound), 1);
    EXPECT_EQ(pdfjob::box(sound, 0).width, 100);
}

// The incremental saves write the original page to a private temporary folder of their
// own (0700) and remove it when the job ends; where no such folder can be made, nothing
// is written and the save fails.
TEST(PdfEngine, IncrementalSavesLeaveNoFileBehind)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Kept so that the end of the test can put it back, since the environment belongs to the whole
    // process and later tests would inherit the change. A null value means the variable was not
    // set, which is different from set but empty.
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QByteArray original = fixturePdf({FixturePage{}});
    const QByteArray stamp = fixturePdf({FixturePage{}});
    // Lists hidden entries as well, so a leftover whose name starts with a dot is also noticed.
    const auto left = [&] { return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };

    EXPECT_TRUE(pdfjob::append(original, stamp).startsWith(original));
    EXPECT_TRUE(pdfjob::overlay(original, stamp, 0, 0).startsWith(original));
    EXPECT_EQ(left(), QStringList());

    // A temporary location where no folder can be made: a file.
    const QString plain = temp.filePath(QStringLiteral("plain"));
    {
        // The inner scope closes the file before its path becomes the temporary location.
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("TMPDIR", QFile::encodeName(plain));
    EXPECT_EQ(failureOf<StateError>([&] { pdfjob::append(original, stamp); }),
              QStringLiteral("The PDF engine could not save the PDF"));
    // Only the file the test made itself is there: the failed save left nothing beside it.
    EXPECT_EQ(left(), QStringList{QStringLiteral("plain")});
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}

TEST(PdfEngine, OverlayIsShiftedInPageCoordinates)
{
    // The stamp's text sits 100 points above its page's bottom; shifted by (36, 200)
    // it lands 300 points above the original's bottom, i.e. at 492 from the top.
    FixturePage stampPage;
    stampPage.text = QStringLiteral("Shifted");
    FixturePage originalPage;
    originalPage.text = QStringLiteral("Base");
    const QByteArray out = pdfjob::overlay(fixturePdf({originalPage}), fixturePdf({stampPage}), 36, 200);
    const QList<OcrLine> lines = pdfjob::pageLines(out, 0, 1.0);
    const auto it = std::find_if(lines.begin(), lines.end(), [](const OcrLine &l) { return l.text == "Shifted"; });
    ASSERT_NE(it, lines.end());
    // The fixture's text starts 72 points from the left edge, so the shift puts it at 108. With a
    // scale of 1.0, pixels equal points.
    EXPECT_NEAR(it->left, 72 + 36, 1.0);
    // The line's box ends a little below the baseline at 492, which the tolerance of 5 points
    // allows for.
    EXPECT_NEAR(792 - 300, it->bottom, 5.0);
}

TEST(PdfEngine, SignaturesAndCertificationAreReported)
{
    struct Case {
        const char *name;
        QByteArray pdf;
        int signatures;
        int permission;
        bool forbids;
    };
    // An unset second argument of signedPdf gives plain signatures, reported as permission 0. A
    // certification without parameters (0) must read as permission 2, the default of the PDF
    // standard. Only permission 1 forbids changes, and the certifying signature counts as a
    // signature like the others.
    const Case cases[] = {
        {"plain file", fixturePdf({FixturePage{}}), 0, 0, false},
        {"one signature", signedPdf(1, std::nullopt), 1, 0, false},
        {"two signatures", signedPdf(2, std::nullopt), 2, 0, false},
        {"certified, no changes", signedPdf(1, 1), 1, 1, true},
        {"certified, form filling", signedPdf(1, 2), 1, 2, false},
        {"certified without parameters", signedPdf(1, 0), 1, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfSignatureInfo info = waitTask(pdfSignatures(c.pdf));
        EXPECT_EQ(info.signatures, c.signatures);
        EXPECT_EQ(info.docMdpPermission, c.permission);
        EXPECT_EQ(info.forbidsChanges(), c.forbids);
        EXPECT_EQ(info.isSigned(), c.signatures > 0);
    }
}

TEST(PdfEngine, LockedAndDamagedFilesFailWithTheEngineCode)
{
    const QString locked = failureOf<FormatError>([] { pdfjob::pageTexts(encryptedPdf(FixtureLock::userPassword)); });
    EXPECT_EQ(locked, QStringLiteral("The PDF engine could not open the PDF (error %1)").arg(kPdfPasswordError));
    // Encrypted with only an owner password: opens with no password, as viewers do.
    EXPECT_EQ(pdfjob::pageTexts(encryptedPdf(FixtureLock::ownerPasswordOnly)),
              QStringList{QStringLiteral("Original page")});

    // Three kinds of damage: a valid marker with nonsense behind it, no bytes at all, and a block
    // of zero bytes without a marker.
    const QByteArray damaged[] = {
        QByteArray("%PDF-1.7\nthis is not a PDF at all\n"),
        QByteArray(""),
        QByteArray(4096, '\0'),
    };
    for (const QByteArray &bytes : damaged) {
        const QString text = failureOf<FormatError>([&] { pdfjob::pageCount(bytes); });
        EXPECT_TRUE(text.startsWith(QStringLiteral("The PDF engine could not open the PDF (error "))) << text.toStdString();
        // The number may differ from input to input, so the test asks only that a real error
        // number, not 0, reaches the message.
        EXPECT_FALSE(text.contains(QStringLiteral("(error 0)")));
    }
    // Through the worker the same failure reaches the awaiting caller.
    EXPECT_EQ(failureOf<FormatError>([] { waitTask(pdfPageBox(encryptedPdf(FixtureLock::userPassword), 0)); }), locked);
    // Here the original is the damaged file and the stamp is sound; the append fails with the same
    // kind of message as opening the file directly.
    EXPECT_TRUE(failureOf<FormatError>([] { waitTask(pdfAppendPage(QByteArray("junk"), fixturePdf({FixturePage{}}))); })
                    .startsWith(QStringLiteral("The PDF engine could not open the PDF (error ")));
}

// Of the four line breaks in the first text, the two inside the running sentence become spaces,
// while those after "three years." and "Kind regards," stay. Each page keeps its own entry in the
// list.
TEST(PdfEngine, PageTextsJoinWrappedLines)
{
    FixturePage first, second;
    first.text = QStringLiteral("We confirm that the bearer\nhas worked with us for\nthree years.\nKind regards,\nNorthwind");
    second.text = QStringLiteral("Second page");
    const QStringList texts = waitTask(pdfPageTexts(fixturePdf({first, second})));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("We confirm that the bearer has worked with us for three years.\n"
                                                 "Kind regards,\nNorthwind"),
                                  QStringLiteral("Second page")}))
        << texts.join(QStringLiteral(" | ")).toStdString();
}

TEST(PdfEngine, LinesHaveBoxesInPixelsOfTheScale)
{
    FixturePage page;
    page.text = QStringLiteral("Hello   lines\n      \nLast");
    const QByteArray pdf = fixturePdf({page});
    const QList<OcrLine> lines = waitTask(pdfPageLines(pdf, 0, 2.0));
    // The line of spaces has no box and is left out.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].text, QStringLiteral("Last"));
    // The line of spaces yields no entry but still takes its place on the page: two steps of 18
    // points are 36 points, or 72 pixels at scale 2.
    EXPECT_NEAR(lines[1].bottom - lines[0].bottom, 2 * 36, 2);
    EXPECT_EQ(lines[0].text.simplified(), QStringLiteral("Hello lines"));
    // Baseline at 100 points above the bottom of a 792-point page, 14-point text.
    EXPECT_NEAR(lines[0].left, 72 * 2, 2);
    // The baseline lies 692 points from the top, so at pixel 1384. The tolerance of 12 pixels is 6
    // points.
    EXPECT_NEAR(lines[0].bottom, (792 - 100) * 2, 12); // the descenders go below the baseline
    EXPECT_LT(lines[0].top, lines[0].bottom);
    EXPECT_GT(lines[0].right, lines[0].left);
}

// The image has the size of the page as displayed. Turned by 90 degrees, 612 × 792 points become
// 792 × 612, which at 200 dpi is 2200 × 1700 pixels.
TEST(PdfEngine, RenderingHasTheDisplayedSize)
{
    FixturePage turned;
    turned.rotate = 90;
    const QByteArray pdf = fixturePdf({turned});
    const QImage image = waitTask(pdfRenderPage(pdf, 0, 200));
    EXPECT_EQ(image.width(), int(792 * 200 / 72.0));
    EXPECT_EQ(image.height(), int(612 * 200 / 72.0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_FALSE(darkBox(image).isNull()) << "the page's text was not drawn";

    // A page as large as PDF allows would need billions of pixels: refused, not allocated.
    FixturePage huge;
    // 14400 points at 200 dpi are 40000 pixels a side, 1.6 billion in all.
    huge.mediaBox = QRectF(0, 0, 14400, 14400);
    EXPECT_EQ(failureOf<StateError>([&] { pdfjob::render(fixturePdf({huge}), 0, 200); }),
              QStringLiteral("the page could not be rendered"));

    // The reported size is in points and already turned, unlike that of the page box. The JPEG
    // must match the 200 dpi rendering above, 2200 × 1700 pixels.
    const RenderedPage original = waitTask(renderPdfPage(pdf, 0));
    EXPECT_DOUBLE_EQ(original.width, 792);
    EXPECT_DOUBLE_EQ(original.height, 612);
    const QImage jpeg = QImage::fromData(original.jpeg, "JPEG");
    EXPECT_EQ(jpeg.size(), image.size());
}

} // namespace
} // namespace qelt::testing
