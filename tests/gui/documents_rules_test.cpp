// The documents screens' rules: titles, file names, dates, the status panel, the info
// rows, the page format, the signing card; and the list model of signed pages.

#include "screens/documents/documents_tab_model.h"
#include "screens/documents/signed_texts.h"

#include "support/table_text.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using testing::s;

const QString kIssuer = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");

// The salt is fixed, so a record's hash depends only on the arguments. The height, paper and
// original size are left at their defaults, which makes each record start as a pending one.
SignedPage record(const QString &docType, const QString &name, qint64 page, qint64 pages,
                  const QString &text = QStringLiteral("First line\nSecond line"))
{
    return SignedPage(DocPage(QStringLiteral("00112233445566778899aabbccddeeff"), docType, page, pages, kIssuer, name,
                              text));
}

// Each case gives the stored type, name and page numbers with the title and the file name's stem
// expected from them. The title keeps the name as typed, while the stem is reduced to a slug,
// falling back from name to type to "document".
TEST(DocumentsRules, TitleAndFileNameFollowTheNameOrTheType)
{
    const struct {
        const char *docType;
        const char *name;
        qint64 page, pages;
        const char *title;
        const char *base;
    } cases[] = {
        {"job-letter", "Offer letter 2026", 1, 2, "Offer letter 2026", "offer-letter-2026"},
        {"invoice", "", 3, 4, "Invoice, page 3 of 4", "invoice"},
        // A name without letters or digits gives no slug: the type's is used.
        {"receipt", "+++", 1, 1, "+++", "receipt"},
        {"payslip-2", "", 2, 5, "Payslip 2, page 2 of 5", "payslip-2"},
        // A stored type that is no slug never puts a folder into the file name.
        {"../../etc", "", 1, 1, "../../etc, page 1 of 1", "etc"},
        {"///", "", 1, 1, "///, page 1 of 1", "document"},
    };
    for (const auto &c : cases) {
        const SignedPage r = record(QLatin1String(c.docType), QLatin1String(c.name), c.page, c.pages);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(s(signedTitle(r)), c.title);
        // The stem is followed by the page numbers and the first 8 characters of the hash: the
        // first case gives "offer-letter-2026-p1of2-", those 8 characters and ".pdf". The hash
        // part keeps pages with equal names apart.
        const QString expected = QStringLiteral("%1-p%2of%3-%4.pdf")
                                     .arg(QLatin1String(c.base))
                                     .arg(c.page)
                                     .arg(c.pages)
                                     .arg(r.hash().left(8));
        EXPECT_EQ(s(signedFileName(r)), s(expected));
        EXPECT_FALSE(signedFileName(r).contains(QLatin1Char('/')));
    }
}

TEST(DocumentsRules, DatesAreLocalCalendarDatesWithTwoDigitMonthAndDay)
{
    EXPECT_EQ(s(signedDate(std::nullopt)), "");
    EXPECT_EQ(s(signedDate(QDateTime())), "");
    // Half past midnight local time is still the day before in UTC for zones well east of it, so
    // formatting the UTC date would give 2026-03-04 there.
    const QDateTime localMorning(QDate(2026, 3, 5), QTime(0, 30), Qt::LocalTime);
    EXPECT_EQ(s(signedDate(localMorning.toUTC())), "2026-03-05") << "the UTC time is shown on its local day";
    // The opposite case: a minute before midnight is already the next day in UTC for zones west of
    // it.
    const QDateTime localNight(QDate(2025, 12, 31), QTime(23, 59), Qt::LocalTime);
    EXPECT_EQ(s(signedDate(localNight.toUTC())), "2025-12-31");
}

// The order matters where several states hold at once. An unconfirmed record reads as pending
// whatever the network says, and a page both withdrawn and expired shows the withdrawal with its
// reason.
TEST(DocumentsRules, StatusFollowsConfirmationThenWithdrawalThenExpiry)
{
    auto info = [](bool revoked, bool expired) {
        AttestationInfo i;
        i.found = true;
        i.revoked = revoked;
        i.revokeReason = revoked ? QStringLiteral("Issued in error") : QString();
        i.expired = expired;
        return std::optional<AttestationInfo>(i);
    };
    // A height of 0 stands for unconfirmed and 7 for any confirmed block. With 7 and no answer
    // from the network, the page counts as signed on the strength of its own record.
    const struct {
        qint64 height;
        std::optional<AttestationInfo> info;
        SignedStatus status;
    } cases[] = {
        {0, std::nullopt, {"Not confirmed yet", "warning", "hourglass"}},
        {0, info(true, true), {"Not confirmed yet", "warning", "hourglass"}},
        {7, std::nullopt, {"Signed on norvale", "success", "verified"}},
        {7, info(false, false), {"Signed on norvale", "success", "verified"}},
        {7, info(true, false), {"Withdrawn: Issued in error", "error", "blocked"}},
        {7, info(true, true), {"Withdrawn: Issued in error", "error", "blocked"}},
        {7, info(false, true), {"Expired", "warning", "expired"}},
    };
    for (const auto &c : cases) {
        SignedPage r = record(QStringLiteral("invoice"), QString(), 1, 1);
        r.height = c.height;
        const SignedStatus got = signedStatus(r, c.info);
        EXPECT_EQ(s(got.text), s(c.status.text));
        EXPECT_EQ(s(got.tone), s(c.status.tone)) << s(c.status.text);
        EXPECT_EQ(s(got.icon), s(c.status.icon)) << s(c.status.text);
    }
}

