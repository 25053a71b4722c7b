// The receive screen and its QR code: what it draws reads back with ZXing to exactly the
// text it was given, and the real window shows and copies the wallet's address.

#include "wallet_window_test.h"

#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "pdf/pdf_fixtures.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "elements/qr_code_item.h"
#include "support/devnet_fixture.h"
#include "wallet/wallet_controller.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickItemGrabResult>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

// The item painted on a transparent picture of its size.
QImage paintItem(QrCodeItem &item)
{
    // The picture takes the item's size in whole pixels, so a point in item coordinates is also a
    // pixel position in the picture, with no scaling between them.
    QImage picture(item.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The item paints straight into the picture with no window or scene behind it, so its size and
    // text must be set before this call.
    item.paint(&painter);
    return picture;
}

// Reads one pixel, with the coordinates cut down to whole numbers, so the point must lie inside
// the picture. A pixel left transparent has grey 0 and counts as dark here, so the checks for
// light places also require that the background was painted.
bool darkAt(const QImage &picture, QPointF point)
{
    return qGray(picture.pixel(int(point.x()), int(point.y()))) < 80;
}

TEST(QrCode, DrawnCodesReadBackToTheirText)
{
    const QString address = devnet::demoAccounts().constFirst().address;
    QString longText;
    // The counter makes the repeated pieces differ. Ten pieces of 34 characters and sixteen of 35
    // come to exactly 900, which is 978 bytes in UTF-8 because ü, ß and the dot take two each.
    // That tests a large code with text beyond ASCII, still under the limit of level M.
    for (int i = 0; longText.size() < 900; ++i)
        longText += QStringLiteral("%1 Grüße from the norvale devnet · ").arg(i);
    struct Case {
        QString text;
        int side;
    };
    const Case cases[] = {
        {address, 300},
        {QStringLiteral("x"), 120},
        {longText, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        QrCodeItem item;
        item.setSize(QSizeF(c.side, c.side));
        item.setText(c.text);
        ASSERT_GT(item.modules(), 0);
        const QImage picture = paintItem(item);
        EXPECT_EQ(decodeQr(picture), c.text);

        // Finder patterns are squares, filled to their corners; data modules are dots,
        // dark in the middle and light in the corners of their cell.
        const QRectF symbol = item.symbolRect();
        // The symbol's rectangle excludes the quiet zone, so its width divided by the module count
        // is the side of one cell.
        const qreal cell = symbol.width() / item.modules();
        EXPECT_GE(symbol.left(), QrCodeItem::quietZone * cell - 1) << "the quiet zone is kept";
        // Maps a cell and a fraction within it to a point of the picture; the column goes with x
        // and the row with y. For example, at(0, 0, 0.1, 0.1) lies a tenth of a cell inside the
        // symbol's top-left corner.
        const auto at = [&](int row, int column, qreal dx, qreal dy) {
            return symbol.topLeft() + QPointF((column + dx) * cell, (row + dy) * cell);
        };
        EXPECT_TRUE(darkAt(picture, at(0, 0, 0.1, 0.1)));
        EXPECT_TRUE(darkAt(picture, at(item.modules() - 1, 0, 0.1, 0.9)));
        // Cell (1, 1) belongs to the light ring between the finder pattern's dark frame and its
        // dark centre.
        EXPECT_FALSE(darkAt(picture, at(1, 1, 0.5, 0.5)));
        EXPECT_FALSE(darkAt(picture, at(-1, -1, 0.5, 0.5))) << "the quiet zone is light";
        int dots = 0;
        // A finder pattern with its separator takes 8 cells, so starting at 8 and stopping 8 short
        // of the end keeps clear of them. In the smallest code, of 21 modules, rows and columns 8
        // to 12 remain.
        for (int row = 8; row < item.modules() - 8 && dots < 5; ++row) {
            for (int column = 8; column < item.modules() - 8 && dots < 5; ++column) {
                if (!item.isDark(row, column))
                    continue;
                EXPECT_TRUE(darkAt(picture, at(row, column, 0.5, 0.5)));
                // A round dot as wide as the cell reaches 0.5 of a cell from the centre, while
                // this point is about 0.65 away, so it stays light unless the module is drawn as a
                // square.
                EXPECT_FALSE(darkAt(picture, at(row, column, 0.04, 0.04)));
                ++dots;
            }
        }
        // Without this the loop could find no dark module and pass with nothing checked.
        EXPECT_GT(dots, 0);
    }
}

TEST(QrCode, NothingToEncodeDrawsTheBackgroundOnly)
{
    // Level M holds at most 2331 bytes.
    for (const QString &text : {QString(), QString(2400, QLatin1Char('a'))}) {
        QrCodeItem item;
        item.setSize(QSizeF(200, 200));
        item.setText(text);
        EXPECT_EQ(item.modules(), 0);
        const QImage picture = paintItem(item);
        EXPECT_EQ(picture.pixel(100, 100), qRgb(255, 255, 255));
        EXPECT_EQ(decodeQr(picture), QString());
    }
    // A new text that fits draws again.
    QrCodeItem item;
    item.setText(QString(2400, QLatin1Char('a')));
    item.setText(QStringLiteral("cosmos1"));
    // 21 modules a side is the smallest QR code, enough for these seven characters. The rejected
    // text before it must leave nothing behind that blocks the new one.
    EXPECT_EQ(item.modules(), 21);
}

class ReceiveGuiTest : public WalletWindowTest {
protected:
    // The demo wallet's window, on the receive screen.
    std::unique_ptr<AppWindow> openReceive(const QString &endpoint)
    {
        // Waiting for loaded data would not suit the test with a stopped node, so the home
        // screen's presence is what counts as ready.
        auto w = openDemo(endpoint, QSize(460, 900), /*waitLoaded=*/false);
        if (!w->find(QStringLiteral("home")))
            return nullptr;
        w->app().navigation().push(QStringLiteral("ReceiveScreen"), {});
        if (!w->waitFor(QStringLiteral("receiveScreen")))
            return nullptr;
        return w;
    }

    // What the item shows in the window.
    QImage grab(AppWindow &w, QQuickItem *item)
    {
        // The grab is asynchronous: the image is there only after the ready signal, so the result
        // is held here and events run until it comes. If it does not come in time, the image
        // returned is null.
        const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
        if (!result)
            return {};
        bool ready = false;
        QObject::connect(result.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
        w.waitUntil([&] { return ready; }, 5000);
        return result->image();
    }

    TestDevnet devnet;
};

TEST_F(ReceiveGuiTest, ShowsTheAddressAsCodeAndTextAndCopiesIt)
{
    const QString address = devnet::demoAccounts().constFirst().address;
    auto w = openReceive(devnet.url());
    ASSERT_TRUE(w);
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Receive Qelt");
    EXPECT_EQ(text(*w, QStringLiteral("receiveAddress")), address);
    // The chain id comes from the node and its line is absent until then, so the test waits for
    // the item before reading its text.
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("receiveChainId")) != nullptr; }, 20000));
    EXPECT_EQ(text(*w, QStringLiteral("receiveChainId")), QStringLiteral("· ") + devnet.chainId());
    EXPECT_EQ(text(*w, QStringLiteral("receiveNote")), "Only send Qelt on this network to this address.");

    QQuickItem *qr = w->waitFor(QStringLiteral("receiveQr"));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->width(), qr->height());
    const QImage shown = grab(*w, qr);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(decodeQr(shown), address);

    w->click(QStringLiteral("copyAddressButton"));
    EXPECT_EQ(clipboard.text().value_or(QString()), address);
    EXPECT_TRUE(w->app().toasts().shown());
    EXPECT_EQ(text(*w, QStringLiteral("toastText")), "Address copied");
    w->screenshot(QStringLiteral("receive"));
}

TEST_F(ReceiveGuiTest, WithoutTheNetworkTheChainIdLineIsLeftOut)
{
    // Nothing listens on the stopped devnet's port: the chain id is never read.
    const QString url = devnet.url();
    devnet.node().stop();
    auto w = openReceive(url);
    ASSERT_TRUE(w);
    const QString address = devnet::demoAccounts().constFirst().address;
    EXPECT_EQ(text(*w, QStringLiteral("receiveAddress")), address);
    EXPECT_EQ(w->find(QStringLiteral("receiveChainId")), nullptr);
    EXPECT_EQ(decodeQr(grab(*w, w->find(QStringLiteral("receiveQr")))), address);
    w->screenshot(QStringLiteral("receive-offline"));
}

} // namespace
} // namespace qelt::testing
