#include "screens/verifier/picture_code.h"

#include "core/errors.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <ZXing/ReadBarcode.h>

// ZXing's Error.h defines a macro of this name; here it is the wallet's error type.
#undef FormatError

namespace qelt {

namespace {

// Pictures are searched at most this many pixels on their longer side; a phone's photo
// of a screen holds the code well at that size.
constexpr int kMaxSide = 2000;

} // namespace

QString qrTextInPicture(const QByteArray &fileBytes)
{
    QByteArray bytes = fileBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > kMaxSide)
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        throw FormatError(QStringLiteral("This picture cannot be read."));

    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        throw FormatError(QStringLiteral("No QR code found in this picture."));
    const ZXing::ByteArray &raw = result.bytes();
    return QString::fromUtf8(reinterpret_cast<const char *>(raw.data()), qsizetype(raw.size()));
}

} // namespace qelt
