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

// The largest picture that is checked: a 1200 dpi scan of an A4 page (9921 × 14031
// pixels) and a little more. Qt's allocation limit for pictures is raised to what this
// many pixels need at four bytes each.
inline constexpr qint64 kMaxPicturePixels = 150'000'000;
// The long side at which a picture's words are read (larger pictures are reduced to it by
// averaging): a 12-megapixel photo is read at its own size.
inline constexpr int kOcrLongSide = 4200;

// A copy reduced to width × height by averaging every source pixel into the one it falls
// in (a box filter). Works on 8-bit grey and on 32-bit pictures without widening them.
QImage averagedDown(const QImage &picture, int width, int height);
// The picture reduced by averaging so that its long side is at most `longSide`; the
// picture itself when it is not larger.
QImage withLongSideAtMost(const QImage &picture, int longSide);

// A picture file searched for its code.
struct PictureScan {
    int width = 0;  // of the upright picture at its own size
    int height = 0;
    bool tooLarge = false; // more than kMaxPicturePixels: not decoded, not searched
    std::optional<FoundQr> found;
    // The upright picture with its long side at most kOcrLongSide, for reading its words;
    // ocrScale = its width ÷ width.
    QImage image;
    double ocrScale = 1;
};

// Decodes PNG or JPEG bytes, turns the picture upright as its orientation tag says, and
// searches it; none when the bytes are neither picture. The box is in pixels of the
// upright picture at its own size.
std::optional<PictureScan> scanPicture(const QByteArray &bytes);

// The picture of PNG or JPEG bytes, upright, at its own size; a null image for anything
// else and for pictures over kMaxPicturePixels.
QImage readUprightPicture(const QByteArray &bytes);

// "This picture is too large to check …" with its size.
StampProblem tooLargeProblem(int width, int height);

} // namespace qelt
