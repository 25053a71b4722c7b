// Escrow records, the rules of a new escrow, and the contract's query and message bodies.

#include "core/escrow/escrow.h"

#include "core/errors.h"
#include "core/tx.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace qelt {
namespace {

const QString kSender = QStringLiteral("cosmos1sender");
const QString kReceiver = QStringLiteral("cosmos1receiver");
const QString kOther = QStringLiteral("cosmos1other");

Json parse(const char *text)
{
    return Json::parse(text);
}

// Starts from a record with just the id and the two parties, then adds the given member or
// replaces one of these. A test can therefore blame the outcome on that single member.
Json withMember(const char *key, Json value)
{
    Json obj = {{"id", 7}, {"sender", toStd(kSender)}, {"receiver", toStd(kReceiver)}};
    obj[key] = std::move(value);
    return obj;
}

TEST(EscrowRecord, DecodesEveryMember)
{
    // The two times come in different JSON types, a text and a number, and both count nanoseconds
    // since 1970. 1700000000123456789 is 22:13:20.123 UTC on 14 November 2023; the digits below a
    // millisecond are dropped.
    const Escrow e = Escrow::fromJson(parse(R"({
        "id": 12, "sender": "cosmos1sender", "receiver": "cosmos1receiver",
        "amount": {"denom": "asset/cosmos1x/gold", "amount": "1500"},
        "description": "Laptop", "status": "released",
        "sender_vote": "release", "receiver_vote": "cancel",
        "created_at": "1700000000123456789", "settled_at": 1700000060000000000,
        "settled_by": "arbiter"})"));
    EXPECT_EQ(e.id, 12);
    EXPECT_EQ(e.sender, kSender);
    EXPECT_EQ(e.receiver, kReceiver);
    EXPECT_EQ(e.denom, "asset/cosmos1x/gold");
    EXPECT_EQ(e.amount, 1500);
    EXPECT_EQ(e.description, "Laptop");
    EXPECT_EQ(e.status, EscrowStatus::released);
    EXPECT_EQ(e.senderVote, EscrowVote::release);
    EXPECT_EQ(e.receiverVote, EscrowVote::cancel);
    // This has to be an ASSERT: the next lines dereference the optional, which must not happen
    // when it is empty.
    ASSERT_TRUE(e.createdAt);
    // The value is held in local time for display, so the comparison goes through UTC to give the
    // same result in every time zone.
    EXPECT_EQ(e.createdAt->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(e.createdAt->toUTC(), QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20, 123), Qt::UTC));
    ASSERT_TRUE(e.settledAt);
    EXPECT_EQ(e.settledAt->toUTC(), QDateTime(QDate(2023, 11, 14), QTime(22, 14, 20), Qt::UTC));
    EXPECT_TRUE(e.byArbiter());
    EXPECT_FALSE(e.isQelt());
}

TEST(EscrowRecord, LenientMembersFallBack)
{
    struct Case {
        const char *key;
        Json value;
        std::function<bool(const Escrow &)> holds;
    };
    // Bad optional members never reject the record. An unknown status reads as open, an unknown
    // vote as no vote, and an unusable time as absent, including a negative one and one too large
    // for 64 bits. In an amount, the denomination survives a bad number: "-5" qelm gives qelm with
    // 0, whereas a plain text in place of the object loses both.
    const Case cases[] = {
        {"status", "closed", [](const Escrow &e) { return e.status == EscrowStatus::open; }},
        {"status", 3, [](const Escrow &e) { return e.status == EscrowStatus::open; }},
        {"status", "cancelled", [](const Escrow &e) { return e.status == EscrowStatus::cancelled; }},
        {"sender_vote", "maybe", [](const Escrow &e) { return !e.senderVote; }},
        {"receiver_vote", nullptr, [](const Escrow &e) { return !e.receiverVote; }},
        {"amount", "12qelm", [](const Escrow &e) { return e.denom.isEmpty() && e.amount == 0; }},
        {"amount", {{"denom", "qelm"}, {"amount", "-5"}}, [](const Escrow &e) { return e.isQelt() && e.amount == 0; }},
        {"amount", {{"denom", "qelm"}, {"amount", 250}}, [](const Escrow &e) { return e.amount == 250; }},
        {"description", 5, [](const Escrow &e) { return e.description.isEmpty(); }},
        {"created_at", "soon", [](const Escrow &e) { return !e.createdAt; }},
        {"created_at", -1, [](const Escrow &e) { return !e.createdAt; }},
        {"created_at", "99999999999999999999999999999999", [](const Escrow &e) { return !e.createdAt; }},
        {"settled_at", nullptr, [](const Escrow &e) { return !e.settledAt; }},
        {"settled_by", "parties", [](const Escrow &e) { return e.settledBy == "parties" && !e.byArbiter(); }},
        {"id", 7.9, [](const Escrow &e) { return e.id == 7; }},
    };
    for (const Case &c : cases) {
        const Escrow e = Escrow::fromJson(withMember(c.key, c.value));
        EXPECT_TRUE(c.holds(e)) << c.key << " = " << c.value.dump();
    }
}

