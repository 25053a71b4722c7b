#pragma once

// The fixture the window tests share: an in-memory keychain, a fake clipboard, and the
// demo wallet's window opened on a node.

#include "app_window.h"

#include "devnet/genesis.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "wallet/wallet_controller.h"

#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <memory>

namespace qelt::testing {

// The demo network's funded account, whose phrase is published with the devnet.
inline const devnet::DemoAccount &demoAccount()
{
    static const devnet::DemoAccount account = devnet::demoAccounts().constFirst();
    return account;
}

class WalletWindowTest : public ::testing::Test {
protected:
    // The fixture's store and clipboard, or `storage` in place of its store.
    PlatformServices services(SecureStore *storage = nullptr)
    {
        PlatformServices s;
        s.secureStore = storage ? storage : &store;
        s.clipboard = &clipboard;
        s.screenPrivacy = &screenPrivacy;
        return s;
    }

    // The demo wallet's window on `endpoint`, with home shown and, unless told otherwise,
    // its first refresh done. A failed wait fails the test.
    std::unique_ptr<AppWindow> openDemo(const QString &endpoint, QSize size = QSize(460, 900),
                                        bool waitLoaded = true)
    {
        store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
        auto w = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), endpoint},
                                             size);
        EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
        if (waitLoaded)
            EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().loaded(); }, 20000));
        return w;
    }

    // Properties of visible items; a missing item fails the test.
    static QVariant property(AppWindow &w, const QString &name, const char *property)
    {
        QQuickItem *item = w.waitFor(name, 3000);
        return item ? item->property(property) : QVariant();
    }
    // A bottom sheet of the window by its objectName, shown or not; null when there is none.
    static QObject *sheet(AppWindow &w, const char *name)
    {
        return w.view().contentItem()->findChild<QObject *>(QString::fromLatin1(name));
    }
    // Waits until the sheet has fully risen: open, at rest on the bottom edge.
    static bool waitOpened(AppWindow &w, const char *name)
    {
        return w.waitUntil([&] {
            QObject *s = sheet(w, name);
            if (!s || !s->property("opened").toBool())
                return false;
            const qreal bottom = s->property("y").toReal() + s->property("height").toReal();
            return std::abs(bottom - w.view().height()) < 1.0;
        });
    }
    // Waits until the sheet has gone, its exit included.
    static bool waitClosed(AppWindow &w, const char *name)
    {
        return w.waitUntil([&] {
            QObject *s = sheet(w, name);
            return s && !s->property("visible").toBool();
        });
    }
    // Scrolls the flickable around `item` so that the item shows.
    static void reveal(AppWindow &w, QQuickItem *item)
    {
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            QQuickItem *content = p->property("contentItem").value<QQuickItem *>();
            const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal maxY = std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", std::clamp<qreal>(y - 120, 0, maxY));
            break;
        }
        w.settle();
    }
    static QString text(AppWindow &w, const QString &name) { return property(w, name, "text").toString(); }
    static QString rowValue(AppWindow &w, const QString &name) { return property(w, name, "value").toString(); }
    static bool enabled(AppWindow &w, const QString &name) { return property(w, name, "enabled").toBool(); }

    MemorySecureStore store;
    FakeClipboard clipboard;
    FakeScreenPrivacy screenPrivacy;
};

} // namespace qelt::testing
