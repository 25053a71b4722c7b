/*
 * Builds the inputs for the verifier's tests: attestations on a devnet, signed PDFs, and the
 * photos and pictures a reader has to decode. A page is attested by its hash and then either
 * typeset whole with its stamp or used to stamp a one-page original. The PDF bytes can be rendered
 * and turned into a photo. The same wallet key attests and revokes, so a page that should check
 * out has to name that key's address as its issuer. Grain comes from fixed seeds, so equal pages
 * and settings give equal pixels.
 */
#include "verify_fixtures.h"

#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "support/wait_task.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

#include <memory>

namespace qelt::testing {

devnet::Genesis verifyGenesis()
{
    // Only the modules are taken from the demo genesis; everything else stays as testGenesis()
    // made it.
    devnet::Genesis genesis = testGenesis();
    genesis.modules = devnet::Genesis::demo().modules;
    return genesis;
}

WalletKey signerKey()
{
    // The index depends on the order of demoAccounts(): reordering that list changes who signs in
    // every test that uses this key.
    return WalletKey::fromMnemonic(devnet::demoAccounts().at(3).phrase);
}

QString unverifiedAddress()
{
    return devnet::demoAccounts().at(0).address;
}

const QString &sampleText()
{
    // Built once on the first call and kept for the whole run, so the returned reference stays
    // valid and can serve as a default argument.
    static const QString text = QStringLiteral(
        "To whom it may concern,\n"
        "Ann Lee has worked at Harbour Freight Ltd since March 2019 as a senior accountant.\n"
        "Her salary is 4,200 Qelt a month and her position is permanent.\n"
        "Yours faithfully,\nMarcus Cole, Head of People");
    return text;
}

DocPage samplePage(const QString &issuer, const QString &text, const QString &name)
{
    // Page 1 of 1. A salt is asked for on each call, so keep the returned page when the same one
    // has to be attested and printed.
    return DocPage(newDocSalt(), QStringLiteral("job-letter"), 1, 1, issuer, name, text);
}

void attestOnDevnet(TestDevnet &devnet, CosmosClient &client, const DocPage &page, std::optional<QDateTime> expiresAt)
{
    const WalletKey key = signerKey();
    // Type, hash and page numbers all come from `page`, so the attestation matches only a stamp
    // made from that same object. The 2000 goes with the attesting price in verifyGenesis()'s
    // modules; the two change together.
    const TxResult result = submitTx(devnet, client, key,
                                     {msgAttest(page.docType(), expiresAt, page.hash(), key.address(), 2000,
                                                page.page(), page.pages(), QString())});
    // ASSERT_ returns from this helper alone, which is why it is void. The calling test goes on
    // after a failure unless it checks for one.
    ASSERT_EQ(result.code, 0) << result.log.toStdString();
}

void revokeOnDevnet(TestDevnet &devnet, CosmosClient &client, const QString &hash, const QString &reason)
{
    const WalletKey key = signerKey();
    const TxResult result = submitTx(devnet, client, key, {msgRevokeAttestation(hash, reason, key.address())});
    ASSERT_EQ(result.code, 0) << result.log.toStdString();
}

QByteArray typesetPdf(const DocPage &page, QrPlacement placement)
{
    // The trailing underscore is needed because `signed` is a C++ keyword.
    SignedPage signed_(page);
    signed_.qrPlacement = placement;
    return renderDocPdf(signed_, loadDocFonts());
}

QByteArray stampedPagePdf(const DocPage &page, const QString &printedText, QrPlacement placement)
{
    // The printed text typeset alone: its first page, without a stamp of its own.
    SignedPage printed(page.withText(printedText));
    // nextPage puts the stamp after the text, so cutting out page 0 leaves the text alone. A
    // corner stamp here would end up beneath the one laid on below.
    printed.qrPlacement = QrPlacement::nextPage;
    const QByteArray original = pdfjob::extract(renderDocPdf(printed, loadDocFonts()), 0);
    // The stamp is made from `page`, not from `printedText`. When the two differ, the paper says
    // one thing and its stamp vouches for another.
    SignedPage signed_(page);
    signed_.qrPlacement = placement;
    return waitTask(stampedOriginalPdf(signed_, loadDocFonts(), original));
}

QByteArray jpegWithOrientation(const QImage &stored, int orientation, int quality)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG has no alpha channel, so the picture is brought to a plain RGB format first.
        stored.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality);
    }
    // An APP1 segment with a big-endian TIFF header and one IFD entry: Orientation (0x0112),
    // SHORT, count 1.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    // The entry count. The header's offset of 8 points here, right behind its own eight bytes.
    // Lengths are passed explicitly because the literals hold zero bytes, at which a plain C
    // string would end.
    tiff += QByteArray("\0\x01", 2);
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
    // A SHORT fills the first two of the entry's four value bytes, high byte first: orientation 6
    // is written 00 06 00 00.
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    // The offset of the next directory; zero says there is none.
    tiff += QByteArray(4, '\0');
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // A segment's length counts its own two bytes but not the marker: 6 bytes of "Exif" and 26 of
    // TIFF make 32, so 34 is written, as 00 22.
    const quint16 length = quint16(exif.size() + 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += exif;
    // The first two bytes are the start-of-image marker, which has to stay in front; the segment
    // goes directly behind it.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray photoOfPage(const QByteArray &pdf, int index, int longSide)
{
    const QImage page = pdfjob::render(pdf, index, 200.0);
    // A render of 1700 × 2200 with a long side of 4000 gives a factor of about 1.818 and a photo
    // of about 3090 × 4000. The casts to int drop the fraction.
    const double factor = double(longSide) / std::max(page.width(), page.height());
    QImage photo = page.convertToFormat(QImage::Format_RGB32)
                       .scaled(int(page.width() * factor), int(page.height() * factor), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    // Grain and a slightly warm, dim paper.
    QRandomGenerator random(42);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // From -20 to 20, the same for all three channels, so the grain changes brightness and
            // hardly the hue. White becomes 234, 229, 214 before the grain; the clamp keeps dark
            // pixels from going below 0.
            const int n = int(random.bounded(41u)) - 20;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) * 92 / 100 + n, 0, 255), std::clamp(qGreen(p) * 90 / 100 + n, 0, 255),
                           std::clamp(qBlue(p) * 84 / 100 + n, 0, 255));
        }
    }
    // Stored a quarter turn to the left; orientation 6 turns it a quarter to the right.
    return jpegWithOrientation(photo.transformed(QTransform().rotate(-90)), 6);
}

