/*
 * Finds a QR code in a picture and prepares picture files for that search. scanPicture checks a
 * file's stated size, decodes it upright, gives it to findQr and keeps a reduced copy for reading
 * words. findQr walks the sides from qrCandidateSides, shrinks the picture with averagedDown and
 * passes each size to decodeQr, which maps the code's box back to the unreduced picture. Grey and
 * 32-bit BGRA pictures are used as they are, other formats become RGB32 first.
 */
#include "core/verify/qr_finder.h"

#include <QBuffer>
#include <QImageReader>

#include <ZXing/ReadBarcode.h>

// ZXing's Error.h defines a macro of this name; here it is the wallet's error type.
#undef FormatError

#include <algorithm>
#include <cmath>
#include <vector>

namespace qelt {

namespace {

// Equal to kMaxVerifyLongSide in pdf_scan.h: with a lower value here, the largest PDF renderings
// would lose their pass at full size.
constexpr int kLargestUnscaled = 3400;
constexpr int kScaledSides[] = {2400, 1700, 1200};

std::optional<ZXing::Result> read(const ZXing::ImageView &view, ZXing::Binarizer binarizer)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    // The finder tries its own smaller sizes (with averaging, which reads codes better).
    hints.setTryDownscale(false);
    hints.setBinarizer(binarizer);
    hints.setMaxNumberOfSymbols(1);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

// The formats whose memory layout fits the BGRX view in decodeQr and the four-channel sums in
// averagedDown. Another 32-bit layout, such as RGBA8888, has to be converted first.
bool isWide(const QImage &picture)
{
    return picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
        || picture.format() == QImage::Format_ARGB32_Premultiplied;
}

// Qt's allocation limit, in MiB, raised once to what the largest picture needs.
void raiseAllocationLimit()
{
    static const bool raised = [] {
        // 150,000,000 pixels × 4 bytes is 572 MiB, plus 16 to spare: 588. The limit holds for the
        // whole process, and the static initialiser runs once even when several threads arrive
        // together.
        QImageReader::setAllocationLimit(int((kMaxPicturePixels * 4 >> 20) + 16));
        return true;
    }();
    Q_UNUSED(raised);
}

// The reader of PNG or JPEG bytes, set to turn the picture upright; none for other bytes.
struct PictureReader {
    // The order of these members matters: buffer points at data and reader reads from buffer, so
    // they are built in this order and destroyed in reverse.
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
    bool ok = false;
    QSize upright; // the upright size

