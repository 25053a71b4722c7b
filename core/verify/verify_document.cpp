/*
 * Compares the printed words of a signed page with the words of its stamp and puts the outcome
 * into text for the user. verifyDocument() runs the steps in order: find the code, decode it, ask
 * the network about the page's hash, then compare the words through pdfPageWords() or
 * photoPageWords(). Both word steps give a PageWords, which take() moves into the result. Its
 * check is set when a PDF's text layer was compared, or when recognised words equal the signed
 * ones. Recognised words that differ leave check unset, so a misreading ends as "not compared" and
 * not as "page changed".
 */
#include "core/verify/verify_document.h"

#include "core/pdf/pdf_worker.h"
#include "core/verify/ocr.h"

#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace qelt {

namespace {

// The resolution at which a PDF page without a text layer is read: 300 dpi, less for
// pages whose long side would exceed kOcrLongSide pixels.
double ocrDpiFor(const PdfPageBox &box)
{
    // The box is in points, 72 to the inch. An A4 page 842 points high would be 842 * 300 / 72 =
    // 3508 pixels at 300 dpi; the resolution drops below 300 only when that is more than
    // kOcrLongSide. An empty box has no side to divide by and keeps 300.
    const double longSide = std::max(box.width, box.height);
    return longSide > 0 ? std::min(300.0, kOcrLongSide * 72.0 / longSide) : 300.0;
}

bool hasDigit(const QStringList &words)
{
    for (const QString &word : words)
        for (const QChar c : word)
            if (c.isDigit())
                return true;
    return false;
}

// Leaves check unset, which is what marks the page as not compared. The source is still recorded
// for words that were read but could not be used.
PageWords notCompared(const QString &note, TextSource source = TextSource::none)
{
    PageWords words;
    words.source = source;
    words.note = note;
    return words;
}

// Both readings of the PDF's words; the one that matches when either does.
PageWords comparePdfWords(const DocPage &page, const PageBody &body)
{
    PageWords words;
    words.source = TextSource::pdf;
    words.check = checkPageText(page, body.text);
    // The second reading replaces the first only when it matches. If neither does, the differences
    // shown are those of the lines as they stand on the page.
    if (!words.check->matches && body.joinedText != body.text) {
        TextCheck joined = checkPageText(page, body.joinedText);
        if (joined.matches)
            words.check = std::move(joined);
    }
    return words;
}

// Works on its own copy and changes the box only; the decoded text stays with it.
FoundQr scaled(FoundQr code, double factor)
{
    code.top *= factor;
    code.bottom *= factor;
    code.left *= factor;
    code.right *= factor;
    return code;
}

// The words of a picture: around its code when it has one, else all of them.
PageWords pictureWords(const PictureText &text, const std::optional<FoundQr> &code, const DocPage &page,
                       const AttestationInfo &info, bool photo, const QString &noWords)
{
    // The lines are in the recogniser's upright coordinates, so the code's box goes through
    // turnedBack() first to lie in the same frame. Without that, the stamp zone would be sought in
    // the wrong place on a tilted page.
    const PageBody body =
        code ? pageBody(text.lines, text.turnedBack(*code), info, page, true) : plainBody(text.lines);
    // No words to compare: the text was obtained not at all.
    if (body.stampPage)
        return notCompared(photo ? photoOfStampPageNote() : stampPageFirstNote());
    if (body.text.isEmpty())
        return notCompared(noWords);
    return compareReadWords(page, body, photo);
}

// The words read in a picture around its code (in pixels of the picture). A tilted page
// whose words do not match is read once more from a copy turned upright, which the
// recogniser reads better.
PageWords readPictureWords(const QImage &picture, const std::optional<FoundQr> &code, const DocPage &page,
                           const AttestationInfo &info, bool photo, const QString &noWords)
{
    const PictureText text = readPicture(picture);
    PageWords words = pictureWords(text, code, page, info, photo, noWords);
    constexpr double kRereadTilt = 0.015; // radians, a little under 1 degree
    // A second reading is worth its time only when words were read, they differ, and the page is
    // tilted enough. Empty differences mean that there was nothing to compare: no words, or a
    // stamp page.
    if (words.check || words.ocrDifferences.isEmpty() || std::fabs(text.tilt) < kRereadTilt)
        return words;
    QTransform turn;
    turn.rotateRadians(-text.tilt);
    // transformed() shifts the turned picture so that all of it starts at the origin. trueMatrix()
    // gives the rotation with that shift included, which is the matrix the code's box needs to
    // land on the same spot in the upright copy.
    const QTransform placed = QImage::trueMatrix(turn, picture.width(), picture.height());
    QImage upright(picture.convertToFormat(QImage::Format_Grayscale8)
                       .transformed(turn, Qt::SmoothTransformation));
    std::optional<FoundQr> moved = code;
    if (moved) {
        // mapRect() gives the upright rectangle around the turned corners, so the new box can be
        // slightly larger than the code.
        const QRectF box = placed.mapRect(QRectF(QPointF(code->left, code->top), QPointF(code->right, code->bottom)));
        moved->left = box.left();
        moved->right = box.right();
        moved->top = box.top();
        moved->bottom = box.bottom();
    }
    PageWords again = pictureWords(readPicture(upright), moved, page, info, photo, noWords);
    // A match wins at once. Otherwise the reading with fewer differences is kept, and a tie goes
    // to the upright copy: 3 differences before and 3 after gives the second reading.
    return again.check || again.ocrDifferences.size() <= words.ocrDifferences.size() ? again : words;
}

// A PDF page read by text recognition at its own resolution; `code` in pixels of the
// search's rendering at `scanScale`, or none for a page without the stamp.
QCoro::Task<PageWords> ocrPdfPage(QByteArray pdf, int index, std::optional<FoundQr> code, double scanScale,
                                  DocPage page, AttestationInfo info, QString noWords)
{
    // Rendering runs on the PDF engine's own pool and recognition below on the global one, so a
    // long reading does not hold up other PDF work. The resolution comes back with the picture
    // because the code's box has to be scaled by it.
    std::pair<QImage, double> rendered = co_await runOnPool<std::pair<QImage, double>>(pdfEnginePool(), [pdf, index] {
        const double dpi = ocrDpiFor(pdfjob::box(pdf, index));
        return std::pair(pdfjob::render(pdf, index, dpi), dpi);
    });
    QImage image = std::move(rendered.first);
    const double dpi = rendered.second;
    // Dividing by scanScale turns pixels of the search's rendering into points, and dpi / 72 turns
    // points into pixels of this one. With scanScale 2 and 300 dpi the factor is 300 / 72 / 2 =
    // 2.083, so an edge at 200 moves to about 417.
    if (code)
        code = scaled(*code, dpi / 72.0 / scanScale);
    co_return co_await runOnPool<PageWords>(
        QThreadPool::globalInstance(), [image = std::move(image), code, page, info, noWords] {
            return readPictureWords(image, code, page, info, false, noWords);
        });
}

} // namespace

