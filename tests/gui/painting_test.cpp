// The flag's painting and the blur, read back pixel by pixel.

#include "elements/blur.h"
#include "elements/card_painting.h"
#include "elements/flag_painting.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace qelt {
namespace {

QImage paintedFlag(QSize size, qreal radius)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintFlagMark(painter, QSizeF(size), radius);
    return image;
}

TEST(FlagMark, FieldBandAndRoundedCorners)
{
    // A mark of size 100 is 100 × 60 with corner radius 22.
    const QImage flag = paintedFlag(QSize(100, 60), 22);
    const QColor dark = QColor::fromRgb(kFlagDark);
    const QColor field = QColor::fromRgb(kFlagField);
    // The dark band runs through the centre from the top-left to the bottom-right...
    for (const QPoint p : {QPoint(50, 30), QPoint(25, 15), QPoint(75, 45)})
        EXPECT_EQ(flag.pixelColor(p), dark) << p.x() << "," << p.y();
    // ...with the red field above and below it...
    EXPECT_EQ(flag.pixelColor(80, 8), field);
    EXPECT_EQ(flag.pixelColor(20, 52), field);
    // ...white stripes along its edges (the band is 25.2 thick across, its dark middle
    // 0.7 of that; at x = 50 the stripes lie near y = 17.5 and y = 42.5)...
    EXPECT_GT(flag.pixelColor(50, 17).green(), 230);
    EXPECT_GT(flag.pixelColor(50, 42).green(), 230);
    // ...and nothing in the rounded-off corners.
    for (const QPoint p : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 58), QPoint(98, 58)})
        EXPECT_EQ(qAlpha(flag.pixel(p)), 0) << p.x() << "," << p.y();
    // A point just inside the straight edge is painted.
    EXPECT_EQ(qAlpha(flag.pixel(50, 0)), 255);
}

TEST(FlagBand, OverrunsEveryEdgeAndKeepsItsProportions)
{
    // A thick band from the left-middle to the right-middle of a wide area: white
    // strips of 0.15 of the thickness on either side of the dark centre.
    QImage image(QSize(200, 100), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintFlagBand(painter, QSizeF(200, 100), {0, 0.5}, {1, 0.5}, 0.4, 1.0);
    }
    // Thickness 40 around y = 50: white 30..36, dark 36..64, white 64..70.
    for (const int x : {0, 100, 199}) {
        EXPECT_EQ(qAlpha(image.pixel(x, 28)), 0) << x;
        EXPECT_EQ(image.pixelColor(x, 32), QColor(Qt::white)) << x;
        EXPECT_EQ(image.pixelColor(x, 50), QColor::fromRgb(kFlagDark)) << x;
        EXPECT_EQ(image.pixelColor(x, 67), QColor(Qt::white)) << x;
        EXPECT_EQ(qAlpha(image.pixel(x, 72)), 0) << x;
    }
}

TEST(BalanceCard, TheBandBeginsWhereTheCardSaysItDoes)
{
    // The card's face painted without gradient or highlight colours that could pass for
    // white: left of the band's start it is the face, just right of it the white stripe.
    for (const QSize size : {QSize(320, 214), QSize(480, 214)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paintBalanceCard(painter, QSizeF(size), 30, {Qt::black, Qt::black, Qt::black});
        }
        for (const int y : {40, 60, 90}) {
            const qreal start = balanceCardBandStart(QSizeF(size), y);
            ASSERT_GT(start, 0);
            ASSERT_LT(start, size.width());
            EXPECT_LT(image.pixelColor(int(start) - 3, y).green(), 80) << size.width() << " at " << y;
            EXPECT_GT(image.pixelColor(int(start) + 3, y).green(), 200) << size.width() << " at " << y;
        }
        // Lower down the band lies further right.
        EXPECT_GT(balanceCardBandStart(QSizeF(size), 90), balanceCardBandStart(QSizeF(size), 40));
    }
}

TEST(Blur, SpreadsAnEdgeSymmetricallyAndKeepsTheTotal)
{
    // A vertical stripe; the middle row shows the horizontal spread.
    QImage image(QSize(101, 101), QImage::Format_Alpha8);
    image.fill(0);
    for (int y = 0; y < 101; ++y) {
        for (int x = 45; x <= 55; ++x)
            image.scanLine(y)[x] = 255;
    }
    auto rowSum = [&] {
        long sum = 0;
        for (int x = 0; x < 101; ++x)
            sum += image.constScanLine(50)[x];
        return sum;
    };
    const long before = rowSum();
    gaussianBlur(image, 4);
    const long after = rowSum();
    const uchar *line = image.constScanLine(50);
    EXPECT_LT(line[50], 255);
    EXPECT_GT(line[40], 0);
    EXPECT_NEAR(line[40], line[60], 1);
    EXPECT_EQ(line[10], 0);
    EXPECT_NEAR(double(after), double(before), before * 0.03);
}

} // namespace
} // namespace qelt
