// The real clipboard service: a secret is marked for clipboard managers to skip and
// taken off the clipboard after its time, unless something else was copied since.

#include "host/services/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "support/wait_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace qelt {
namespace {

using namespace std::chrono_literals;

TEST(SystemClipboard, SecretDataCarriesTheManagersMark)
{
    const std::unique_ptr<QMimeData> data(SystemClipboard::secretData(QStringLiteral("ten words")));
    EXPECT_EQ(data->text(), "ten words");
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), "secret");
}

TEST(SystemClipboard, ASecretIsClearedAfterItsTimeUnlessReplaced)
{
    SystemClipboard clipboard;
    clipboard.setSecretText(QStringLiteral("first secret"), 100ms);
    EXPECT_EQ(clipboard.text(), "first secret");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
              "secret");
    EXPECT_TRUE(qelt::testing::waitUntil([&] { return !clipboard.text() || clipboard.text()->isEmpty(); }, 5000));

    // Something the user copied since stays.
    clipboard.setSecretText(QStringLiteral("second secret"), 100ms);
    clipboard.setText(QStringLiteral("an address"));
    QTest::qWait(300);
    EXPECT_EQ(clipboard.text(), "an address");
}

} // namespace
} // namespace qelt