// The rows as "label=value" texts.
QStringList rowTexts(const SignedPage &r)
{
    QStringList out;
    for (const QVariant &row : signedRows(r)) {
        const QVariantMap m = row.toMap();
        out.append(m[QStringLiteral("label")].toString() + QLatin1Char('=') + m[QStringLiteral("value")].toString());
    }
    return out;
}

// The same page is checked first as pending and then as confirmed. The block, signer and subject
// rows appear only when there is something to show, while "Valid until" is there in both cases and
// reads "None" without an expiry.
TEST(DocumentsRules, RowsOfAPendingAndOfAConfirmedPage)
{
    SignedPage pending = record(QStringLiteral("certificate"), QStringLiteral("Course"), 2, 3);
    pending.paper = QStringLiteral("a4");
    pending.qrPlacement = QrPlacement::topRight;
    const QString hash = pending.hash();
    EXPECT_EQ(rowTexts(pending), (QStringList{"Document=Certificate", "Page=2 of 3", "Valid until=None",
                                              "Prints as=A4 page", "QR stamp=Top right",
                                              "Fingerprint=" + hash.left(16) + QStringLiteral("…")}));
    // The fingerprint has to stay the last row for this lookup. Its visible value is cut to 16
    // characters, so the full hash travels in a separate entry for copying.
    const QVariantMap fingerprint = signedRows(pending).constLast().toMap();
    EXPECT_EQ(fingerprint[QStringLiteral("copy")].toString(), hash) << "copying gives the whole hash";
    EXPECT_TRUE(fingerprint[QStringLiteral("mono")].toBool());

    SignedPage confirmed = pending;
    confirmed.height = 42;
    // Noon local time, stored as UTC, comes back as the same calendar day in whatever zone the
    // test runs.
    confirmed.time = QDateTime(QDate(2026, 1, 9), QTime(12, 0), Qt::LocalTime).toUTC();
    confirmed.issuerName = QStringLiteral("Norvale Demo Registry");
    confirmed.subject = QStringLiteral("did:norvale:") + kIssuer;
    confirmed.expiresAt = QDateTime(QDate(2027, 2, 1), QTime(12, 0), Qt::LocalTime).toUTC();
    // The paper is still "a4" here, so the change from "A4 page" to "Your PDF page" comes from the
    // original's size alone.
    confirmed.originalWidth = 500;
    confirmed.originalHeight = 700;
    const QStringList rows = rowTexts(confirmed);
    // Only the first seven rows are compared; the stamp and fingerprint rows were covered by the
    // pending page.
    EXPECT_EQ(rows.mid(0, 7), (QStringList{"Document=Certificate", "Page=2 of 3", "Block=42, 2026-01-09",
                                           "Signed as=Norvale Demo Registry", "About=did:norvale:" + kIssuer,
                                           "Valid until=2027-02-01", "Prints as=Your PDF page"}));

    SignedPage noTime = confirmed;
    // Without a time the row holds the block number alone, with no comma left over.
    noTime.time.reset();
    EXPECT_TRUE(rowTexts(noTime).contains("Block=42"));
}

