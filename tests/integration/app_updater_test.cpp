/*
 * Tests the updater against a version register served over loopback HTTP. A Fixture joins a
 * server, whose handler the test supplies, to an updater pointed at it; the test then starts a
 * check, lets it end and reads the state, the error text and the number of requests. Handlers that
 * capture a local by reference let a test change the answer between two checks. The six-hour pause
 * follows the fixture's own clock, which a test moves by hand, while the timeouts run in real
 * time.
 */
#include "platform/testing/fake_services.h"
#include "support/loopback_server.h"
#include "support/wait_task.h"
#include "wallet/app_updater.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace qelt;
using namespace qelt::testing;

namespace {

// 64 hex digits, the length of a sha256; the bad case below cuts off the last one.
const QByteArray kHash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A register with a single Windows entry. The texts are pasted in without JSON escaping, so they
// must hold no quotes or backslashes. The version name stays 1.4.0 whatever the code.
QByteArray windowsEntry(int code, const QByteArray &zip = "qelt.zip", const QByteArray &hash = kHash)
{
    return R"({"windows":{"versionCode":)" + QByteArray::number(code) + R"(,"versionName":"1.4.0","zip":")"
           + zip + R"(","sha256":")" + hash + R"(","notes":"New stamp layout"}})";
}

// An updater of build 9 against a register the test serves, on a clock the test sets.
struct Fixture {
    // The register's address comes from the running server, so `server` is declared before
    // `updater`. The clock captures `this`, so a Fixture must stay where it was built.
    explicit Fixture(HttpHandler handler) : server(std::move(handler))
    {
        updater.setRegisterUrl(QUrl(server.url() + "/downloads/qelt-wallet-versions.json"));
        updater.setInstalled(QStringLiteral("1.3.0"), 9);
        updater.setClock([this] { return now; });
        updater.setTimeout(std::chrono::milliseconds(1500));
    }
    LoopbackServer server;
    AppUpdater updater;
    QDateTime now = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
};

} // namespace

TEST(AppUpdater, SameBuildIsUpToDateNewerIsRequired)
{
    // The entry's name 1.4.0 is above the installed 1.3.0, yet the updater is up to date: the
    // build number decides, and both are 9.
    QByteArray body = windowsEntry(9);
    Fixture f([&](const HttpRequest &) { return HttpResponse::json(200, body); });
    waitTask(f.updater.check(true));
    EXPECT_EQ(f.updater.state(), UpdateState::upToDate);
    EXPECT_FALSE(f.updater.updateRequired());
    EXPECT_EQ(f.updater.installedLabel(), "1.3.0 (build 9)");
    // Each request carries the time, so that no cache answers.
    ASSERT_EQ(f.server.requests().size(), 1);
    EXPECT_EQ(f.server.requests()[0].path(), "/downloads/qelt-wallet-versions.json");
    EXPECT_EQ(f.server.requests()[0].query().queryItemValue("t"), QString::number(f.now.toMSecsSinceEpoch()));

    // The handler holds `body` by reference, so the next request gets build 10.
    body = windowsEntry(10);
    waitTask(f.updater.check(true));
    EXPECT_EQ(f.updater.state(), UpdateState::available);
    EXPECT_TRUE(f.updater.updateRequired());
    ASSERT_TRUE(f.updater.latest());
    EXPECT_EQ(f.updater.latest()->label(), "1.4.0 (build 10)");
    // The bare file name resolves beside the register.
    EXPECT_EQ(f.updater.latest()->url->toString(), f.server.url() + "/downloads/qelt.zip");

    // The download opens the resolved address in the browser.
    FakeUrlLauncher launcher;
    f.updater.setUrlLauncher(&launcher);
    EXPECT_TRUE(f.updater.openDownload());
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].toString(), f.server.url() + "/downloads/qelt.zip");
}

