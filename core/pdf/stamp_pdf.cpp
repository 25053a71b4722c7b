/*
 * Draws the signature badge (a QR code over two lines of text) and the PDFs that carry it: a
 * typeset page, a picture of an original page, or an overlay laid onto an existing PDF. The
 * payload's length picks the QR version, the version sets the badge's size, and the badge's size
 * decides how much room the text has. One layout routine both measures and paints, so a body size
 * found to fit is painted with the same line breaks. Measuring and drawing share a QPdfWriter at
 * 72 dpi, one unit to a point. The asynchronous functions queue this work on the PDF engine's one
 * worker thread.
 */
#include "core/pdf/stamp_pdf.h"

#include "core/errors.h"
#include "core/pdf/pdf_worker.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <qrencode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace qelt {

namespace {

// Bytes a QR code holds at error correction level M, at index version - 1: 14 for version 1, 2331
// for version 40. The values must stay ascending, since the first one that is large enough picks
// the version, and they hold only for the level that encodeQr asks for.
constexpr std::array<int, 40> kCapacityM = {
    14,   26,   42,   62,   84,   106,  122,  152,  180,  213,  251,  287,  331,  362,
    412,  450,  504,  560,  624,  666,  711,  779,  857,  911,  997,  1059, 1125, 1190,
    1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331};

// Distance from the page's edges to a badge placed in a corner of an original page. Typeset pages
// use their paper's margin instead.
constexpr double kCornerInset = 8 * kPointsPerMm;
constexpr double kStampPageMargin = 20 * kPointsPerMm;
constexpr double kBorder = 0.8;
constexpr double kPadSide = 3;
constexpr double kPadBottom = 4;
// Padding and border on both sides: 2 × 3 + 2 × 0.8 = 7.6 points more than the QR square.
constexpr double kBadgeExtraWidth = 2 * kPadSide + 2 * kBorder;
constexpr double kBlockPadding = 8;
// The rule between badge and body has kBlockPadding on the badge's side and kBlockMargin on the
// body's side.
constexpr double kRuleWidth = 0.5;
constexpr double kLayoutScale = 16;
constexpr double kBlockMargin = 14;
const QColor kRuleColor(0x9E, 0x9E, 0x9E);
const QColor kNoteColor(0x42, 0x42, 0x42);

const QString kPayloadTooLong = QStringLiteral("The QR payload is too long");

// The QR modules of a payload: dark[r * n + c].
struct QrModules {
    int version = 0;
    int size = 0;
    std::vector<bool> dark;
};

// Encodes at exactly the given version, because the badge's side was computed from it. The library
// moves up to a larger version when the data does not fit, so a result of another version is
// refused, like a failed encoding.
QrModules encodeQr(const QByteArray &payload, int version)
{
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(payload.size()), reinterpret_cast<const unsigned char *>(payload.constData()), version,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->version != version)
        throw StateError(kPayloadTooLong);
    QrModules modules;
    modules.version = version;
    modules.size = code->width;
    modules.dark.resize(size_t(code->width) * size_t(code->width));
    // Only the lowest bit of each byte tells dark from light; the others describe the module's
    // role in the code.
    for (size_t i = 0; i < modules.dark.size(); ++i)
        modules.dark[i] = code->data[i] & 1;
    return modules;
}

// The side of the QR square in millimetres: 4v + 17 modules plus a quiet zone of 8, at 0.4 mm
// each, but at least 40 mm. Version 18 would give 97 × 0.4 = 38.8 and is raised to 40, version 19
// gives 40.4, and version 40 gives 74, which also stands in when there is no version.
double sideMmOf(std::optional<int> version)
{
    return std::max(40.0, (4 * version.value_or(40) + 25) * 0.4);
}

QString titleOf(const DocPage &page)
{
    if (!page.name().isEmpty())
        return page.name();
    return QStringLiteral("%1, page %2 of %3").arg(docTypeLabel(page.docType())).arg(page.page()).arg(page.pages());
}

// The badge with everything it shows.
struct Badge {
    QrModules qr;
    // The QR square with its quiet zone, without the badge's padding and border.
    double side = 0; // points
    QString tail;
};

// Measured on the device that is drawn on, so that the height comes in its units, which are points
// at 72 dpi.
double titleHeight(const DocFonts &fonts, QPaintDevice *device)
{
    return QFontMetricsF(fonts.bold(7.5), device).height();
}

double signerHeight(const DocFonts &fonts, QPaintDevice *device)
{
    return QFontMetricsF(fonts.regular(6.5), device).height();
}

