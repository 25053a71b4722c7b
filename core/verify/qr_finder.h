#pragma once

// Finding and decoding the QR code in a picture (ZXing-C++). Pure work on plain values,
// for a general background worker.

#include "core/verify/verify.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace qelt {

// The long sides at which a picture whose long side is `longSide` is searched, largest
// first: the picture itself up to 3400 pixels, then 2400, 1700 and 1200 (none above it).
QList<int> qrCandidateSides(int longSide);

// The first code found at the candidate sizes (averaging downscale), with its box in
// pixels of `picture`; none when no size gives one.
std::optional<FoundQr> findQr(const QImage &picture);

// One decode at one size: locally adaptive binarisation, then global histogram, with the
// reader trying harder. `scale` maps the box back to the picture passed to findQr.
std::optional<FoundQr> decodeQr(const QImage &picture, double scale);

// findQr on BGRA pixels (4 bytes a pixel, rows top to bottom, no padding).
std::optional<FoundQr> findQrBgra(const QByteArray &bgra, int width, int height);

// A picture file searched for its code.
struct PictureScan {
    int width = 0;
    int height = 0;
    std::optional<FoundQr> found;
};

// Decodes PNG or JPEG bytes, turns the picture upright as its orientation tag says, and
// searches it; none when the bytes are neither picture. The box is in pixels of the
// upright picture at its own size.
std::optional<PictureScan> scanPicture(const QByteArray &bytes);

// A picture read for the search: upright, and when its long side exceeds 3400 pixels
// decoded straight at 2400 (the largest size it is searched at), which keeps big photos
// within the image reader's memory limit. `size` is the picture's own upright size.
struct UprightPicture {
    QImage image;
    QSize size;
};
UprightPicture readPictureForSearch(const QByteArray &bytes);

// The picture of PNG or JPEG bytes, upright (big ones at 2400 pixels); a null image for
// anything else.
QImage readUprightPicture(const QByteArray &bytes);

} // namespace qelt