TEST(EscrowRecord, RequiredMembersFailAsFormatErrors)
{
    // The id must be a JSON number that fits an integer: the text "7" and 1e300 both fail,
    // although the fraction 7.9 is accepted and cut to 7 in the lenient cases. The last two values
    // are not objects at all.
    const Json cases[] = {
        withMember("id", "7"),
        withMember("id", nullptr),
        withMember("id", 1e300),
        withMember("sender", 5),
        withMember("receiver", nullptr),
        Json::array(),
        Json("escrow"),
    };
    for (const Json &c : cases)
        EXPECT_THROW(Escrow::fromJson(c), FormatError) << c.dump();

    // Both members of the configuration are needed: the first object lacks the arbiter, the second
    // lacks the denomination and has a number as arbiter.
    EXPECT_THROW(EscrowConfig::fromJson(parse(R"({"native_denom": "qelm"})")), FormatError);
    EXPECT_THROW(EscrowConfig::fromJson(parse(R"({"arbiter": 1})")), FormatError);
    EXPECT_EQ(EscrowConfig::fromJson(parse(R"({"arbiter": "cosmos1ref", "native_denom": "qelm"})")).arbiter,
              "cosmos1ref");
    // One incomplete record fails the whole reply instead of being skipped. A list of the wrong
    // type fails too, but a reply without the member counts as an empty list.
    EXPECT_THROW(escrowsFromReply(parse(R"({"escrows": [{"id": 1}]})")), FormatError);
    EXPECT_THROW(escrowsFromReply(parse(R"({"escrows": {}})")), FormatError);
    EXPECT_TRUE(escrowsFromReply(parse(R"({})")).isEmpty());
}

TEST(EscrowRecord, PartiesAndVotes)
{
    Escrow e;
    e.sender = kSender;
    e.receiver = kReceiver;
    EXPECT_TRUE(e.isParty(kSender));
    EXPECT_TRUE(e.isParty(kReceiver));
    EXPECT_FALSE(e.isParty(kOther));
    EXPECT_EQ(e.counterparty(kSender), kReceiver);
    EXPECT_EQ(e.counterparty(kReceiver), kSender);
    // An address that is neither party gets the sender back, not an empty text, so the result only
    // means something once isParty holds.
    EXPECT_EQ(e.counterparty(kOther), kSender);

    // Nobody voted: no approval settles anything yet.
    EXPECT_FALSE(e.settlesIfVoted(kSender, EscrowVote::release));
    // From here the receiver has approved a release. A vote settles the escrow only if it comes
    // from a party, equals the vote the other party has already cast, and the escrow is still
    // open; the checks below break one of these conditions at a time.
    e.receiverVote = EscrowVote::release;
    EXPECT_EQ(e.voteOf(kReceiver), EscrowVote::release);
    EXPECT_EQ(e.otherVote(kSender), EscrowVote::release);
    EXPECT_FALSE(e.voteOf(kSender));
    EXPECT_FALSE(e.voteOf(kOther));
    EXPECT_FALSE(e.otherVote(kOther));
    EXPECT_TRUE(e.settlesIfVoted(kSender, EscrowVote::release));
    EXPECT_FALSE(e.settlesIfVoted(kSender, EscrowVote::cancel));
    // The receiver's own vote is not "the other's".
    EXPECT_FALSE(e.settlesIfVoted(kReceiver, EscrowVote::release));
    EXPECT_FALSE(e.settlesIfVoted(kOther, EscrowVote::release));
    // The votes are unchanged; the status alone now makes the answer false.
    e.status = EscrowStatus::released;
    EXPECT_FALSE(e.settlesIfVoted(kSender, EscrowVote::release));
}