QString textSourceName(TextSource source)
{
    switch (source) {
    case TextSource::pdf: return QStringLiteral("pdf");
    case TextSource::ocr: return QStringLiteral("ocr");
    case TextSource::none: break;
    }
    return QStringLiteral("none");
}

QString textSourceText(TextSource source)
{
    switch (source) {
    case TextSource::pdf: return QStringLiteral("Read from the PDF");
    case TextSource::ocr: return QStringLiteral("Read from the picture by text recognition (OCR)");
    case TextSource::none: break;
    }
    return QStringLiteral("Not read");
}

QString unreadableTextNote(const QString &error)
{
    return QStringLiteral("The page's own text could not be read (%1), so only the QR stamp was checked. Compare the "
                          "page with the original text below.")
        .arg(error);
}

QString noWordsNote(bool photo)
{
    return photo ? QStringLiteral("No words could be read in the picture besides the stamp, so only the QR stamp was "
                                  "checked, not the page itself. Compare the page with the original text below.")
                 : QStringLiteral("This PDF has no words to read on the page besides the stamp, not even in its "
                                  "pictures, so only the QR stamp was checked. Compare the page with the original "
                                  "text below.");
}

QString stampPageFirstNote()
{
    return QStringLiteral("The stamp is on a page of its own and no page comes before it here, so the page it was "
                          "signed for was not compared. Compare that page with the original text below.");
}

QString blankPageBeforeNote()
{
    return QStringLiteral("The page before the stamp page has no words to read (it is blank), so the page the stamp "
                          "was signed for was not compared. Compare that page with the original text below.");
}

QString photoOfStampPageNote()
{
    return QStringLiteral("The picture shows a stamp page: the page it was signed for is the page before it, which "
                          "is not in the picture, so it was not compared. Compare that page with the original text "
                          "below.");
}

QString closeUpNote()
{
    return QStringLiteral("The stamp was read from a close-up picture, so the page's words were not compared. Compare "
                          "the page with the original text below.");
}