QByteArray photoOf(const QImage &page, const PhotoShot &shot)
{
    QImage photo(shot.frame, QImage::Format_RGB32);
    photo.fill(QColor(0x6b, 0x5a, 0x4a)); // a wooden desk
    {
        // The painter's scope ends before the blur and grain, which work on the pixels directly.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        const double height = shot.frame.height() * shot.pageShare;
        // Multiplied from the left, this stays in floating point; page.width() / page.height() by
        // itself would be an integer 0 for an upright page. By default a page of 612 × 792 becomes
        // 2160 high and about 1669 wide.
        const double width = height * page.width() / page.height();
        // The origin moves to the frame's centre before the turn, so the page tilts about its own
        // middle. Corners that reach past the frame are cut off.
        painter.translate(shot.frame.width() / 2.0, shot.frame.height() / 2.0);
        painter.rotate(shot.tiltDegrees);
        painter.drawImage(QRectF(-width / 2, -height / 2, width, height), page);
    }
    for (int pass = 0; pass < shot.blur; ++pass) {
        // A box blur of radius 1 per pass.
        const QImage source = photo.copy();
        // Reading from the copy keeps pixels already blurred in this pass out of their neighbours'
        // sums. The outermost rows and columns stay as they are, since their 3 × 3 window would
        // leave the picture.
        for (int y = 1; y + 1 < photo.height(); ++y) {
            auto *out = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 1; x + 1 < photo.width(); ++x) {
                int r = 0, g = 0, b = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y + dy));
                    for (int dx = -1; dx <= 1; ++dx) {
                        r += qRed(in[x + dx]);
                        g += qGreen(in[x + dx]);
                        b += qBlue(in[x + dx]);
                    }
                }
                out[x] = qRgb(r / 9, g / 9, b / 9);
            }
        }
    }
    // The grain is added after the blur, which would otherwise smooth it away.
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(random.bounded(25u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) * 95 / 100 + n, 0, 255), std::clamp(qGreen(p) * 93 / 100 + n, 0, 255),
                           std::clamp(qBlue(p) * 88 / 100 + n, 0, 255));
        }
    }
    // PNG is lossless, so this path keeps the pixels exactly as computed above.
    if (shot.quality <= 0)
        return pngOf(photo);
    return jpegWithOrientation(photo, 1, shot.quality);
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header says width × height, with a few bytes of image data.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // A PNG chunk is length, type, data and CRC. The length counts the data only, while the CRC
    // covers type and data.
    const auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                              crc.data());
        return out + body + crc;
    };
    // Width and height fill bytes 0 to 7. The bytes left at zero choose grey without alpha, the
    // standard compression and filter methods, and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // 8 bits, grey
    // The file is 73 bytes long whatever size the header claims, so a test can announce a huge
    // picture at no cost.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, 'x'))
        + chunk("IEND", {});
}

