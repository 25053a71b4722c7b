/*
 * Runs a complete check of one file as a coroutine. A PDF or picture is scanned for its QR code,
 * the stamp is decoded, the network is asked about the page's hash, and for a PDF the printed text
 * is then compared. An unusable file or stamp ends the run early with only the problem set;
 * otherwise page and info are set, together with either a note or a text check.
 */
#include "core/verify/verify_document.h"

#include "core/pdf/pdf_worker.h"
#include "core/verify/qr_finder.h"

#include <QThreadPool>

namespace qelt {

QString photoNote()
{
    return QStringLiteral("This device cannot read text from a photo yet, so only the QR stamp was checked, not the "
                          "page itself. Choose the signed PDF to check the page too, or compare it with the original "
                          "text below.");
}

QString noPdfTextNote()
{
    return QStringLiteral("This PDF has no text to read (a scanned page is a picture), so only the QR stamp was "
                          "checked. Compare the page with the original text below.");
}

QString unreadableTextNote(const QString &error)
{
    return QStringLiteral("The page's own text could not be read (%1), so only the QR stamp was checked. Compare the "
                          "page with the original text below.")
        .arg(error);
}

StampProblem notAnImageProblem()
{
    return {QStringLiteral("Not an image"),
            QStringLiteral("The file could not be opened as a picture or PDF. Choose a PNG or JPEG photo or scan, or a "
                           "PDF.")};
}

// Needs the network's answer because some captions to be left out, such as the issuer's name, come
// from it.
QString printedTextOf(const PdfVerifyScan &scan, const AttestationInfo &info, const DocPage &page)
{
    QString printed = scan.found ? bodyFromPdf(scan.lines, *scan.found, info, page) : QString();
    // The previous page's lines are joined as they are, without the caption filter, since the
    // stamp is not on that page.
    if (printed.isEmpty() && !scan.previousLines.isEmpty()) {
        QStringList texts;
        for (const OcrLine &line : scan.previousLines)
            texts.append(line.text);
        printed = normalizeDocText(texts.join(u'\n'));
    }
    return printed;
}

// The current time is read at every call, so a result kept for long can turn from valid to
// expired.
std::optional<Verdict> DocumentVerification::verdict() const
{
    if (!page || !info)
        return std::nullopt;
    return verdictFor(*page, *info);
}

// The parameters are taken by value because the coroutine outlives the caller's expression
// whenever it suspends.
QCoro::Task<DocumentVerification> verifyDocument(std::shared_ptr<CosmosClient> client, QByteArray bytes, bool isPdf)
{
    DocumentVerification result;
    PdfVerifyScan scan;
    std::optional<QString> code;
    if (isPdf) {
        scan = co_await scanPdfForVerify(bytes);
        if (scan.found)
            code = scan.found->text;
    } else {
        // Decoding a picture is slow work, so it runs on a pool thread; the lambda holds its own
        // share of the bytes.
        const std::optional<PictureScan> picture = co_await runOnPool<std::optional<PictureScan>>(
            QThreadPool::globalInstance(), [bytes] { return scanPicture(bytes); });
        if (!picture) {
            result.problem = notAnImageProblem();
            co_return result;
        }
        if (picture->found)
            code = picture->found->text;
    }
    // An empty code is passed on as well: readStamp turns it into the "No readable QR code"
    // problem.
    StampResult stamp = readStamp(code);
    if (auto *problem = std::get_if<StampProblem>(&stamp)) {
        result.problem = *problem;
        co_return result;
    }
    const DocPage page = std::get<StampOk>(stamp).page;
    // The hash comes from the stamp's content, not from the printed words, so a changed print
    // still finds its record and shows up only in the check.
    result.info = co_await client->attestation(page.hash());
    result.page = page;
    if (!isPdf) {
        result.note = photoNote();
        co_return result;
    }
    // A PDF that gets this far has a found code, because without one readStamp has already ended
    // the run.
    const QString printed = printedTextOf(scan, *result.info, page);
    if (printed.isEmpty())
        result.note = noPdfTextNote();
    else
        result.check = checkPageText(page, printed);
    co_return result;
}

} // namespace qelt