QString ocrMismatchNote(bool photo)
{
    return QStringLiteral("The words read from the %1 are not exactly the signed words, so the page was not "
                          "compared. Text recognition (OCR) can misread words: a difference may come from the "
                          "reading, not from the page. Compare the page with the original text below.")
        .arg(photo ? QStringLiteral("photo") : QStringLiteral("scan"));
}

StampProblem notAnImageProblem()
{
    return {QStringLiteral("Not an image"),
            QStringLiteral("The file could not be opened as a picture or PDF. Choose a PNG or JPEG photo or scan, or a "
                           "PDF.")};
}

QStringList ocrDifferenceLines(const TextDiff &diff, bool photo)
{
    // Sorts a copy, and stably, so the lines with digits and those without each keep their page
    // order. Differences in a name, then in an amount, then in a date come out as amount, date,
    // name.
    QList<DiffHunk> hunks = diff.hunks;
    std::stable_sort(hunks.begin(), hunks.end(), [](const DiffHunk &a, const DiffHunk &b) {
        return (hasDigit(a.printed) || hasDigit(a.signed_)) && !(hasDigit(b.printed) || hasDigit(b.signed_));
    });
    const QString shows = photo ? QStringLiteral("The photo shows") : QStringLiteral("The scan shows");
    const QString lacks = photo ? QStringLiteral("The photo does not show") : QStringLiteral("The scan does not show");
    QStringList lines;
    for (const DiffHunk &hunk : hunks) {
        const QString printed = hunk.printed.join(u' ');
        const QString signed_ = hunk.signed_.join(u' ');
        switch (hunk.kind) {
        case HunkKind::changed:
            // All the texts go into one arg() call, which fills the places in a single pass. With
            // chained calls, a "%2" among the printed words would itself be taken for a place to
            // fill.
            lines.append(QStringLiteral("%1 %2 where the signed text has %3").arg(shows, printed, signed_));
            break;
        case HunkKind::missing:
            lines.append(QStringLiteral("%1 %2, which the signed text has").arg(lacks, signed_));
            break;
        case HunkKind::extra:
            lines.append(QStringLiteral("%1 %2, which the signed text does not have").arg(shows, printed));
            break;
        }
    }
    return lines;
}

PageWords compareReadWords(const DocPage &page, const PageBody &body, bool photo)
{
    // Both sides go through ocrComparable(), so what it evens out does not count as a difference.
    // Either reading of the line breaks is enough for a match.
    const QString signedText = ocrComparable(page.text());
    for (const QString &read : {body.text, body.joinedText}) {
        if (docWords(ocrComparable(read)) == docWords(signedText)) {
            PageWords words;
            words.source = TextSource::ocr;
            // The hash is the signed page's own and not one of the recognised text: the words are
            // equal only after ocrComparable(), so hashing what was read could give another value.
            words.check = TextCheck{page.hash(), true, {}};
            return words;
        }
    }
    PageWords words = notCompared(ocrMismatchNote(photo), TextSource::ocr);
    // The differences come from the lines as read, not from the joined reading, and are shown for
    // information only. check stays unset, so pageChanged() remains false.
    words.ocrDifferences = ocrDifferenceLines(diffWords(signedText, ocrComparable(body.text)), photo);
    return words;
}

QCoro::Task<PageWords> pdfPageWords(QByteArray pdf, PdfVerifyScan scan, DocPage page, AttestationInfo info)
{
    if (!scan.found)
        co_return notCompared(noWordsNote(false));
    // The search's lines and the code's box come from the same rendering, so neither needs scaling
    // here.
    const PageBody body = pageBody(scan.lines, *scan.found, info, page);
    if (!body.stampPage) {
        if (!body.text.isEmpty())
            co_return comparePdfWords(page, body);
        // Only the stamp is text: the page is a picture (a scan saved as PDF).
        co_return co_await ocrPdfPage(pdf, scan.pageIndex, scan.found, scan.scale, page, info, noWordsNote(false));
    }
    // The signed page is the one before the stamp page. This test has to come before the reading
    // below, which uses pageIndex - 1.
    if (scan.pageIndex == 0)
        co_return notCompared(stampPageFirstNote());
    if (!scan.previousLines.isEmpty())
        co_return comparePdfWords(page, plainBody(scan.previousLines));
    // No code is passed, since the stamp is on the following page: every line read here counts as
    // body text. If nothing is read, the note says that the page before is blank.
    co_return co_await ocrPdfPage(pdf, scan.pageIndex - 1, std::nullopt, scan.scale, page, info,
                                  blankPageBeforeNote());
}

