/*
 * Runs the version register's decoding against small hand-written JSON entries, without any
 * network. A helper flattens a decoded entry, or the message of its format error, into one string,
 * so a table row can state the whole outcome as text. The tests then go one level up, to choosing
 * a platform's object from the register and to the web address the register is fetched from. The
 * register address below is shared by them because bare package names are resolved against it.
 */
#include "core/errors.h"
#include "core/updater.h"
#include "support/table_text.h"

#include <gtest/gtest.h>

using namespace qelt;
using namespace qelt::testing;

namespace {

const QUrl kRegister(QStringLiteral("https://hub.test/downloads/qelt-wallet-versions.json"));
// 64 hex digits, the text form of a 32-byte SHA-256. It is in lower case because the decoder
// lower-cases what it reads, and the expected lines are compared exactly.
const char *kHash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The decoded entry in one line, or the failure's text.
std::string decode(const char *entryJson, const QString &key = QStringLiteral("zip"))
{
    try {
        const RegisterEntry e = RegisterEntry::fromJson(Json::parse(entryJson), kRegister, key);
        return s(QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(e.label(), e.url ? e.url->toString() : QStringLiteral("<none>"), e.sha256)
                     .arg(e.size)
                     .arg(e.notes)
                     .arg(e.versionCode));
    } catch (const FormatError &e) {
        // Only the register's own format errors become text. Another exception type leaves the
        // helper and fails the test.
        return "error: " + s(e.message());
    }
}

// The prefix must be an object that is still open: the hash is added as its last field and the
// brace closes it. A prefix that ends in its own brace would give broken JSON.
std::string withHash(const std::string &prefix, const char *hash = kHash)
{
    return prefix + ",\"sha256\":\"" + hash + "\"}";
}

} // namespace

TEST(RegisterEntry, DecodesAndChecksInOrder)
{
    struct Case {
        std::string json;
        std::string expected;
    };
    const std::string h = kHash;
    // The rows follow the order of the checks: versionCode, then a zip that is a non-empty string,
    // then its address, then the hash. A version code must be a number of at least 1 after
    // cutting, so 10.9 gives 10, while the text "10" is refused. The hash must be exactly 64 hex
    // digits; the rows try 63 digits, a leading g and no hash at all.
    const Case cases[] = {
        {withHash(R"({"versionCode":10,"versionName":"1.4.0","zip":"https://hub.test/d/q.zip","size":1234,"notes":"Faster")"),
         "1.4.0 (build 10)|https://hub.test/d/q.zip|" + h + "|1234|Faster|10"},
        // A bare file name sits beside the register.
        {withHash(R"({"versionCode":10,"zip":"qelt-1.4.0.zip")"),
         " (build 10)|https://hub.test/downloads/qelt-1.4.0.zip|" + h + "|0||10"},
        // Fractions are cut; upper-case hashes are lower-cased.
        {withHash(R"({"versionCode":10.9,"zip":"q.zip")", "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"),
         " (build 10)|https://hub.test/downloads/q.zip|" + h + "|0||10"},
        {withHash(R"({"versionCode":0,"zip":"q.zip")"), "error: version register: bad versionCode"},
        {withHash(R"({"versionCode":"10","zip":"q.zip")"), "error: version register: bad versionCode"},
        {withHash(R"({"versionCode":-3,"zip":"q.zip")"), "error: version register: bad versionCode"},
        {withHash(R"({"zip":"q.zip")"), "error: version register: bad versionCode"},
        {withHash(R"({"versionCode":10)"), "error: version register: no zip"},
        {withHash(R"({"versionCode":10,"zip":"")"), "error: version register: no zip"},
        {withHash(R"({"versionCode":10,"zip":7)"), "error: version register: no zip"},
        {withHash(R"({"versionCode":10,"zip":"ftp://hub.test/q.zip")"), "error: version register: bad zip url"},
        // A package the browser would fetch in the clear from another host is refused.
        {withHash(R"({"versionCode":10,"zip":"http://mirror.test/q.zip")"), "error: version register: bad zip url"},
        {withHash(R"({"versionCode":10,"zip":"javascript:void")"), "error: version register: bad zip url"},
        {withHash(R"({"versionCode":10,"zip":"file:///etc/passwd")"), "error: version register: bad zip url"},
        {withHash(R"({"versionCode":10,"zip":"q.zip")", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde"),
         "error: version register: bad sha256"},
        {withHash(R"({"versionCode":10,"zip":"q.zip")", "g123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"),
         "error: version register: bad sha256"},
        {R"({"versionCode":10,"zip":"q.zip"})", "error: version register: bad sha256"},
        // The first failing rule is the one reported.
        {R"({"versionCode":0,"zip":"ftp://x/q.zip"})", "error: version register: bad versionCode"},
        {R"({"versionCode":10,"zip":"ftp://x/q.zip","sha256":"x"})", "error: version register: bad zip url"},
        // Optional fields of the wrong type read as absent.
        {withHash(R"({"versionCode":10,"zip":"q.zip","size":"big","notes":5,"versionName":null)"),
         " (build 10)|https://hub.test/downloads/q.zip|" + h + "|0||10"},
    };
    // An expectation rather than an assertion, so one wrong row does not hide the rows after it;
    // the JSON in the message tells which row it was.
    for (const Case &c : cases)
        EXPECT_EQ(decode(c.json.c_str()), c.expected) << c.json;
}

TEST(RegisterEntry, PlatformWithoutPackageKeyHasNoUrlNorHash)
{
    // An empty package key switches off the zip and hash rules, so an entry without either still
    // decodes. The version code is read as usual.
    EXPECT_EQ(decode(R"({"versionCode":3,"versionName":"web"})", QString()), "web (build 3)|<none>||0||3");
    EXPECT_EQ(packageKeyFor(QStringLiteral("windows")), "zip");
    EXPECT_EQ(packageKeyFor(QStringLiteral("android")), "apk");
    EXPECT_EQ(packageKeyFor(QStringLiteral("web")), "");
}

TEST(RegisterEntry, RegisterPicksThePlatformObject)
{
    // The hash lands in the inner windows object, whose brace withHash closes; the extra brace
    // closes the register. The android entry has code 99, so picking the wrong platform would show
    // as 99 instead of 10.
    const Json reg = Json::parse(withHash(R"({"android":{"versionCode":99},"windows":{"versionCode":10,"zip":"q.zip")") + "}");
    const auto entry = registerEntry(reg, QStringLiteral("windows"), kRegister);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->versionCode, 10);
    // A platform that is missing, or whose value is not an object, gives an empty result. A
    // register that is not an object at all is an error and throws.
    EXPECT_FALSE(registerEntry(Json::parse(R"({"android":{}})"), QStringLiteral("windows"), kRegister));
    EXPECT_FALSE(registerEntry(Json::parse(R"({"windows":[1]})"), QStringLiteral("windows"), kRegister));
    EXPECT_THROW(registerEntry(Json::parse("[1]"), QStringLiteral("windows"), kRegister), FormatError);
}

TEST(RegisterEntry, RegisterUrlsKeepTheirParametersAndGainATime)
{
    // The address already has a query, so the time must be joined with & and x=1 must survive. The
    // time is passed in, which keeps the expected text fixed.
    EXPECT_EQ(withCacheBuster(QUrl(QStringLiteral("https://h.test/v.json?x=1")), 1700000000123).toString(),
              "https://h.test/v.json?x=1&t=1700000000123");
    EXPECT_EQ(defaultRegisterUrl().path(), "/downloads/qelt-wallet-versions.json");
    EXPECT_EQ(defaultRegisterUrl().scheme(), "https");
}