    explicit PictureReader(const QByteArray &bytes) : data(bytes), buffer(&data)
    {
        raiseAllocationLimit();
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        const QByteArray format = reader.format().toLower();
        ok = format == "png" || format == "jpeg" || format == "jpg";
        if (!ok)
            return;
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        // size() is the stored size, before the orientation is applied. The 270° transformation
        // contains the Rotate90 bit too, so both quarter turns swap the sides: 4000 × 3000 becomes
        // 3000 × 4000.
        upright = reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
    }
    bool tooLarge() const
    {
        // The product is taken in 64 bits. When the header gives no size, upright is invalid and
        // the picture does not count as too large; the allocation limit still bounds its decoding.
        return upright.isValid() && qint64(upright.width()) * upright.height() > kMaxPicturePixels;
    }
};

} // namespace

QList<int> qrCandidateSides(int longSide)
{
    QList<int> sides;
    if (longSide <= 0)
        return sides;
    // A long side of 3000 gives 3000, 2400, 1700, 1200; 4000 gives 2400, 1700, 1200; 900 gives
    // only 900. The contains test below keeps a side of exactly 1700 from being searched twice.
    if (longSide <= kLargestUnscaled)
        sides.append(longSide);
    for (int side : kScaledSides)
        if (side <= longSide && !sides.contains(side))
            sides.append(side);
    std::sort(sides.begin(), sides.end(), std::greater<int>());
    return sides;
}

std::optional<FoundQr> decodeQr(const QImage &picture, double scale)
{
    if (picture.isNull())
        return std::nullopt;
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    // The view below does not copy, so pixels must outlive both reads. Qt pads rows to four bytes
    // (a grey row of 1701 pixels takes 1704), which is why bytesPerLine is passed along.
    const QImage pixels = grey || isWide(picture) ? picture : picture.convertToFormat(QImage::Format_RGB32);
    // Little-endian 32-bit pixels lie in memory as B, G, R, A.
    const ZXing::ImageView view(pixels.constBits(), pixels.width(), pixels.height(),
                                grey ? ZXing::ImageFormat::Lum : ZXing::ImageFormat::BGRX,
                                int(pixels.bytesPerLine()));
    std::optional<ZXing::Result> result = read(view, ZXing::Binarizer::LocalAverage);
    if (!result)
        result = read(view, ZXing::Binarizer::GlobalHistogram);
    if (!result)
        return std::nullopt;

    FoundQr found;
    const ZXing::ByteArray &raw = result->bytes();
    found.text = QString::fromUtf8(reinterpret_cast<const char *>(raw.data()), qsizetype(raw.size()));
    const ZXing::Position &points = result->position();
    // Corners that are all zero mean there is no position. The text is still returned, with the
    // box left as FoundQr initialises it.
    const bool anyPoint = std::any_of(points.begin(), points.end(), [](const ZXing::PointI &p) { return p.x || p.y; });
    if (!anyPoint || scale <= 0)
        return found;
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const ZXing::PointI &p : points) {
        minX = std::min<double>(minX, p.x);
        maxX = std::max<double>(maxX, p.x);
        minY = std::min<double>(minY, p.y);
        maxY = std::max<double>(maxY, p.y);
    }
    minX /= scale;
    maxX /= scale;
    minY /= scale;
    maxY /= scale;
    // The margin is 12% of the code's height on all four sides. For corners at y 100 and 200 found
    // at scale 0.25, the box is 400 to 800, the margin 48, and the result 352 to 848.
    const double pad = 0.12 * (maxY - minY);
    found.top = minY - pad;
    found.bottom = maxY + pad;
    found.left = minX - pad;
    found.right = maxX + pad;
    return found;
}

