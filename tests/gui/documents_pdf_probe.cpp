/*
 * Turns a PDF into plain values a test can compare, and writes one-page PDFs with known content.
 * probePdf puts its questions to the PDF engine one after another, each through waitTask, and
 * gathers the answers in one PdfProbe. The first page is rendered at 72 dpi so that ink
 * coordinates equal points, and the QR search uses 200 dpi for more detail.
 */
#include "documents_pdf_probe.h"

#include "core/pdf/pdf_engine.h"
#include "elements/picture_code.h"
#include "support/wait_task.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace qelt::testing {

namespace {

QRect inkBox(const QImage &picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] < 96)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

PdfProbe probePdf(const QByteArray &pdf)
{
    PdfProbe probe;
    probe.pages = waitTask(pdfPageCount(pdf));
    const PdfPageBox box = waitTask(pdfPageBox(pdf, 0));
    // An odd rotation swaps the sides: a box 595 wide and 842 high is reported as 842 by 595.
    probe.firstPage = box.rotation % 2 ? QSizeF(box.height, box.width) : QSizeF(box.width, box.height);
    probe.text = waitTask(pdfPageTexts(pdf)).join(QLatin1Char('\n'));
    probe.ink = inkBox(waitTask(pdfRenderPage(pdf, 0, 72)));
    for (int i = 0; i < probe.pages && probe.qr.isEmpty(); ++i) {
        const QImage page = waitTask(pdfRenderPage(pdf, i, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
        // A throw counts as no code on this page, and the loop goes on to the next.
        try {
            probe.qr = qrTextInPicture(png);
        } catch (...) {
        }
    }
    return probe;
}

QByteArray originalPdf(QSizeF size, const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and then the writer, so the PDF is complete in the
        // buffer before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font;
        font.setPointSizeF(14);
        painter.setFont(font);
        painter.drawText(QPointF(60, 120), text);
        painter.drawRect(QRectF(40, 40, size.width() - 80, size.height() - 80));
    }
    return bytes;
}

} // namespace qelt::testing
