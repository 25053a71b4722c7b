#pragma once

#include <QImage>

namespace qelt {

// Blurs the picture in place with a Gaussian of the given standard deviation (in
// pixels of the picture), approximated by three box blurs in each direction. Works on
// premultiplied ARGB32 and on Alpha8 pictures; other formats are converted first.
void gaussianBlur(QImage &image, qreal sigma);

// Standard deviation of the Gaussian behind a shadow's blur radius, as design tools
// (and Skia) define it.
inline qreal blurRadiusToSigma(qreal radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }

} // namespace qelt