std::optional<FoundQr> findQr(const QImage &picture)
{
    // A null picture gives m = 0 and an empty list of sides, so the division by m is never
    // reached.
    const int m = picture.isNull() ? 0 : std::max(picture.width(), picture.height());
    for (int side : qrCandidateSides(m)) {
        const double scale = double(side) / m;
        std::optional<FoundQr> found;
        if (side == m) {
            found = decodeQr(picture, 1.0);
        } else {
            const int width = std::max(1, int(std::lround(scale * picture.width())));
            const int height = std::max(1, int(std::lround(scale * picture.height())));
            found = decodeQr(averagedDown(picture, width, height), scale);
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<FoundQr> findQrBgra(const QByteArray &bgra, int width, int height)
{
    if (width <= 0 || height <= 0 || bgra.size() < qint64(width) * height * 4)
        return std::nullopt;
    // The image borrows the caller's bytes without copying, so bgra must stay unchanged until
    // findQr returns. The length test above keeps the rows inside the array.
    const QImage view(reinterpret_cast<const uchar *>(bgra.constData()), width, height, width * 4,
                      QImage::Format_ARGB32);
    return findQr(view);
}

QImage averagedDown(const QImage &picture, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return QImage();
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    const QImage source = grey || isWide(picture) ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int channels = grey ? 1 : 4;
    const int sw = source.width(), sh = source.height();
    // With neither side getting smaller there is nothing to average, so Qt's smooth scaling does
    // the work.
    if (width >= sw && height >= sh)
        return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    // The source columns of each output column.
    std::vector<int> columnOf(size_t(sw) + 1);
    // Five columns into two map to 0, 0, 0, 1, 1, so the counts are 3 and 2. Each sum is divided
    // by its own count, which keeps uneven cells equally bright.
    for (int x = 0; x <= sw; ++x)
        columnOf[size_t(x)] = int(qint64(x) * width / sw);
    std::vector<int> columnCount(size_t(width), 0);
    for (int x = 0; x < sw; ++x)
        ++columnCount[size_t(std::min(columnOf[size_t(x)], width - 1))];
    std::vector<quint32> sums(size_t(width) * size_t(channels));
    int sy = 0;
    for (int y = 0; y < height; ++y) {
        // Row bands end at the floor of (y + 1) × sh / height: five rows into two end at 2 and 5,
        // so they hold 2 and 3 rows. sy carries on from band to band, so no source row is read
        // twice.
        const int end = std::max(sy + 1, int(qint64(y + 1) * sh / height));
        std::fill(sums.begin(), sums.end(), 0);
        int rows = 0;
        for (; sy < end && sy < sh; ++sy, ++rows) {
            const uchar *row = source.constScanLine(sy);
            for (int x = 0; x < sw; ++x) {
                const size_t cell = size_t(std::min(columnOf[size_t(x)], width - 1)) * size_t(channels);
                for (int c = 0; c < channels; ++c)
                    sums[cell + size_t(c)] += row[size_t(x) * size_t(channels) + size_t(c)];
            }
        }
        uchar *target = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Adding n / 2 rounds to the nearest value: samples 10 and 11 give (21 + 1) / 2 = 11.
            // The max calls keep n from being zero.
            const quint32 n = quint32(std::max(1, columnCount[size_t(x)] * std::max(1, rows)));
            for (int c = 0; c < channels; ++c)
                target[size_t(x) * size_t(channels) + size_t(c)]
                    = uchar((sums[size_t(x) * size_t(channels) + size_t(c)] + n / 2) / n);
            if (!grey)
                target[size_t(x) * 4 + 3] = 0xff;
        }
    }
    return out;
}

QImage withLongSideAtMost(const QImage &picture, int longSide)
{
    const int m = std::max(picture.width(), picture.height());
    if (picture.isNull() || m <= longSide)
        return picture;
    // 6000 × 4000 with a limit of 4200 has the factor 0.7 and becomes 4200 × 2800. The lower bound
    // of 1 keeps a very thin picture from losing a side.
    const double factor = double(longSide) / m;
    return averagedDown(picture, std::max(1, int(std::lround(picture.width() * factor))),
                        std::max(1, int(std::lround(picture.height() * factor))));
}

QImage readUprightPicture(const QByteArray &bytes)
{
    PictureReader picture(bytes);
    if (!picture.ok || picture.tooLarge())
        return QImage();
    // A failed read gives a null image, which passes the format test below and is returned as it
    // is.
    QImage image = picture.reader.read();
    // Palette pictures are searched and read in grey or 32 bits.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
        || image.format() == QImage::Format_MonoLSB)
        image = image.allGray() ? image.convertToFormat(QImage::Format_Grayscale8)
                                : image.convertToFormat(QImage::Format_RGB32);
    return image;
}

std::optional<PictureScan> scanPicture(const QByteArray &bytes)
{
    {
        // readUprightPicture returns a null image both for foreign bytes and for oversized
        // pictures. Asking here first lets the caller tell them apart, and the size comes from the
        // header without decoding.
        PictureReader picture(bytes);
        if (!picture.ok)
            return std::nullopt;
        if (picture.tooLarge()) {
            PictureScan scan;
            scan.width = picture.upright.width();
            scan.height = picture.upright.height();
            scan.tooLarge = true;
            return scan;
        }
    }
    QImage image = readUprightPicture(bytes);
    if (image.isNull())
        return std::nullopt;
    PictureScan scan;
    scan.width = image.width();
    scan.height = image.height();
    scan.found = findQr(image);
    scan.image = withLongSideAtMost(image, kOcrLongSide);
    // Taken from the rounded width actually produced. The code is searched in the full picture, so
    // its box has to be multiplied by this to lie on scan.image.
    scan.ocrScale = double(scan.image.width()) / scan.width;
    return scan;
}

StampProblem tooLargeProblem(int width, int height)
{
    return {QStringLiteral("Picture too large"),
            QStringLiteral("This picture is too large to check (%1 × %2 pixels). Choose a picture of at most %3 "
                           "megapixels, such as a scan of an A4 or Letter page at up to 1200 dpi.")
                .arg(width)
                .arg(height)
                .arg(kMaxPicturePixels / 1'000'000)};
}

} // namespace qelt
