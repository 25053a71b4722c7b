/*
 * Blurs a picture in place by running three box blurs over it, each first along the rows and then
 * down the columns. The standard deviation is turned into three odd box widths, and one routine
 * slides each box along a row or a column, told apart by the stride. The two scratch vectors are
 * shared by the passes, so their memory is reused from line to line.
 */
#include "elements/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qelt {

namespace {

// Widths of three successive box blurs whose result approximates a Gaussian of sigma.
std::array<int, 3> boxWidths(qreal sigma)
{
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // An odd width gives a box with a centre sample, so the blur does not shift the picture.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // The number of boxes that get the smaller width. With sigma 2, ideal is 4.12, lower 3, upper
    // 5 and m 2, so the widths are 3, 3 and 5.
    const qreal m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) /
                               (-4.0 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One box blur of radius r along a line of `count` samples of `channels` bytes each,
// `stride` bytes apart. Samples outside the line count as transparent (zero).
void boxLine(uchar *line, int count, int stride, int channels, int r, std::vector<int> &sums,
             std::vector<uchar> &copy)
{
    // The samples are copied because the line is overwritten while the window still has to
    // subtract old values.
    copy.resize(size_t(count) * size_t(channels));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            copy[size_t(i * channels + c)] = line[i * stride + c];
    const int width = 2 * r + 1;
    sums.assign(size_t(channels), 0);
    // Holds the first r samples; the loop below adds sample r at i = 0, which completes the first
    // window.
    for (int i = 0; i < std::min(r, count); ++i)
        for (int c = 0; c < channels; ++c)
            sums[size_t(c)] += copy[size_t(i * channels + c)];
    for (int i = 0; i < count; ++i) {
        const int add = i + r;
        const int drop = i - r - 1;
        for (int c = 0; c < channels; ++c) {
            if (add < count)
                sums[size_t(c)] += copy[size_t(add * channels + c)];
            if (drop >= 0)
                sums[size_t(c)] -= copy[size_t(drop * channels + c)];
            // Adding half the width rounds to nearest. With r = 1, the samples 9, 0, 0 become 3,
            // 3, 0.
            line[i * stride + c] = uchar((sums[size_t(c)] + width / 2) / width);
        }
    }
}

} // namespace

void gaussianBlur(QImage &image, qreal sigma)
{
    if (image.isNull() || sigma <= 0)
        return;
    // Premultiplied colour lets the channels be averaged separately without transparent pixels
    // bleeding in their colour. The caller's image keeps the converted format.
    if (image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_Alpha8)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int channels = image.format() == QImage::Format_Alpha8 ? 1 : 4;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> sums;
    std::vector<uchar> copy;
    for (const int box : boxWidths(sigma)) {
        const int r = (box - 1) / 2;
        // A box of width 1 would leave the picture as it is.
        if (r <= 0)
            continue;
        for (int y = 0; y < h; ++y)
            boxLine(image.scanLine(y), w, channels, channels, r, sums, copy);
        uchar *bits = image.bits();
        // Rows may be padded, so the step down a column is the row's byte length, not w *
        // channels.
        const int bpl = int(image.bytesPerLine());
        for (int x = 0; x < w; ++x)
            boxLine(bits + x * channels, h, bpl, channels, r, sums, copy);
    }
}

} // namespace qelt