// The height adds up the same steps that drawBadge takes downwards: border, padding, QR square,
// title, 1 point, signer line, bottom padding, border. A change to one needs the same change in
// the other, or the text runs into the frame. With a 40 mm side (113.4 points) the width is 121
// points.
QSizeF badgeSizeOn(double side, const DocFonts &fonts, QPaintDevice *device)
{
    return {side + kBadgeExtraWidth, 2 * kBorder + kPadSide + side + titleHeight(fonts, device) + 1
                                         + signerHeight(fonts, device) + kPadBottom};
}

// The QR square at (x, y), its top left corner; white, with a quiet zone of 4 modules.
void drawQr(QPainter &painter, const QrModules &qr, double x, double y, double side)
{
    painter.fillRect(QRectF(x, y, side, side), Qt::white);
    // The quiet zone counts in the side: version 1 has 21 modules, so a module is 1/29 of the
    // side.
    const double module = side / (qr.size + 8);
    QPainterPath path;
    // All dark modules go into one path and are filled once, so that neighbours join without
    // seams. With the winding rule, places where rectangles overlap through rounding stay dark;
    // the odd-even rule would leave them white.
    path.setFillRule(Qt::WindingFill);
    for (int r = 0; r < qr.size; ++r)
        for (int c = 0; c < qr.size; ++c)
            if (qr.dark[size_t(r) * size_t(qr.size) + size_t(c)])
                path.addRect(QRectF(x + (c + 4) * module, y + (r + 4) * module, module, module));
    painter.fillPath(path, Qt::black);
}