TEST(EscrowRules, DescriptionRule)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units
    const std::optional<QString> tooLong = QStringLiteral("At most 140 characters");
    const std::optional<QString> oneLine = QStringLiteral("Keep it on one line");
    struct Case {
        QString text;
        std::optional<QString> error;
    };
    // Length is counted in code points after trimming: 140 emoji pass although they take 280
    // UTF-16 units, and the spaces and line feed around 140 letters do not count. Control
    // characters inside the text are refused, up to 159, while 160, the no-break space, is
    // allowed.
    const Case cases[] = {
        {"", std::nullopt},
        {"Laptop, Arlen, 14 November", std::nullopt},
        {emoji.repeated(140), std::nullopt},
        {emoji.repeated(141), tooLong},
        {QString(140, QLatin1Char('a')), std::nullopt},
        {QString(141, QLatin1Char('a')), tooLong},
        {"  " + QString(140, QLatin1Char('a')) + "\n", std::nullopt},
        {"Laptop\n", std::nullopt},
        {"Lap\ntop", oneLine},
        {"Lap\ttop", oneLine},
        {QStringLiteral("Lap") + QChar(127) + "top", oneLine},
        {QStringLiteral("Lap") + QChar(159) + "top", oneLine},
        {QStringLiteral("Lap") + QChar(160) + "top", std::nullopt},
        // Too long wins over a line break.
        {QString(141, QLatin1Char('a')).insert(5, QLatin1Char('\n')), tooLong},
    };
    for (const Case &c : cases)
        EXPECT_EQ(escrowDescriptionError(c.text), c.error) << c.text.toStdString();
}

TEST(EscrowRules, EscrowableDenominations)
{
    // Only qelm and names that start with asset/ in lower case pass; foreign, IBC and empty
    // denominations are refused.
    EXPECT_TRUE(escrowableDenom(QStringLiteral("qelm")));
    EXPECT_TRUE(escrowableDenom(QStringLiteral("asset/cosmos1x/gold")));
    EXPECT_FALSE(escrowableDenom(QStringLiteral("uatom")));
    EXPECT_FALSE(escrowableDenom(QStringLiteral("ibc/ABC")));
    EXPECT_FALSE(escrowableDenom(QStringLiteral("Asset/x/y")));
    EXPECT_FALSE(escrowableDenom(QString()));
}

TEST(EscrowBodies, CompactJsonInKeyOrder)
{
    struct Case {
        Json body;
        const char *text;
    };
    // The texts are compared byte for byte, so member order matters. In the create body, receiver
    // comes before description, which shows that members keep the order of insertion and are not
    // sorted by name. The limit of 30 is sent with each party query, start_before only when given.
    // A vote of nullopt withdraws an earlier approval.
    const Case cases[] = {
        {escrowsByPartyQuery(kSender), R"({"escrows_by_party":{"address":"cosmos1sender","limit":30}})"},
        {escrowsByPartyQuery(kSender, 31),
         R"({"escrows_by_party":{"address":"cosmos1sender","limit":30,"start_before":31}})"},
        {escrowQuery(12), R"({"escrow":{"id":12}})"},
        {escrowConfigQuery(), R"({"config":{}})"},
        {escrowCreateBody("  " + kReceiver + "\n", "  Laptop \n"),
         R"({"create":{"receiver":"cosmos1receiver","description":"Laptop"}})"},
        {escrowVoteBody(3, EscrowVote::release), R"({"approve_release":{"id":3}})"},
        {escrowVoteBody(3, EscrowVote::cancel), R"({"approve_cancel":{"id":3}})"},
        {escrowVoteBody(3, std::nullopt), R"({"withdraw_approval":{"id":3}})"},
        {escrowResolveBody(4, true), R"({"resolve":{"id":4,"release":true}})"},
        {escrowResolveBody(4, false), R"({"resolve":{"id":4,"release":false}})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compactJson(c.body), QByteArray(c.text));
}

TEST(EscrowBodies, MessagesCarryTheBodyAndTheFunds)
{
    // The description goes in with spaces and must match a body built from the trimmed text. The
    // create message carries the escrowed amount as funds, while voting and resolving match calls
    // without any. Mind the argument order: here the receiver precedes the sender, and
    // msgEscrowResolve takes the sender before the id.
    EXPECT_EQ(msgEscrowCreate(1500, QStringLiteral("qelm"), QStringLiteral(" Laptop "), kReceiver, kSender),
              msgExecuteContract(escrowCreateBody(kReceiver, QStringLiteral("Laptop")), kSender,
                                 Funds{{QStringLiteral("qelm"), BigInt(1500)}}));
    EXPECT_EQ(msgEscrowVote(3, kSender, std::nullopt), msgExecuteContract(escrowVoteBody(3, std::nullopt), kSender));
    EXPECT_EQ(msgEscrowResolve(kSender, 4, true), msgExecuteContract(escrowResolveBody(4, true), kSender));
    // Makes sure the chosen vote reaches the message, which the withdrawal above cannot show.
    EXPECT_NE(msgEscrowVote(3, kSender, EscrowVote::release), msgEscrowVote(3, kSender, EscrowVote::cancel));
}

} // namespace
} // namespace qelt