// The print size follows the original when both its sides are known and the file is there, and the
// record's paper otherwise. The second argument says that the original is missing.
TEST(DocumentsRules, PaperNamesAndPrintFormat)
{
    EXPECT_EQ(s(paperName("letter")), "Letter");
    EXPECT_EQ(s(paperName("a4")), "A4");
    EXPECT_EQ(s(paperName("legal")), "legal") << "an unknown code is shown as it is";

    SignedPage r = record(QStringLiteral("invoice"), QString(), 1, 1);
    // No paper has been set yet, so this is the default, Letter.
    EXPECT_EQ(signedPageFormat(r, false), QSizeF(612, 792));
    r.paper = QStringLiteral("a4");
    // A4 is 210 by 297 mm, which is 595.28 by 841.89 points; the tolerance covers the rounding.
    EXPECT_NEAR(signedPageFormat(r, false).width(), 595.28, 0.01);
    r.originalWidth = 500;
    r.originalHeight = 700;
    EXPECT_EQ(signedPageFormat(r, false), QSizeF(500, 700));
    EXPECT_NEAR(signedPageFormat(r, true).height(), 841.89, 0.01) << "a missing original prints on the paper";
    r.originalHeight.reset();
    EXPECT_NEAR(signedPageFormat(r, false).height(), 841.89, 0.01) << "one size alone is no original";
}

// A disabled module blocks even a verified account, so that reason comes before any about the
// account's level. An empty text means that signing is allowed.
TEST(DocumentsRules, SigningIsBlockedByTheModuleThenByTheLevel)
{
    AttestParams on;
    on.enabled = true;
    on.attestFee = 2000;
    AttestParams off = on;
    off.enabled = false;
    EXPECT_EQ(s(signBlockedText(off, IdentityLevel::verified)), "Document signing is turned off on this network.");
    EXPECT_EQ(s(signBlockedText(on, IdentityLevel::verified)), "");
    // Both lower levels get the same advice and differ only in the level's name.
    for (const auto &[level, name] : {std::pair{IdentityLevel::registered, "Registered"},
                                      std::pair{IdentityLevel::unregistered, "Unregistered"}}) {
        EXPECT_EQ(s(signBlockedText(on, level)),
                  std::string("Only Verified accounts can sign documents, so a reader knows who signed. Your account "
                              "is ") +
                      name +
                      ": register on the Digital ID screen, then give the network admin your verification code "
                      "with your ID card.");
    }

    auto factTexts = [](const AttestParams &p) {
        QStringList out;
        for (const QVariant &f : signFacts(p))
            out.append(f.toMap()[QStringLiteral("label")].toString() + QLatin1Char('=') +
                       f.toMap()[QStringLiteral("value")].toString());
        return out;
    };
    // The fee of 2000 is shown as 2 Qelt, and the total adds the network fee: 2 + 0.25 = 2.25.
    EXPECT_EQ(factTexts(on), (QStringList{"Signing fee per page=2 Qelt", "Network fee=0.25 Qelt",
                                          "Total per page=2.25 Qelt"}));
    AttestParams free = on;
    // A signing fee of zero drops its row instead of showing "0 Qelt", and the total is then the
    // network fee alone.
    free.attestFee = 0;
    EXPECT_EQ(factTexts(free), (QStringList{"Network fee=0.25 Qelt", "Total per page=0.25 Qelt"}));
}

// When the list holds the same pages as before, a change is reported as changed data, so the view
// can keep its rows. A different set of pages resets the model.
TEST(DocumentsRules, TheListUpdatesRowsInPlaceAndResetsForOtherPages)
{
    SignedPagesModel model;
    // The tester watches the model's signals and structure during every change below and aborts
    // the run if they break Qt's model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SignedPage named = record(QStringLiteral("invoice"), QStringLiteral("March invoice"), 1, 2);
    SignedPage plain = record(QStringLiteral("receipt"), QString(), 1, 1, QStringLiteral("Paid in full"));
    model.setPages({named, plain});
    ASSERT_EQ(model.count(), 2);
    // Looks a role up by name, as the QML delegates do, so the test also covers the names in
    // roleNames().
    auto role = [&](int row, const char *name) {
        const int r = model.roleNames().key(name);
        return model.data(model.index(row), r);
    };
    EXPECT_EQ(role(0, "title").toString(), "March invoice");
    EXPECT_EQ(role(0, "typeLine").toString(), "Invoice, page 1 of 2");
    EXPECT_EQ(role(0, "firstLine").toString(), "First line");
    EXPECT_EQ(role(1, "typeLine").toString(), "") << "no second line without a name";
    EXPECT_EQ(role(1, "statusText").toString(), "Not confirmed yet");
    EXPECT_FALSE(role(1, "confirmed").toBool());

    // The spies are attached after the first setPages, so that its own reset is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // A new height leaves the page and its hash as they were. The model therefore sees the same
    // two pages and reports one data change, which turns the tile from pending to "Block 12".
    plain.height = 12;
    model.setPages({named, plain});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(role(1, "statusText").toString(), "Block 12");
    EXPECT_TRUE(role(1, "confirmed").toBool());

    // One page fewer is a different list, so this update goes through a reset.
    model.setPages({plain});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.count(), 1);
}

} // namespace
} // namespace qelt