QCoro::Task<PageWords> photoPageWords(QImage picture, double ocrScale, std::optional<FoundQr> code, DocPage page,
                                      AttestationInfo info)
{
    if (!code)
        co_return notCompared(closeUpNote());
    // The picture is already at recognition size while the box is in pixels of the original, so
    // the box is multiplied by ocrScale: an edge at 1000 with a scale of 0.5 moves to 500.
    co_return co_await runOnPool<PageWords>(
        QThreadPool::globalInstance(), [picture = std::move(picture), code = scaled(*code, ocrScale), page, info] {
            return readPictureWords(picture, code, page, info, true, noWordsNote(true));
        });
}

// Replaces all four word fields together, so a source, note or differences from an earlier attempt
// cannot stay beside a new check.
void DocumentVerification::take(PageWords words)
{
    textSource = words.source;
    check = std::move(words.check);
    ocrDifferences = std::move(words.ocrDifferences);
    note = std::move(words.note);
}

std::optional<Verdict> DocumentVerification::verdict() const
{
    if (!page || !info)
        return std::nullopt;
    // The end date is tested against the current time at each call, so a result that is kept for
    // long can turn from valid to expired.
    return verdictFor(*page, *info);
}

QString DocumentVerification::outcome() const
{
    if (problem)
        return QStringLiteral("problem");
    const std::optional<Verdict> v = verdict();
    if (!v)
        return QString();
    // A changed page comes before the network's verdict, so a revoked stamp on a changed page
    // gives "pageChanged". "notCompared" needs a valid verdict: a revoked stamp whose words were
    // not read still gives "revoked". title() and detail() test in the same order and must stay in
    // step with this.
    if (pageChanged())
        return QStringLiteral("pageChanged");
    if (notCompared())
        return QStringLiteral("notCompared");
    return verdictName(*v);
}

QString DocumentVerification::title() const
{
    if (problem)
        return problem->title;
    const std::optional<Verdict> v = verdict();
    if (!v)
        return QString();
    if (pageChanged())
        return pageChangedTitle();
    if (notCompared())
        return QStringLiteral("Stamp valid, page not compared");
    // The longer title tells the user that the match rests on recognised words and not on the
    // PDF's own text.
    if (*v == Verdict::valid && textSource == TextSource::ocr)
        return QStringLiteral("Valid, the printed words match");
    return verdictTitle(*v);
}

QString DocumentVerification::detail() const
{
    if (problem)
        return problem->detail;
    const std::optional<Verdict> v = verdict();
    if (!v)
        return QString();
    if (pageChanged())
        return pageChangedDetail(*v);
    if (notCompared())
        return note;
    return verdictDetail(*v, *info);
}

QCoro::Task<DocumentVerification> verifyDocument(std::shared_ptr<CosmosClient> client, QByteArray bytes, bool isPdf)
{
    DocumentVerification result;
    PdfVerifyScan scan;
    std::optional<PictureScan> picture;
    std::optional<QString> code;
    if (isPdf) {
        scan = co_await scanPdfForVerify(bytes);
        if (scan.found)
            code = scan.found->text;
    } else {
        picture = co_await runOnPool<std::optional<PictureScan>>(QThreadPool::globalInstance(),
                                                                 [bytes] { return scanPicture(bytes); });
        if (!picture) {
            result.problem = notAnImageProblem();
            co_return result;
        }
        if (picture->tooLarge) {
            result.problem = tooLargeProblem(picture->width, picture->height);
            co_return result;
        }
        if (picture->found)
            code = picture->found->text;
    }
    // When no code was found, `code` is empty and readStamp() answers with its own problem, so the
    // steps below have a decoded page to work with.
    StampResult stamp = readStamp(code);
    if (auto *problem = std::get_if<StampProblem>(&stamp)) {
        result.problem = *problem;
        co_return result;
    }
    const DocPage page = std::get<StampOk>(stamp).page;
    // Outside the try block, so a network failure reaches the caller and is not turned into a note
    // about unread text.
    result.info = co_await client->attestation(page.hash());
    result.page = page;
    try {
        if (isPdf) {
            result.take(co_await pdfPageWords(bytes, std::move(scan), page, *result.info));
        } else {
            QImage image = std::move(picture->image);
            result.take(co_await photoPageWords(std::move(image), picture->ocrScale, picture->found, page,
                                                *result.info));
        }
    } catch (const QeltError &e) {
        // The stamp's result stands even when the words could not be read: page and info are set
        // and check is not, so a valid stamp ends as "not compared" with this note as its detail.
        result.note = unreadableTextNote(e.message());
    }
    co_return result;
}

} // namespace qelt
