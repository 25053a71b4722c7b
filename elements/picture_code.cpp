/*
 * Gets the QR text from a picture file in two steps, decoding an upright image and then searching
 * it, each with its own FormatError.
 */
#include "elements/picture_code.h"

#include "core/errors.h"
#include "core/verify/qr_finder.h"

namespace qelt {

QString qrTextInPicture(const QByteArray &fileBytes)
{
    const QImage picture = readUprightPicture(fileBytes);
    if (picture.isNull())
        throw FormatError(QStringLiteral("This picture cannot be read."));
    const std::optional<FoundQr> found = findQr(picture);
    if (!found)
        throw FormatError(QStringLiteral("No QR code found in this picture."));
    return found->text;
}

} // namespace qelt
