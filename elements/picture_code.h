#pragma once

#include <QByteArray>
#include <QString>

namespace qelt {

// The text of the QR code in a picture file (PNG or JPEG, the orientation tag applied),
// read as UTF-8 and found as stamps are (findQr). FormatError "This picture cannot be
// read." for bytes that are no picture, "No QR code found in this picture." when none is
// found. Pure work for a worker thread.
QString qrTextInPicture(const QByteArray &fileBytes);

} // namespace qelt
