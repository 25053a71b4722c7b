#pragma once

// One file checked from end to end without asking the user anything: the stamp found and
// read, the network asked about the page's hash, and the printed words compared with the
// signed ones: from a PDF's text layer, or read from the picture (a photo, a scan, a PDF
// page that is a picture) by text recognition. The command-line verifier uses it; the
// verify screen runs the same steps one by one, with its second chance for photos in
// between, and shares the word step and the texts of the outcome.

#include "core/client.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/qr_finder.h"
#include "core/verify/verify.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace qelt {

// How the printed words were obtained.
enum class TextSource { none, pdf, ocr };
// "none", "pdf", "ocr".
QString textSourceName(TextSource source);
// "Read from the PDF", "Read from the picture by text recognition (OCR)", "Not read".
QString textSourceText(TextSource source);

// Why a page was not compared.
QString unreadableTextNote(const QString &error);
QString noWordsNote(bool photo);
QString stampPageFirstNote();
QString blankPageBeforeNote();
QString photoOfStampPageNote();
QString closeUpNote();
QString ocrMismatchNote(bool photo);
// The problem of bytes that are neither a picture nor a PDF.
StampProblem notAnImageProblem();

// The printed words of one page and what became of them.
struct PageWords {
    TextSource source = TextSource::none;
    // The words compared: from a PDF's text layer (matching or not), or read from a
    // picture and equal to the signed words.
    std::optional<TextCheck> check;
    // Words read from a picture that are not the signed words, one line each, those with
    // digits first: the page stays not compared.
    QStringList ocrDifferences;
    QString note; // why the page was not compared
};

// The differences of words read from a picture, those with digits first: "The photo
// shows 9,200 where the signed text has 4,200" (or "The scan shows …").
QStringList ocrDifferenceLines(const TextDiff &diff, bool photo);
// Words read from a picture against the signed words: equal after ocrComparable, or not
// compared with their differences.
PageWords compareReadWords(const DocPage &page, const PageBody &body, bool photo);

// The words of a signed PDF: the stamp's page, or the page before a stamp page; a page
// without a text layer is read by text recognition.
QCoro::Task<PageWords> pdfPageWords(QByteArray pdf, PdfVerifyScan scan, DocPage page, AttestationInfo info);
// The words of a photo or scanned picture (PictureScan::image) around its code, whose box
// is in pixels of the picture at its own size; none when the code came from elsewhere.
QCoro::Task<PageWords> photoPageWords(QImage picture, double ocrScale, std::optional<FoundQr> code, DocPage page,
                                      AttestationInfo info);

struct DocumentVerification {
    std::optional<StampProblem> problem;
    std::optional<DocPage> page;
    std::optional<AttestationInfo> info;
    std::optional<TextCheck> check;
    TextSource textSource = TextSource::none;
    QStringList ocrDifferences;
    QString note;

    void take(PageWords words);

    // The verdict once page and info are known.
    std::optional<Verdict> verdict() const;
    // Words taken from the PDF differ from the signed ones.
    bool pageChanged() const { return check && !check->matches; }
    // Valid, and the printed words were compared and match.
    bool isValid() const { return verdict() == Verdict::valid && check && check->matches; }
    // A genuine stamp whose page's words were not compared.
    bool notCompared() const { return verdict() == Verdict::valid && !check; }

    // "valid", "notCompared", "pageChanged", another verdict's name, "problem"; "" before a result.
    QString outcome() const;
    // "Valid", "Valid, the printed words match" (read from a picture), "Stamp valid, page not
    // compared", "Page changed", a verdict's title or the problem's.
    QString title() const;
    // The verdict's detail, the reason the page was not compared, or the problem's detail.
    QString detail() const;
};

// Network and engine failures reach the caller.
QCoro::Task<DocumentVerification> verifyDocument(std::shared_ptr<CosmosClient> client, QByteArray bytes, bool isPdf);

} // namespace qelt
