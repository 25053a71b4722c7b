// How transaction records are presented: style, subtitle, amount and detail rows.

#include "core/amounts.h"
#include "core/bigint.h"
#include "elements/tx_presentation.h"
#include "wallet/record_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace qelt {

// GoogleTest finds this printer by argument-dependent lookup, which does not look into an unnamed
// namespace, so it has to stay outside the one below. With it, a failed comparison of row lists
// shows label, value, font and copy value in readable form.
void PrintTo(const TxDetailRow &row, std::ostream *out)
{
    *out << "{" << row.label.toStdString() << ", " << row.value.toStdString() << ", "
         << (row.mono ? "mono" : "body") << ", " << row.copyValue.toStdString() << "}";
}

namespace {

// The two shortened forms in these tests are cut from this address. Subtitles keep its first nine
// and last four characters, as in kShortPeer, while detail rows keep fourteen and eight.
const QString kPeer = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");
const QString kShortPeer = QStringLiteral("cosmos1qy…v7xu");
// A fixed local time that the subtitle cases count back from and that is also passed to
// txSubtitle, so the expected ages do not depend on the clock of the machine.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0, 0));

// Builds the common starting record: a native amount, a fee, a block height and a counterparty.
// What is not set here, such as the timestamp, memo and contract fields, keeps the defaults of
// TxRecord, and the shorter row lists in DetailRows rely on that.
TxRecord record(TxDirection direction, const QString &action = QString(), qint64 code = 0)
{
    TxRecord r;
    r.txhash = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F901122334455667788990AABBCCDDEEFF0");
    r.height = 42;
    r.direction = direction;
    r.action = action;
    // Zero means success. The tests use 5, -1 and 11 as failures, so the sign of the code must not
    // matter.
    r.code = code;
    // Amounts count the smallest unit. With the three decimals of the native coin this reads
    // 1,234.567.
    r.amount = 1'234'567;
    r.fee = 250;
    r.counterparty = kPeer;
    return r;
}

TEST(TxPresentationTest, StyleOfEveryDirectionAndAction)
{
    // The first three fields go into the record and the other four are the style expected back.
    struct Case {
        TxDirection direction;
        QString action;
        qint64 code;
        QString tone;
        QString icon;
        QString sign;
        QString title;
    };
    const QString muted = QStringLiteral("muted"), accent = QStringLiteral("accent"),
                  success = QStringLiteral("success"), warning = QStringLiteral("warning");
    // A sign appears for sent and received alone; with direction other, the action picks icon and
    // title and the sign stays empty. Delegate is titled with its bare action name and an empty
    // action becomes "Transaction", both with the warning tone and the bolt.
    const Case cases[] = {
        {TxDirection::sent, "", 0, accent, "northEast", "-", "Sent"},
        {TxDirection::received, "", 0, success, "southWest", "+", "Received"},
        {TxDirection::self, "", 0, "white", "swapArrows", "", "Sent to self"},
        {TxDirection::other, "CreateClass", 0, accent, "collections", "", "Created collection"},
        {TxDirection::other, "MintNFT", 0, accent, "addPhoto", "", "Minted NFT"},
        {TxDirection::other, "SendNFT", 0, accent, "northEast", "", "Sent NFT"},
        {TxDirection::other, "ReceiveNFT", 0, success, "southWest", "", "Received NFT"},
        {TxDirection::other, "BurnNFT", 0, muted, "flame", "", "Burned NFT"},
        {TxDirection::other, "CreateToken", 0, accent, "coins", "", "Created token"},
        {TxDirection::other, "MintTokens", 0, accent, "addCircle", "", "Minted tokens"},
        {TxDirection::other, "BurnTokens", 0, muted, "flame", "", "Burned tokens"},
        {TxDirection::other, "Delegate", 0, warning, "bolt", "", "Delegate"},
        {TxDirection::other, "", 0, warning, "bolt", "", "Transaction"},
        // A failure outranks direction and action, whatever its code.
        {TxDirection::sent, "", 5, muted, "close", "", "Failed"},
        {TxDirection::received, "", -1, muted, "close", "", "Failed"},
        {TxDirection::other, "MintNFT", 11, muted, "close", "", "Failed"},
    };
    for (const Case &c : cases) {
        // All rows share the same expectations below, so the trace is what tells which row failed.
        SCOPED_TRACE((c.action + QStringLiteral(" code ") + QString::number(c.code)).toStdString());
        const TxStyle s = txStyle(record(c.direction, c.action, c.code));
        EXPECT_EQ(s.tone, c.tone) << s.tone.toStdString();
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(s.sign, c.sign);
        EXPECT_EQ(s.title, c.title);
    }
}

TEST(TxPresentationTest, Subtitle)
{
    // An empty timestamp stands for a transaction whose time is not known; its subtitle then has
    // no age part.
    struct Case {
        TxDirection direction;
        QString action;
        QString counterparty;
        QString nftLabel;
        std::optional<QDateTime> timestamp;
        QString expected;
    };
    const QString other = QStringLiteral("escrow");
    // The Delegate row has neither a transfer direction nor an NFT label, so it falls back to the
    // block height although a counterparty is set. The ages cover three forms: 90 seconds give one
    // whole minute, 10 seconds are "just now", and 8 days before 10 March turn into the date 2
    // March.
    const Case cases[] = {
        {TxDirection::sent, "", kPeer, "", std::nullopt, "To " + kShortPeer},
        {TxDirection::received, "", kPeer, "", std::nullopt, "From " + kShortPeer},
        // Only "cosmos" addresses are shortened.
        {TxDirection::sent, "", other, "", std::nullopt, "To escrow"},
        {TxDirection::received, "", "norvale1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu", "", std::nullopt,
         "From norvale1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu"},
        {TxDirection::self, "", kPeer, "", std::nullopt, "Your own address"},
        {TxDirection::other, "Delegate", kPeer, "", std::nullopt, "Block 42"},
        {TxDirection::other, "MintNFT", "", "Art #1", std::nullopt, "Art #1"},
        {TxDirection::other, "ReceiveNFT", kPeer, "Art #1", std::nullopt, "Art #1 from " + kShortPeer},
        {TxDirection::other, "SendNFT", kPeer, "Art #1", std::nullopt, "Art #1 to " + kShortPeer},
        {TxDirection::other, "BurnNFT", other, "Art #1", std::nullopt, "Art #1 to escrow"},
        // The age follows a middle dot when the time is known.
        {TxDirection::sent, "", kPeer, "", kNow.addSecs(-90), "To " + kShortPeer + " · 1m ago"},
        {TxDirection::other, "MintNFT", "", "Art #1", kNow.addSecs(-10), "Art #1 · just now"},
        {TxDirection::self, "", kPeer, "", kNow.addDays(-8), "Your own address · 2 Mar 2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        TxRecord r = record(c.direction, c.action);
        // Overwrites the peer set by record(), also with an empty string, which is how the MintNFT
        // rows get a label with no party after it.
        r.counterparty = c.counterparty;
        r.nftLabel = c.nftLabel;
        r.timestamp = c.timestamp;
        EXPECT_EQ(txSubtitle(r, kNow), c.expected);
    }
}

// Calls of the escrow contract say what happened to which escrow, with the funds and the
// other party; any other contract call names the contract.
TEST(TxPresentationTest, ContractCalls)
{
    // Taken from the configuration because the address decides the wording: the same action on
    // another contract is titled "Contract call".
    const QString escrow = ChainConfig::escrowContract();
    // An escrowId of -1 means that the number is not known. The outcome is filled when the call
    // settled the escrow and is empty when it merely recorded a vote.
    struct Case {
        TxDirection direction;
        QString contract;
        QString call;
        qint64 escrowId;
        QString outcome;
        QString counterparty;
        QString title;
        QString sign;
        QString icon;
        QString subtitle;
    };
    // The outcome makes the difference between two approve_release rows: with "released" the title
    // is "Escrow #12 released" with a plus sign, without it "Escrow #12: release approved" and no
    // sign. When the number is -1 the title drops it, giving "Escrow opened". A counterparty equal
    // to the escrow contract is written out in words instead of as an address.
    const Case cases[] = {
        {TxDirection::sent, escrow, "create", 12, "", kPeer, "Escrow #12 opened", "-", "lock", "To " + kShortPeer},
        {TxDirection::received, escrow, "approve_release", 12, "released", kPeer, "Escrow #12 released", "+",
         "checkCircle", "From " + kShortPeer},
        {TxDirection::received, escrow, "approve_cancel", 3, "cancelled", escrow, "Escrow #3 cancelled", "+", "undo",
         "From the escrow contract"},
        {TxDirection::other, escrow, "approve_release", 12, "", escrow, "Escrow #12: release approved", "", "check",
         "The escrow contract"},
        {TxDirection::other, escrow, "approve_cancel", 12, "", escrow, "Escrow #12: cancel approved", "", "undo",
         "The escrow contract"},
        {TxDirection::other, escrow, "withdraw_approval", 12, "", escrow, "Escrow #12: approval withdrawn", "", "close",
         "The escrow contract"},
        {TxDirection::sent, escrow, "create", -1, "", kPeer, "Escrow opened", "-", "lock", "To " + kShortPeer},
        {TxDirection::sent, kPeer, "mint", -1, "", kPeer, "Contract call", "-", "bolt", "To contract " + kShortPeer},
        {TxDirection::other, kPeer, "vote", -1, "", kPeer, "Contract call", "", "bolt", "Contract " + kShortPeer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        TxRecord r = record(c.direction, QStringLiteral("ExecuteContract"));
        r.contract = c.contract;
        r.contractCall = c.call;
        r.escrowId = c.escrowId;
        r.escrowOutcome = c.outcome;
        r.counterparty = c.counterparty;
        const TxStyle s = txStyle(r);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.sign, c.sign);
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(txSubtitle(r, kNow), c.subtitle);
        // The details name the escrow and, when it is not the party shown, the contract.
        const QList<TxDetailRow> rows = txDetailRows(r);
        // The rows are searched by label, since their order is not the subject here; DetailRows
        // checks order.
        const bool escrowRow = std::any_of(rows.cbegin(), rows.cend(), [](const TxDetailRow &row) {
            return row.label == QLatin1String("Escrow");
        });
        // Zero would count as a real escrow number; a negative one leaves the row out.
        EXPECT_EQ(escrowRow, c.escrowId >= 0);
        // Compares the copy value, which holds the full address whatever short form the row
        // displays.
        const bool contractRow = std::any_of(rows.cbegin(), rows.cend(), [&](const TxDetailRow &row) {
            return row.label == QLatin1String("Contract") && row.copyValue == c.contract;
        });
        // For the "mint" and "vote" rows the contract is itself the counterparty, so a second row
        // with the same address must not appear. An opened escrow has the peer as counterparty and
        // therefore does get a contract row.
        EXPECT_EQ(contractRow, c.counterparty != c.contract);
    }
    // A failure is still a failure.
    TxRecord failed = record(TxDirection::sent, QStringLiteral("ExecuteContract"), 5);
    // These fields would otherwise give the title "Escrow opened", so the check shows that the
    // failure code is looked at before the contract call.
    failed.contract = escrow;
    failed.contractCall = QStringLiteral("create");
    EXPECT_EQ(txStyle(failed).title, "Failed");
}

TEST(TxPresentationTest, AmountOfNativeCachedAndUncachedDenominations)
{
    TokenInfo gold;
    gold.denom = QStringLiteral("factory/") + kPeer + QStringLiteral("/gold");
    gold.symbol = QStringLiteral("GOLD");
    gold.decimals = 2;
    // Stands in for the token cache: it knows gold and answers nullopt for other denominations,
    // which sends txAmount to its plain form.
    const TokenLookup lookup = [&](const QString &denom) -> std::optional<TokenInfo> {
        if (denom == gold.denom)
            return gold;
        return std::nullopt;
    };
    struct Case {
        QString denom;
        BigInt amount;
        QString text;
        QString unit;
    };
    // Known decimals scale and group the number, so 1234567 with two decimals becomes 12,345.67.
    // Without them the digits stay untouched, because a guessed scale would show a wrong amount.
    // The unit is then what follows the last slash, or the whole denomination when there is none,
    // as for uatom.
    const Case cases[] = {
        {"qelm", 1'234'567, formatAmount(1'234'567), "Qelt"},
        {"qelm", 0, formatAmount(0), "Qelt"},
        {gold.denom, 1'234'567, "12,345.67", "GOLD"},
        // Without metadata: the plain integer and the last part of the denomination.
        {"factory/" + kPeer + "/silver", 1'234'567, "1234567", "silver"},
        {"uatom", 5, "5", "uatom"},
        {"ibc/27394FB092D2ECCD56123C74F36E4C1F926001CEADA9CA97EA622B25F41E5EB2", 12, "12",
         "27394FB092D2ECCD56123C74F36E4C1F926001CEADA9CA97EA622B25F41E5EB2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.denom.toStdString());
        // The record is a received one, yet the expected texts carry no plus: the sign belongs to
        // txStyle, not to txAmount.
        TxRecord r = record(TxDirection::received);
        r.denom = c.denom;
        r.amount = c.amount;
        const TxAmount a = txAmount(r, lookup);
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.unit, c.unit);
    }
    // The native rows above compare against formatAmount itself, so this literal is what pins down
    // the format.
    EXPECT_EQ(formatAmount(1'234'567), "1,234.567") << "the native amount is grouped";
}

TEST(TxPresentationTest, DetailRows)
{
    const QString hash = record(TxDirection::sent).txhash;
    // The copy value is the complete hash, while the visible one keeps ten characters at the start
    // and eight at the end.
    const TxDetailRow hashRow{"Tx hash", "A1B2C3D4E5…CDDEEFF0", true, hash};
    const TxDetailRow blockRow{"Block", "#42", false, {}};
    const TxDetailRow feeRow{"Network fee", formatAmount(250) + " Qelt", false, {}};
    const TxDetailRow toPeer{"To", "cosmos1qypqxpq…c5lzv7xu", true, kPeer};
    const TxDetailRow fromPeer{"From", "cosmos1qypqxpq…c5lzv7xu", true, kPeer};

    // List equality also checks the order: party, fee, block, time, memo, hash. Five minutes past
    // midnight covers the 12-hour clock, where hour 0 must read 12 AM.
    TxRecord sent = record(TxDirection::sent);
    sent.timestamp = QDateTime(QDate(2026, 3, 3), QTime(0, 5, 9));
    sent.memo = QStringLiteral("rent");
    EXPECT_EQ(txDetailRows(sent),
              (QList<TxDetailRow>{toPeer, feeRow, blockRow, {"Time", "3 Mar 2026, 12:05:09 AM", false, {}},
                                  {"Memo", "rent", false, {}}, hashRow}));

    // The record carries a fee of 250 here too, but the fee row is expected just for sent and
    // self, not for received or for the NFT transfers below.
    EXPECT_EQ(txDetailRows(record(TxDirection::received)), (QList<TxDetailRow>{fromPeer, blockRow, hashRow}));
    EXPECT_EQ(txDetailRows(record(TxDirection::self)), (QList<TxDetailRow>{toPeer, feeRow, blockRow, hashRow}));
    EXPECT_EQ(txDetailRows(record(TxDirection::other, "ReceiveNFT")),
              (QList<TxDetailRow>{fromPeer, blockRow, hashRow}));
    EXPECT_EQ(txDetailRows(record(TxDirection::other, "SendNFT")),
              (QList<TxDetailRow>{toPeer, blockRow, hashRow}));

    // A counterparty that is not an address is shown as it is, without copy.
    TxRecord module = record(TxDirection::other, "CreateToken");
    // The row loses the monospace font and the copy value together, and the text is not shortened.
    module.counterparty = QStringLiteral("assets module");
    EXPECT_EQ(txDetailRows(module),
              (QList<TxDetailRow>{{"To", "assets module", false, {}}, blockRow, hashRow}));
    // With no counterparty the row disappears instead of staying with an empty value.
    module.counterparty.clear();
    EXPECT_EQ(txDetailRows(module), (QList<TxDetailRow>{blockRow, hashRow}));
}

// QML hands records back as the JS objects the controller made of them.
TEST(TxPresentationTest, RecordSurvivesItsJsObjectForm)
{
    // The fields are given distinct, non-empty values, so one that gets lost or swapped on the way
    // cannot pass by matching a default.
    TxRecord r = record(TxDirection::received, QStringLiteral("ReceiveNFT"), 7);
    r.timestamp = QDateTime(QDate(2026, 3, 3), QTime(13, 0, 0));
    r.rawLog = QStringLiteral("out of gas");
    r.memo = QStringLiteral("m");
    r.denom = QStringLiteral("factory/x/gold");
    r.nftLabel = QStringLiteral("Art #1");
    // Thirty digits exceed both a 64-bit integer and the range in which a JS number is exact, so
    // the amount survives only if the object form keeps all its digits.
    r.amount = *parseDecimal(QStringLiteral("123456789012345678901234567890"));
    const TxRecord back = txRecordFromVariant(txRecordToVariant(r));
    // Comparing field by field lets a failure name the field that was lost; the whole record is
    // compared further down.
    EXPECT_EQ(back.txhash, r.txhash);
    EXPECT_EQ(back.height, r.height);
    EXPECT_EQ(back.timestamp, r.timestamp);
    EXPECT_EQ(back.code, r.code);
    EXPECT_EQ(back.rawLog, r.rawLog);
    EXPECT_EQ(back.direction, r.direction);
    EXPECT_EQ(back.amount, r.amount);
    EXPECT_EQ(back.counterparty, r.counterparty);
    EXPECT_EQ(back.fee, r.fee);
    EXPECT_EQ(back.memo, r.memo);
    EXPECT_EQ(back.action, r.action);
    EXPECT_EQ(back.denom, r.denom);
    EXPECT_EQ(back.nftLabel, r.nftLabel);
    // The contract fields join the same record, and the equality below then covers them along with
    // the earlier ones.
    r.contract = ChainConfig::escrowContract();
    r.contractCall = QStringLiteral("create");
    r.escrowId = 12;
    r.escrowOutcome = QStringLiteral("released");
    EXPECT_EQ(txRecordFromVariant(txRecordToVariant(r)), r);
    // An object without an escrow number must give -1, because 0 would be presented as escrow #0.
    EXPECT_EQ(txRecordFromVariant({}).escrowId, -1);

    // An unknown time has to come back as an empty optional, not as one that holds an invalid
    // date.
    r.timestamp.reset();
    EXPECT_FALSE(txRecordFromVariant(txRecordToVariant(r)).timestamp);
    // An object without a denomination is the native coin's.
    EXPECT_EQ(txRecordFromVariant({}).denom, "qelm");
}

} // namespace
} // namespace qelt
