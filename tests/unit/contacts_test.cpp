// Contacts: what may be kept, the export file both ways, the look-alike rule and the marks
// that history gives (recent recipients, unknown senders of tiny payments).
#include "core/contacts.h"

#include "core/errors.h"
#include "devnet/genesis.h"

#include <gtest/gtest.h>

namespace qelt {
namespace {

const QString kAlice = devnet::demoAccounts().at(0).address;
const QString kBob = devnet::demoAccounts().at(1).address;

// `address` with one character of its middle changed, its checksum made valid again is
// not needed: the look-alike rule compares the text a user reads.
QString middleChanged(const QString &address)
{
    QString other = address;
    const int mid = int(address.size()) / 2;
    other[mid] = other[mid] == QLatin1Char('q') ? QLatin1Char('p') : QLatin1Char('q');
    return other;
}

TxRecord record(TxDirection direction, const QString &counterparty, qint64 amount, const QString &denom = "qelm")
{
    TxRecord r;
    r.direction = direction;
    r.counterparty = counterparty;
    r.amount = BigInt(amount);
    r.denom = denom;
    return r;
}

TEST(Contacts, WhatMayBeKept)
{
    const QList<Contact> kept{{QStringLiteral("Alice"), kAlice, QString()}};
    const struct {
        Contact contact;
        const char *error;
    } cases[] = {
        {{QStringLiteral("Bob"), kBob, QStringLiteral("deposit 42")}, ""},
        {{QStringLiteral("  Bob  "), QStringLiteral("  ") + kBob.toUpper() + QStringLiteral(" "), QString()}, ""},
        {{QString(40, QLatin1Char('b')), kBob, QString()}, ""},
        {{QStringLiteral("   "), kBob, QString()}, "Enter a name."},
        {{QString(41, QLatin1Char('b')), kBob, QString()}, "A name has at most 40 characters."},
        {{QStringLiteral("Bob"), QStringLiteral("cosmos1nope"), QString()}, "Not a valid Qelt address (cosmos1…)"},
        {{QStringLiteral("Bob"), kBob, QString(257, QLatin1Char('m'))}, "A memo has at most 256 characters."},
        {{QStringLiteral("Alice again"), kAlice, QString()}, "This address is kept already, as \"Alice\"."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(contactError(c.contact, kept), QString::fromUtf8(c.error)) << c.contact.name.toStdString();
    EXPECT_EQ(contactError({QStringLiteral("Me"), kBob, QString()}, {}, kBob), "This is your own address.");
    EXPECT_EQ(normalizedContact({QStringLiteral(" Bob "), kBob.toUpper(), QStringLiteral(" m ")}),
              (Contact{QStringLiteral("Bob"), kBob, QStringLiteral("m")}));
}

TEST(Contacts, ExportAndImportRoundTrip)
{
    const QList<Contact> contacts{{QStringLiteral("Alice"), kAlice, QString()},
                                  {QStringLiteral("Exchange — Ünï"), kBob, QStringLiteral("memo 77")}};
    const QByteArray file = contactsToJson(contacts);
    EXPECT_EQ(contactsFromJson(file), contacts);
    // What is kept already is left out; repeats in the file count once.
    EXPECT_EQ(contactsFromJson(file, {contacts.at(0)}), QList<Contact>{contacts.at(1)});

    const struct {
        const char *file;
        const char *error;
    } bad[] = {
        {"not json", "This file is not a list of Qelt Wallet contacts."},
        {"[1, 2]", "This file is not a list of Qelt Wallet contacts."},
        {R"({"contacts": {}})", "This file is not a list of Qelt Wallet contacts."},
        {R"({"version": 2, "contacts": []})", "This contacts file is of a newer version of Qelt Wallet."},
        {R"({"contacts": [{"name": "X", "address": "cosmos1bad"}]})",
         "The contact \"X\" cannot be imported: Not a valid Qelt address (cosmos1…)"},
    };
    for (const auto &b : bad) {
        try {
            contactsFromJson(QByteArray(b.file));
            ADD_FAILURE() << b.file;
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(b.error)) << b.file;
        }
    }
}

TEST(Contacts, LookAlikesShareTheEndsButNotTheMiddle)
{
    const QList<Contact> contacts{{QStringLiteral("Alice"), kAlice, QString()}};
    const QString poisoned = middleChanged(kAlice);
    ASSERT_NE(poisoned, kAlice);
    const auto similar = lookAlikeOf(poisoned, contacts, {});
    ASSERT_TRUE(similar);
    EXPECT_EQ(lookAlikeWarning(*similar), "This address looks like Alice but is a different address.");
    // The very address, or one that differs in its first or last six, is no look-alike.
    EXPECT_FALSE(lookAlikeOf(kAlice, contacts, {}));
    EXPECT_FALSE(lookAlikeOf(kBob, contacts, {}));
    QString headChanged = kAlice;
    headChanged[9] = headChanged[9] == QLatin1Char('q') ? QLatin1Char('p') : QLatin1Char('q');
    EXPECT_FALSE(lookAlikeOf(headChanged, contacts, {}));
    // A past recipient is named by its short address.
    const auto past = lookAlikeOf(middleChanged(kBob), {}, {kBob});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->name, QString());
    EXPECT_TRUE(lookAlikeWarning(*past).startsWith(QStringLiteral("This address looks like cosmos1")));
}

TEST(Contacts, HistoryGivesRecentRecipientsAndTinySenders)
{
    const QString carol = devnet::demoAccounts().at(2).address;
    const QString dave = devnet::demoAccounts().at(3).address;
    QList<TxRecord> history{
        record(TxDirection::sent, kBob, 5000),
        record(TxDirection::received, carol, 1),      // a tiny payment, never paid back
        record(TxDirection::sent, kAlice, 100),
        record(TxDirection::sent, kBob, 7000),
        record(TxDirection::received, kAlice, 10),    // tiny, but Alice was paid
        record(TxDirection::received, dave, 999),     // tiny…
        record(TxDirection::received, dave, 1000),    // …but Dave also sent a whole Qelt
    };
    EXPECT_EQ(recentRecipients(history), (QStringList{kBob, kAlice}));
    EXPECT_EQ(recentRecipients(history, 1), QStringList{kBob});
    EXPECT_EQ(tinySenders(history), QStringList{carol});
}

} // namespace
} // namespace qelt
