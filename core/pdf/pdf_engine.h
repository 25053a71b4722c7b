#pragma once

// The wallet's only access to the PDF engine (MuPDF). Every job opens its own
// documents from bytes, does one thing, saves, and closes and frees everything before
// it returns, also when it fails. The asynchronous operations run their job on the
// engine's one worker thread, which owns the engine context; callers co_await them
// without blocking their own thread. Arguments and results are plain values.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>

namespace qelt {

// The visible box of a page (its crop box, else its media box), in PDF points.
struct PdfPageBox {
    double bottom = 0;
    double height = 0;
    double left = 0;
    int rotation = 0; // quarter turns clockwise: 0, 1, 2 or 3
    double width = 0;
};

// A page rendered at 200 dpi as a baseline JPEG (quality 88), with the page's
// displayed size in points (rotation applied).
struct RenderedPage {
    QByteArray jpeg;
    double width = 0;
    double height = 0;
};

// One line of a page's text with its box in pixels of a rendering at a given scale,
// origin at the top left of the page as displayed.
struct OcrLine {
    QString text;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// Digital signatures found in a PDF before anything is laid onto it. A stamp saved
// incrementally keeps the signed bytes, but a certification with permission 1 forbids
// any change, and viewers show every later change to a signed file.
struct PdfSignatureInfo {
    int signatures = 0;        // signature fields that hold a signature
    int docMdpPermission = 0;  // the certification's permission (1-3), 0 when not certified
    bool isSigned() const { return signatures > 0 || docMdpPermission > 0; }
    bool forbidsChanges() const { return docMdpPermission == 1; }
};

// Error number given when a document needs a password: the numbers below it are
// MuPDF's own error codes (fz_caught).
inline constexpr int kPdfPasswordError = 8;

// True when there are more than 4 bytes and the first four are "%PDF".
bool isPdfBytes(const QByteArray &bytes);

// Asynchronous operations on the engine's worker thread.
QCoro::Task<PdfPageBox> pdfPageBox(QByteArray pdf, int index);
QCoro::Task<int> pdfPageCount(QByteArray pdf);
QCoro::Task<QByteArray> pdfExtractPage(QByteArray pdf, int index);
QCoro::Task<QByteArray> pdfAppendPage(QByteArray original, QByteArray stamp);
QCoro::Task<QByteArray> pdfOverlayStamp(QByteArray original, QByteArray stamp, double dx, double dy);
QCoro::Task<PdfSignatureInfo> pdfSignatures(QByteArray pdf);
// One text per page: its lines as the engine lays them out, wrapped lines joined.
QCoro::Task<QStringList> pdfPageTexts(QByteArray pdf);
QCoro::Task<QList<OcrLine>> pdfPageLines(QByteArray pdf, int index, double scale);
QCoro::Task<QImage> pdfRenderPage(QByteArray pdf, int index, double dpi);
// Renders at 200 dpi on the engine's worker, then encodes the JPEG on the general pool.
QCoro::Task<RenderedPage> renderPdfPage(QByteArray pdf, int index);

// The same jobs run on the calling thread, with an engine context of that thread
// (the worker's own, or one made for a fuzzing or benchmark thread).
namespace pdfjob {
// A document opened once for a job that reads several of its pages: it is closed and
// freed with this object, which stays on the thread that made it. The functions below
// open the document for their one step.
class Reader {
public:
    explicit Reader(const QByteArray &pdf);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    int pageCount() const;
    PdfPageBox box(int index) const;
    QStringList pageTexts() const;
    QList<OcrLine> pageLines(int index, double scale) const;
    QImage render(int index, double dpi) const;

private:
    struct Open;
    std::unique_ptr<Open> m_open;
};

PdfPageBox box(const QByteArray &pdf, int index);
int pageCount(const QByteArray &pdf);
QByteArray extract(const QByteArray &pdf, int index);
QByteArray append(const QByteArray &original, const QByteArray &stamp);
QByteArray overlay(const QByteArray &original, const QByteArray &stamp, double dx, double dy);
PdfSignatureInfo signatures(const QByteArray &pdf);
QStringList pageTexts(const QByteArray &pdf);
QList<OcrLine> pageLines(const QByteArray &pdf, int index, double scale);
// White background, premultiplied ARGB32 (BGRA bytes in memory), trunc(size × dpi / 72) pixels.
QImage render(const QByteArray &pdf, int index, double dpi);
} // namespace pdfjob

// Baseline JPEG at quality 88 of a picture.
QByteArray encodeJpeg(const QImage &image);

} // namespace qelt