TEST(AppUpdater, ManualFailuresAreShownAutomaticOnesStaySilent)
{
    struct Case {
        const char *name;
        HttpResponse response;
        const char *error;
    };
    // The first two are readable registers that offer build 10 with one bad field. "[1,2]" is
    // valid JSON but no object, and gets the same message as text that is no JSON at all.
    const Case cases[] = {
        {"bad sha256", HttpResponse::json(200, windowsEntry(10, "q.zip", kHash.left(63))), "version register: bad sha256"},
        {"ftp package", HttpResponse::json(200, windowsEntry(10, "ftp://127.0.0.1/q.zip")), "version register: bad zip url"},
        {"HTTP status", HttpResponse::json(503, "{}"), "update check: HTTP 503"},
        {"not an object", HttpResponse::json(200, "[1,2]"), "version register: not a JSON object"},
        {"not JSON", HttpResponse::text(200, "<html>"), "version register: not a JSON object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new updater for each case, so that no state or error carries over from the one before.
        Fixture f([&](const HttpRequest &) { return c.response; });
        waitTask(f.updater.check(false));
        // An automatic check that fails leaves the updater idle with no error, as if it had not
        // run; the same answer to a manual check is reported.
        EXPECT_EQ(f.updater.state(), UpdateState::idle);
        EXPECT_FALSE(f.updater.error());
        waitTask(f.updater.check(true));
        EXPECT_EQ(f.updater.state(), UpdateState::failed);
        EXPECT_EQ(f.updater.errorText(), c.error);
        EXPECT_FALSE(f.updater.checking());
    }
}

TEST(AppUpdater, SilentServerTimesOutAndAnEntryOnceFoundStaysRequired)
{
    bool answer = true;
    Fixture f([&](const HttpRequest &) {
        return answer ? HttpResponse::json(200, windowsEntry(10)) : HttpResponse::silence();
    });
    waitTask(f.updater.check(false));
    ASSERT_TRUE(f.updater.updateRequired());
    answer = false;
    waitTask(f.updater.check(true));
    // The state tells how the last check ended, while updateRequired() follows the last entry
    // read, so the two can differ.
    EXPECT_EQ(f.updater.state(), UpdateState::failed);
    EXPECT_FALSE(f.updater.errorText().isEmpty());
    // The last entry read still requires the update.
    EXPECT_TRUE(f.updater.updateRequired());
}

TEST(AppUpdater, AutomaticChecksWaitSixHoursManualOnesAlwaysRun)
{
    Fixture f([](const HttpRequest &) { return HttpResponse::json(200, windowsEntry(9)); });
    waitTask(f.updater.maybeCheck());
    EXPECT_EQ(f.server.requests().size(), 1);
    // One second short of six hours, so no request goes out.
    f.now = f.now.addSecs(6 * 3600 - 1);
    waitTask(f.updater.maybeCheck());
    EXPECT_EQ(f.server.requests().size(), 1);
    waitTask(f.updater.check(true));
    EXPECT_EQ(f.server.requests().size(), 2);
    // Six hours after the manual check and 11 h 59 min 59 s after the first automatic one, so a
    // check is due by either count.
    f.now = f.now.addSecs(6 * 3600);
    waitTask(f.updater.maybeCheck());
    EXPECT_EQ(f.server.requests().size(), 3);
}

TEST(AppUpdater, DevelopmentBuildNeverAsksAndOverlappingChecksRunOnce)
{
    Fixture f([](const HttpRequest &) { return HttpResponse::json(200, windowsEntry(10)); });
    // Build 0 marks a development build: even a manual check sends nothing, and the label is
    // empty.
    f.updater.setInstalled(QStringLiteral("dev"), 0);
    waitTask(f.updater.check(true));
    EXPECT_EQ(f.updater.state(), UpdateState::idle);
    EXPECT_TRUE(f.server.requests().isEmpty());
    EXPECT_EQ(f.updater.installedLabel(), "");

    f.updater.setInstalled(QStringLiteral("1.3.0"), 9);
    // The task is kept without waiting, so that the first check is still under way when the second
    // is asked for.
    auto first = f.updater.check(true);
    EXPECT_TRUE(f.updater.checking());
    waitTask(f.updater.check(true)); // returns at once while the first runs
    waitTask(std::move(first));
    EXPECT_EQ(f.server.requests().size(), 1);
    EXPECT_EQ(f.updater.state(), UpdateState::available);
}

TEST(AppUpdater, TricklingServerMeetsTheDeadlineOfTheWholeCheck)
{
    // One byte every 300 ms never trips a 1.5 s transfer timeout; the deadline of the
    // whole check still ends it.
    Fixture f([](const HttpRequest &) {
        // The body is over 100 bytes long, so at 300 ms a byte it would take more than 30 s, far
        // beyond the fixture's 1.5 s.
        HttpResponse r = HttpResponse::json(200, windowsEntry(10));
        r.trickleMs = 300;
        return r;
    });
    waitTask(f.updater.check(true));
    EXPECT_EQ(f.updater.state(), UpdateState::failed);
    EXPECT_EQ(f.updater.errorText(), "The update check timed out.");
    // The tile's line has one full stop after the error, not two.
    EXPECT_EQ(f.updater.failureLine(), "Update check failed: The update check timed out. Tap to retry.");
    // Build 10 was on its way but never read in full, so it requires nothing.
    EXPECT_FALSE(f.updater.updateRequired());
}

TEST(AppUpdater, ActivationAtStartDoesNotCheckOnlyResumesAfterTheFirstCheck)
{
    Fixture f([](const HttpRequest &) { return HttpResponse::json(200, windowsEntry(9)); });
    // The window's first activation comes before the timed first check: no request.
    f.updater.applicationResumed();
    EXPECT_FALSE(f.updater.checking());
    // Neither this call nor applicationResumed() gives a task to wait for, so the test polls the
    // state instead.
    f.updater.startFirstCheck();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.updater.state() == UpdateState::upToDate; }, 5000));
    EXPECT_EQ(f.server.requests().size(), 1);
    // A return to the foreground after 6 hours checks again.
    f.now = f.now.addSecs(6 * 3600);
    f.updater.applicationResumed();
    // The server counts a request before the updater has read the reply, so the wait also asks
    // that the check has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.server.requests().size() == 2 && !f.updater.checking(); }, 5000));
}
