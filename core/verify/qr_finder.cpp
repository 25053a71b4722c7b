/*
 * Finds a QR code by decoding the picture at several sizes, from the largest down, until one gives
 * a result. findQr chooses the sizes and decodeQr does a single attempt, dividing the box by the
 * scale so that it is in pixels of the picture findQr was given. For picture files,
 * readPictureForSearch decodes upright and may shrink on the way, so scanPicture stretches the box
 * a second time to the file's own size.
 */
#include "core/verify/qr_finder.h"

#include <QBuffer>
#include <QImageReader>

#include <ZXing/ReadBarcode.h>

// ZXing's Error.h defines a macro of this name; here it is the wallet's error type.
#undef FormatError

#include <algorithm>
#include <cmath>

namespace qelt {

namespace {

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

} // namespace

// For example 3000 gives 3000, 2400, 1700, 1200; 4000 gives 2400, 1700, 1200; 800 gives only 800.
// A side of 0 or less gives an empty list, so nothing is searched.
QList<int> qrCandidateSides(int longSide)
{
    QList<int> sides;
    if (longSide <= 0)
        return sides;
    if (longSide <= kLargestUnscaled)
        sides.append(longSide);
    // The contains test matters when the picture's own side is one of the fixed ones: 1700 gives
    // 1700, 1200 and is not searched twice.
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
    // These three formats share one memory layout and are used without a conversion. The view
    // below only points into `pixels`, which must therefore outlive both reads.
    const QImage pixels = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            || picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
    // Little-endian 32-bit pixels lie in memory as B, G, R, A.
    const ZXing::ImageView view(pixels.constBits(), pixels.width(), pixels.height(), ZXing::ImageFormat::BGRX,
                                int(pixels.bytesPerLine()));
    std::optional<ZXing::Result> result = read(view, ZXing::Binarizer::LocalAverage);
    if (!result)
        result = read(view, ZXing::Binarizer::GlobalHistogram);
    if (!result)
        return std::nullopt;

    // The text is made from the raw payload bytes as UTF-8, not from the reader's own guess at a
    // character set.
    FoundQr found;
    const ZXing::ByteArray &raw = result->bytes();
    found.text = QString::fromUtf8(reinterpret_cast<const char *>(raw.data()), qsizetype(raw.size()));
    const ZXing::Position &points = result->position();
    // Corners that are all 0 count as no position: the text is returned and the box keeps its
    // defaults.
    const bool anyPoint = std::any_of(points.begin(), points.end(), [](const ZXing::PointI &p) { return p.x || p.y; });
    if (!anyPoint || scale <= 0)
        return found;
    // The upright box around all the corners, so a rotated code is covered too.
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
    // The margin is 12% of the code's height, on all four sides: top 100 and bottom 200 become 88
    // and 212. It is not clamped, so the box can reach past the picture's edges, even below 0.
    const double pad = 0.12 * (maxY - minY);
    found.top = minY - pad;
    found.bottom = maxY + pad;
    found.left = minX - pad;
    found.right = maxX + pad;
    return found;
}

std::optional<FoundQr> findQr(const QImage &picture)
{
    // A null picture gives 0 and thus no candidate sides, so the division by m below is never
    // reached.
    const int m = picture.isNull() ? 0 : std::max(picture.width(), picture.height());
    for (int side : qrCandidateSides(m)) {
        const double scale = double(side) / m;
        std::optional<FoundQr> found;
        if (side == m) {
            found = decodeQr(picture, 1.0);
        } else {
            // A 4000 × 3000 picture at side 2400 has scale 0.6 and becomes 2400 × 1800. The
            // minimum of 1 keeps a very thin picture from rounding to an empty one.
            const int width = std::max(1, int(std::lround(scale * picture.width())));
            const int height = std::max(1, int(std::lround(scale * picture.height())));
            found = decodeQr(picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), scale);
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<FoundQr> findQrBgra(const QByteArray &bgra, int width, int height)
{
    // Computed in 64 bits, as 30000 × 30000 × 4 would overflow an int.
    if (width <= 0 || height <= 0 || bgra.size() < qint64(width) * height * 4)
        return std::nullopt;
    // QImage wraps the caller's bytes without copying them; the view is used only until this
    // function returns.
    const QImage view(reinterpret_cast<const uchar *>(bgra.constData()), width, height, width * 4,
                      QImage::Format_ARGB32);
    return findQr(view);
}

UprightPicture readPictureForSearch(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg")
        return {};
    reader.setAutoTransform(true);
    // The stored size; a quarter turn swaps it upright.
    const QSize stored = reader.size();
    // Each quarter-turn value, mirrored or not, contains the Rotate90 bit, so this test covers 270
    // degrees as well.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const int longSide = std::max(stored.width(), stored.height());
    const bool shrink = stored.isValid() && longSide > kLargestUnscaled;
    if (shrink) {
        // The scaled size is given in stored orientation, because the reader scales before it
        // turns. A stored 6000 × 4000 has factor 0.4 and is read at 2400 × 1600; with a quarter
        // turn the image is 1600 × 2400 and `size` is 4000 × 6000.
        const double factor = double(kScaledSides[0]) / longSide;
        reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * factor))),
                                   std::max(1, int(std::lround(stored.height() * factor)))));
    }
    UprightPicture picture;
    picture.image = reader.read();
    if (picture.image.isNull())
        return {};
    picture.size = shrink ? (turned ? stored.transposed() : stored) : picture.image.size();
    return picture;
}

QImage readUprightPicture(const QByteArray &bytes)
{
    return readPictureForSearch(bytes).image;
}

// None means the bytes could not be read as a picture; a readable picture without a code gives its
// size and an empty `found`.
std::optional<PictureScan> scanPicture(const QByteArray &bytes)
{
    const UprightPicture picture = readPictureForSearch(bytes);
    if (picture.image.isNull())
        return std::nullopt;
    std::optional<FoundQr> found = findQr(picture.image);
    // Each axis has its own factor since the two sides were rounded separately. Read at 2400 for
    // an original 6000, fx is 2.5 and a left edge of 100 becomes 250.
    if (found && picture.image.size() != picture.size) {
        const double fx = double(picture.size.width()) / picture.image.width();
        const double fy = double(picture.size.height()) / picture.image.height();
        found->left *= fx;
        found->right *= fx;
        found->top *= fy;
        found->bottom *= fy;
    }
    return PictureScan{picture.size.width(), picture.size.height(), found};
}

} // namespace qelt