namespace {

// A PDF being written with pages of one size at one unit a point.
struct PdfPages {
    // The order of the three members matters: the buffer points at the bytes and the writer at the
    // buffer, and destruction runs the other way round.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;

    explicit PdfPages(QSizeF size)
    {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setResolution(72);
        // ExactMatch keeps the size as given instead of taking a standard size close to it.
        // Without margins, (0, 0) is the corner of the paper.
        writer->setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }
    QByteArray finish()
    {
        // A paint device must not be destroyed while it is painted on, so callers close their
        // painter's scope before calling this.
        writer.reset();
        return bytes;
    }
};

} // namespace

QByteArray composedPdf(QSizeF size, const QList<TextBlock> &blocks)
{
    PdfPages pdf(size);
    {
        QPainter painter(pdf.writer.get());
        painter.setPen(Qt::black);
        for (const TextBlock &block : blocks) {
            painter.setFont(loadDocFonts().regular(block.size));
            // The box runs from the block's top to the bottom edge of the page: at y = 700 on a
            // page 792 high, 92 points remain.
            painter.drawText(QRectF(block.at, QSizeF(block.width, size.height() - block.at.y())),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, block.text);
        }
    }
    return pdf.finish();
}

QByteArray pictureOnlyPdf(const QImage &picture, double width, double height)
{
    PdfPages pdf(QSizeF(width, height));
    {
        QPainter painter(pdf.writer.get());
        // The picture is stretched over the whole page, whatever its own proportions.
        painter.drawImage(QRectF(0, 0, width, height), picture);
    }
    return pdf.finish();
}

QByteArray blankPdf(QSizeF size)
{
    PdfPages pdf(size);
    {
        // Nothing is drawn, but beginning to paint is what starts the document and its page.
        QPainter painter(pdf.writer.get());
    }
    return pdf.finish();
}

SignedOriginal signOriginal(TestDevnet &devnet, CosmosClient &client, const QByteArray &userPdf, QrPlacement placement,
                            const QString &docType)
{
    const QByteArray original = pdfjob::extract(userPdf, 0);
    // The text is read from the extracted page, the same bytes that are stamped below. A page list
    // without entries gives an empty text.
    const QString text = pdfjob::pageTexts(original).value(0);
    SignedOriginal result{DocPage(newDocSalt(), docType, 1, 1, signerKey().address(), QString(), text), {}};
    attestOnDevnet(devnet, client, result.page);
    SignedPage signed_(result.page);
    signed_.qrPlacement = placement;
    result.pdf = waitTask(stampedOriginalPdf(signed_, loadDocFonts(), original));
    return result;
}

QByteArray qrPicturePng(const QString &text, int modulePixels)
{
    // The margin is off because the white border is painted by hand below. Asking for size 0 × 0
    // gives one cell per module, so the width is the module count.
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0);
    const ZXing::BitMatrix bits = writer.encode(text.toStdString(), 0, 0);
    const int modules = bits.width();
    const int side = modules * modulePixels;
    QImage picture(side + 160, side + 120, QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xd4, 0xcc));
    QPainter painter(&picture);
    // A quiet zone of four modules on each side, as QR codes call for. At 6 pixels a module it is
    // 24 wide and fits in the 60 and 80 pixels of paper around the code.
    painter.fillRect(QRect(80 - 4 * modulePixels, 60 - 4 * modulePixels, side + 8 * modulePixels,
                           side + 8 * modulePixels),
                     Qt::white);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (bits.get(x, y))
                painter.fillRect(QRect(80 + x * modulePixels, 60 + y * modulePixels, modulePixels, modulePixels),
                                 Qt::black);
    // Ended by hand, because the picture is encoded while the painter is still in scope.
    painter.end();
    return pngOf(picture);
}

} // namespace qelt::testing