// Draws the badge with its top left corner at the given point and leaves the painter's state as it
// was. The white fill comes first, so the code stays readable over whatever the page shows there.
void drawBadge(QPainter &painter, const Badge &badge, const DocFonts &fonts, QPointF at)
{
    const QSizeF size = badgeSizeOn(badge.side, fonts, painter.device());
    const QRectF outer(at, size);
    painter.save();
    painter.fillRect(outer, Qt::white);
    painter.setPen(QPen(Qt::black, kBorder, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen draws half its width on either side of the line, so the rectangle is drawn in by 0.4
    // points to keep the border inside the measured size.
    painter.drawRect(outer.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
    const double innerX = at.x() + kBorder + kPadSide;
    double y = at.y() + kBorder + kPadSide;
    drawQr(painter, badge.qr, innerX, y, badge.side);
    y += badge.side;
    painter.setPen(Qt::black);
    const double title = titleHeight(fonts, painter.device());
    painter.setFont(fonts.bold(7.5));
    painter.drawText(QRectF(innerX, y, badge.side, title), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Signed On Norvale"));
    y += title + 1;
    painter.setFont(fonts.regular(6.5));
    painter.drawText(QRectF(innerX, y, badge.side, signerHeight(fonts, painter.device())),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Signed: %1").arg(badge.tail));
    painter.restore();
}

// Throws StateError when the payload is longer than version 40 holds. Latin-1 gives one byte for
// each UTF-16 unit, so the length here is the one that qrFit measures on the string.
Badge makeBadge(const DocPage &page, const QString &issuer)
{
    const QByteArray payload = encodeQrPayload(page).toLatin1();
    const std::optional<int> version = qrVersionFor(payload.size());
    if (!version)
        throw StateError(kPayloadTooLong);
    return Badge{encodeQr(payload, *version), sideMmOf(version) * kPointsPerMm, signerTail(issuer)};
}

// A PDF being written: pages of one size at 72 units per inch (one unit is one point).
// Qt writes page sizes in whole points; the actual page size is pageSize().
class PdfDocument {
public:
    // The resolution makes one unit a point, and the zero margins put the painter's origin at the
    // page's top left corner. Nothing is painted yet, so a document made only for measuring never
    // starts its painter.
    PdfDocument(QSizeF size, const QString &title)
        : m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        m_writer->setResolution(72);
        m_writer->setCreator(QStringLiteral("Qelt Wallet"));
        m_writer->setTitle(title);
        m_writer->setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    QPaintDevice *device() { return m_writer.get(); }
    QSizeF pageSize() const { return m_writer->pageLayout().fullRectPoints().size(); }

    // Starts painting on first use, which also opens the first page.
    QPainter &painter()
    {
        if (!m_painter.isActive() && !m_painter.begin(m_writer.get()))
            throw StateError(QStringLiteral("The PDF could not be written"));
        return m_painter;
    }
    void newPage()
    {
        // The writer adds a page only while a painter is active on it; without this, a first call
        // would have no effect.
        painter();
        m_writer->newPage();
    }
    // Completes the file and returns it. Starting the painter here gives an untouched document its
    // one page. The painter has to end before the writer goes, and the bytes are complete only
    // after that. The writer is gone afterwards, so device(), pageSize() and the painter must not
    // be used again.
    QByteArray finish()
    {
        painter();
        m_painter.end();
        m_writer.reset();
        return m_bytes;
    }

private:
    // The order of these members matters: they are destroyed from the last to the first, so a
    // document given up halfway ends its painter before the writer, and the writer before the
    // buffer and the bytes it writes to.
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
};

// The stamp page's content at the top left within `margin`: the badge, 14 points, and
// the note that ties it to the page before it.
void drawStampPage(PdfDocument &pdf, const Badge &badge, const DocFonts &fonts, const Stamp &stamp, double margin)
{
    QPainter &painter = pdf.painter();
    drawBadge(painter, badge, fonts, QPointF(margin, margin));
    const QSizeF badgeSize = badgeSizeOn(badge.side, fonts, pdf.device());
    const double top = margin + badgeSize.height() + 14;
    const QString note = stampPageNote(stamp);
    // The note wraps in the badge's own width, so that every line of it lies close under
    // the code on any paper, however narrow, where the verifier takes it for the stamp's.
    const double width = badgeSize.width();
    QTextLayout layout(note, fonts.regular(8), pdf.device());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height is read, since it decides which text the line
        // takes.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    painter.save();
    painter.setPen(kNoteColor);
    layout.draw(&painter, QPointF(margin, top));
    painter.restore();
}

// Where the badge's top left corner goes for a corner placement on a page that is
// meant to be width × height points; Qt's page is pageSize (whole points), with its
// origin at the top left, so the bottom edge is measured from its height.
QPointF cornerPosition(QrPlacement placement, QSizeF badge, double width, double height, QSizeF pageSize)
{
    const bool right = placement == QrPlacement::topRight || placement == QrPlacement::bottomRight;
    const bool top = placement == QrPlacement::topLeft || placement == QrPlacement::topRight;
    const double x = right ? width - kCornerInset - badge.width() : kCornerInset;
    const double y = top ? pageSize.height() - height + kCornerInset
                         : pageSize.height() - kCornerInset - badge.height();
    return {x, y};
}

// False for nextPage as well, so callers first check that the badge shares a page with the body.
bool isTop(QrPlacement placement)
{
    return placement == QrPlacement::topLeft || placement == QrPlacement::topRight;
}

bool isRight(QrPlacement placement)
{
    return placement == QrPlacement::topRight || placement == QrPlacement::bottomRight;
}

// The typeset document at body size `s`. With `paint` false only the layout runs, and
// stops as soon as the body needs more than `maxBodyPages` pages; the result is the
// number of pages (body pages, plus the stamp page for nextPage), or none when the body
// needed more. With `paint` the document is written to `out`.
std::optional<int> build(const DocPage &page, const Stamp &stamp, const QString &paper, const DocFonts &fonts,
                         QrPlacement placement, double s, int maxBodyPages, QByteArray *out)
{
    const Badge badge = makeBadge(page, stamp.issuer);
    const PaperFormat format = paperFormat(paper);
    PdfDocument pdf(format.size, titleOf(page));
    const QSizeF pageSize = pdf.pageSize();
    const double margin = format.margin;
    const double width = pageSize.width() - 2 * margin;
    const QSizeF badgeSize = badgeSizeOn(badge.side, fonts, pdf.device());
    const bool withBlock = placement != QrPlacement::nextPage;
    // The height the badge takes from each body page: the badge plus 8 + 0.5 + 14 = 22.5 points
    // for the rule and the space around it. It moves the body's top down or its bottom up,
    // depending on the placement, and is 0 for nextPage.
    const double block = withBlock ? badgeSize.height() + kBlockPadding + kRuleWidth + kBlockMargin : 0;
    const double bodyTop = margin + (withBlock && isTop(placement) ? block : 0);
    const double bodyBottom = pageSize.height() - margin - (withBlock && !isTop(placement) ? block : 0);
    // On small paper a large badge can leave no room for a body at all.
    if (bodyBottom <= bodyTop)
        return std::nullopt;

    // Draws the badge and its rule in the band kept free above or below the body. It is called for
    // each body page and restores the painter's state.
    auto drawBlock = [&] {
        if (!withBlock)
            return;
        QPainter &painter = pdf.painter();
        const double badgeX = isRight(placement) ? pageSize.width() - margin - badgeSize.width() : margin;
        double badgeY, ruleY;
        if (isTop(placement)) {
            badgeY = margin;
            // The rule's line is centred on ruleY, so half its width is added to keep the full 8
            // points clear of the badge.
            ruleY = margin + badgeSize.height() + kBlockPadding + kRuleWidth / 2;
        } else {
            badgeY = pageSize.height() - margin - badgeSize.height();
            ruleY = badgeY - kBlockPadding - kRuleWidth / 2;
        }
        drawBadge(painter, badge, fonts, QPointF(badgeX, badgeY));
        painter.save();
        painter.setPen(QPen(kRuleColor, kRuleWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(margin, ruleY), QPointF(pageSize.width() - margin, ruleY));
        painter.restore();
    };

    // The body is laid out at kLayoutScale times its size and drawn scaled back: font
    // metrics come in whole device units, which at one unit a point would round every
    // line's height to whole points and make neighbouring sizes alike.
    const QFont body = fonts.regular(s * kLayoutScale);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const double lineGap = 0.3 * s;
    const double paragraphGap = 0.7 * s;
    int pages = 1;
    double y = bodyTop;
    if (out) {
        drawBlock();
        pdf.painter().setPen(Qt::black);
    }
    // Splitting an empty string would give one empty paragraph; an empty text has none and still
    // makes one body page.
    const QStringList paragraphs = page.text().isEmpty() ? QStringList() : page.text().split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, body, pdf.device());
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * kLayoutScale);
            const double height = line.height() / kLayoutScale;
            // Only the line's own height has to fit; the gap after it may reach past the bottom.
            // The second condition keeps a line that is already at the top of a page from starting
            // another one, so a line that is too tall ends in the check below and not in page
            // after page.
            if (y + height > bodyBottom && y > bodyTop) {
                if (++pages > maxBodyPages)
                    return std::nullopt;
                y = bodyTop;
                if (out) {
                    pdf.newPage();
                    drawBlock();
                    pdf.painter().setPen(Qt::black);
                }
            }
            if (y + height > bodyBottom)
                return std::nullopt; // a line taller than the body area
            // Each line stays at the layout's origin; its place on the page is given when it is
            // drawn, since y starts again on each new page.
            line.setPosition(QPointF(0, 0));
            if (out) {
                QPainter &painter = pdf.painter();
                painter.save();
                painter.scale(1 / kLayoutScale, 1 / kLayoutScale);
                // The painter is scaled by 1/16, so the position is multiplied by 16 to land on
                // margin and y in points.
                line.draw(&painter, QPointF(margin * kLayoutScale, y * kLayoutScale));
                painter.restore();
            }
            y += height + lineGap;
        }
        layout.endLayout();
        // Added to the line gap already counted: at size 10 lines are 3 points apart and
        // paragraphs 3 + 7 = 10.
        y += paragraphGap;
    }
    // The stamp page comes after the body and does not count towards maxBodyPages.
    if (placement == QrPlacement::nextPage) {
        ++pages;
        if (out) {
            pdf.newPage();
            drawStampPage(pdf, badge, fonts, stamp, margin);
        }
    }
    if (out)
        *out = pdf.finish();
    return pages;
}

// Whether the body takes one page at size `s`, found without painting. An empty result equals no
// number, and an exception, such as that for a QR payload that is too long, also counts as not
// fitting.
bool fits(const DocPage &page, const Stamp &stamp, const QString &paper, const DocFonts &fonts, QrPlacement placement,
          double s)
{
    try {
        const int expected = placement == QrPlacement::nextPage ? 2 : 1;
        return build(page, stamp, paper, fonts, placement, s, 1, nullptr) == expected;
    } catch (...) {
        return false;
    }
}

// The longest prefix of the page's text (in UTF-16 code units) for which `ok` holds:
// binary search, low = 0, high = text length.
qsizetype longestPrefix(const DocPage &page, const std::function<bool(const DocPage &)> &ok)
{
    const QString text = page.text();
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounded up so that the range always shrinks: with low 3 and high 4, mid is 4, while
        // rounding down would give 3 and repeat for ever when it passes.
        const qsizetype mid = (low + high + 1) / 2;
        if (ok(page.withText(text.left(mid))))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Has to run before originalWidth and originalHeight are dereferenced.
void requireOriginalSize(const SignedPage &signed_)
{
    if (!signed_.hasOriginal())
        throw StateError(QStringLiteral("not signed from an original page"));
}

} // namespace

Stamp Stamp::of(const SignedPage &signed_)
{
    return of(signed_.page);
}

Stamp Stamp::of(const DocPage &page)
{
    return Stamp{page.issuer(), page.docType(), page.page(), page.pages()};
}

double QrFit::sideMm() const
{
    return sideMmOf(version);
}

PaperFormat paperFormat(const QString &code)
{
    // The larger of the paper's own margins and the minimum of 20 mm left, top and
    // right and 15 mm bottom: 20 mm all round on A4, 72 points all round on Letter.
    if (code == QLatin1String("a4"))
        return PaperFormat{QStringLiteral("A4"), QSizeF(210 * kPointsPerMm, 297 * kPointsPerMm), 20 * kPointsPerMm};
    // Any code other than "a4" gives Letter.
    return PaperFormat{QStringLiteral("Letter"), QSizeF(612, 792), 72};
}

int qrCapacity(int version)
{
    return version >= 1 && version <= 40 ? kCapacityM[size_t(version - 1)] : 0;
}

// The smallest version that holds the payload: 84 bytes give version 5, 85 give version 6, and
// more than 2331 give none.
std::optional<int> qrVersionFor(qsizetype payloadLength)
{
    for (int v = 1; v <= 40; ++v)
        if (payloadLength <= kCapacityM[size_t(v - 1)])
            return v;
    return std::nullopt;
}

// Without a version, overflow tells how many UTF-16 units have to come off the end of the text for
// the payload to fit version 40.
QrFit qrFit(const DocPage &page)
{
    QrFit fit;
    fit.version = qrVersionFor(encodeQrPayload(page).size());
    if (fit.version)
        return fit;
    const qsizetype kept = longestPrefix(page, [](const DocPage &p) {
        return encodeQrPayload(p).size() <= kCapacityM.back();
    });
    // At least 1, also when the text is empty and the rest of the payload alone is too long; 0
    // would read as no overflow.
    fit.overflow = int(std::max<qsizetype>(1, page.text().size() - kept));
    return fit;
}

// Takes the largest body size at which the text fits one page, trying downwards from 11 points.
// When none does, the overflow is counted at 9, the smallest. It covers the QR limit too, because
// a prefix passes only if its own badge can be made, and a shorter payload may also get a smaller
// badge and leave more room.
PageFit fitPage(const DocPage &page, const Stamp &stamp, const QString &paper, const DocFonts &fonts,
                QrPlacement placement)
{
    for (double s : {11.0, 10.5, 10.0, 9.5, 9.0})
        if (fits(page, stamp, paper, fonts, placement, s))
            return PageFit{s, 0};
    const qsizetype kept = longestPrefix(
        page, [&](const DocPage &p) { return fits(p, stamp, paper, fonts, placement, 9.0); });
    return PageFit{std::nullopt, int(std::max<qsizetype>(1, page.text().size() - kept))};
}

// Looks for the size again, so the result depends only on the signed page and the fonts. The count
// that build returns is not needed, since the same layout has just passed with the same arguments.
QByteArray renderDocPdf(const SignedPage &signed_, const DocFonts &fonts)
{
    const Stamp stamp = Stamp::of(signed_);
    const PageFit fit = fitPage(signed_.page, stamp, signed_.paper, fonts, signed_.qrPlacement);
    if (!fit.fontSize)
        throw StateError(QStringLiteral("The page no longer fits"));
    QByteArray bytes;
    build(signed_.page, stamp, signed_.paper, fonts, signed_.qrPlacement, *fit.fontSize, 1, &bytes);
    return bytes;
}

// A single page with nothing but the badge in its corner or, for nextPage, the whole stamp page.
// Width and height are those of the original page as displayed.
QByteArray stampOverlayPdf(const SignedPage &signed_, const DocFonts &fonts, double width, double height)
{
    const Badge badge = makeBadge(signed_.page, signed_.page.issuer());
    PdfDocument pdf(QSizeF(width, height), QString());
    if (signed_.qrPlacement == QrPlacement::nextPage) {
        drawStampPage(pdf, badge, fonts, Stamp::of(signed_), kStampPageMargin);
    } else {
        const QSizeF size = badgeSizeOn(badge.side, fonts, pdf.device());
        drawBadge(pdf.painter(), badge, fonts,
                  cornerPosition(signed_.qrPlacement, size, width, height, pdf.pageSize()));
    }
    return pdf.finish();
}

QByteArray renderOriginalPdf(const SignedPage &signed_, const DocFonts &fonts, const QByteArray &picture)
{
    requireOriginalSize(signed_);
    const Badge badge = makeBadge(signed_.page, signed_.page.issuer());
    // Decoded before the PDF is begun, so an unreadable picture fails with FormatError.
    const QImage image = QImage::fromData(picture);
    if (image.isNull())
        throw FormatError(QStringLiteral("The picture of the original page could not be read"));
    const double width = *signed_.originalWidth;
    const double height = *signed_.originalHeight;
    PdfDocument pdf(QSizeF(width, height), titleOf(signed_.page));
    const QSizeF pageSize = pdf.pageSize();
    QPainter &painter = pdf.painter();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched over Qt's whole-point page, so no white strip remains where that is
    // slightly larger than the original size.
    painter.drawImage(QRectF(QPointF(0, 0), pageSize), image);
    if (signed_.qrPlacement == QrPlacement::nextPage) {
        pdf.newPage();
        drawStampPage(pdf, badge, fonts, Stamp::of(signed_), kStampPageMargin);
    } else {
        const QSizeF size = badgeSizeOn(badge.side, fonts, pdf.device());
        drawBadge(painter, badge, fonts, cornerPosition(signed_.qrPlacement, size, width, height, pageSize));
    }
    return pdf.finish();
}

QCoro::Task<PageFit> fitPageAsync(DocPage page, Stamp stamp, QString paper, DocFonts fonts, QrPlacement placement)
{
    // The job copies the arguments, because it may run after this function has returned and its
    // parameters are gone.
    return runOnPool<PageFit>(pdfEnginePool(), [=] { return fitPage(page, stamp, paper, fonts, placement); });
}

QCoro::Task<QByteArray> renderDocPdfAsync(SignedPage signed_, DocFonts fonts)
{
    return runOnPool<QByteArray>(pdfEnginePool(), [=] { return renderDocPdf(signed_, fonts); });
}

QCoro::Task<QByteArray> renderOriginalPdfAsync(SignedPage signed_, DocFonts fonts, QByteArray picture)
{
    return runOnPool<QByteArray>(pdfEnginePool(), [=] { return renderOriginalPdf(signed_, fonts, picture); });
}

// Three jobs in turn: read the first page's box, draw an overlay of that size, then append it as a
// page or lay it onto the original. Other jobs may run on the worker between them, so each gets
// all it needs as values.
QCoro::Task<QByteArray> stampedOriginalPdf(SignedPage signed_, DocFonts fonts, QByteArray original)
{
    const PdfPageBox box = co_await pdfPageBox(original, 0);
    // The overlay is drawn upright in the page's displayed size; the engine turns it
    // with the page's rotation.
    const bool turned = box.rotation % 2 == 1;
    const double width = turned ? box.height : box.width;
    const double height = turned ? box.width : box.height;
    const QByteArray overlay = co_await runOnPool<QByteArray>(
        pdfEnginePool(), [=] { return stampOverlayPdf(signed_, fonts, width, height); });
    if (signed_.qrPlacement == QrPlacement::nextPage)
        co_return co_await pdfAppendPage(std::move(original), overlay);
    // The visible box need not start at the origin, so the overlay is shifted to the box's bottom
    // left corner.
    co_return co_await pdfOverlayStamp(std::move(original), overlay, box.left, box.bottom);
}

QString stampDocLabel(const QString &docType)
{
    return isBuiltInDocType(docType) ? docTypeLabel(docType) : docTypeWords(docType);
}

// Only the document's label is put in lower case, since it stands in the middle of the sentence.
QString stampPageNote(const Stamp &stamp)
{
    return QStringLiteral("This page is the norvale stamp for page %1 of %2 of the %3 before it. Keep them together.")
        .arg(stamp.page)
        .arg(stamp.pages)
        .arg(stampDocLabel(stamp.docType).toLower());
}

// The last 10 characters, or the whole address when it is no longer than that.
QString signerTail(const QString &address)
{
    return address.size() > 10 ? address.right(10) : address;
}

// Opens a writer only for its font metrics; at the same 72 dpi as PdfDocument they give the size
// the badge will have when drawn. Nothing is painted.
QSizeF badgeSize(double sideMm, const DocFonts &fonts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    return badgeSizeOn(sideMm * kPointsPerMm, fonts, &writer);
}

} // namespace qelt
