/*
 * Turns the escrow contract's JSON records into Escrow and EscrowConfig values, answers questions
 * about the two parties' votes, and builds the query and execute bodies for the contract. Reading
 * is strict about id, sender, receiver and arbiter, which raise FormatError, and lenient about
 * description, status and votes, which fall back to a default. The message functions at the end
 * wrap the matching body function in msgExecuteContract.
 */
#include "core/escrow/escrow.h"

#include "core/errors.h"
#include "core/json_fields.h"

#include <cmath>
#include <limits>

namespace qelt {

namespace {

constexpr int kDescriptionMax = 140;

// A member's text, "" for anything that is not a string.
QString looseText(const Json &obj, const char *key)
{
    const Json *value = jsonfields::member(obj, key);
    return value && value->is_string() ? fromStd(value->get_ref<const std::string &>()) : QString();
}

QString requiredText(const Json &obj, const char *key, const char *what)
{
    const Json *value = jsonfields::member(obj, key);
    if (!value || !value->is_string())
        throw FormatError(QStringLiteral("The %1 has no text \"%2\".").arg(QLatin1String(what), QLatin1String(key)));
    return fromStd(value->get_ref<const std::string &>());
}

qint64 requiredId(const Json &obj)
{
    const Json *value = jsonfields::member(obj, "id");
    const auto bad = [] { return FormatError(QStringLiteral("The escrow has no number \"id\".")); };
    if (!value || !value->is_number())
        throw bad();
    // The JSON library counts unsigned numbers as integers too, so this test has to come before
    // is_number_integer(). Reading 9223372036854775808 through int64_t would turn it negative
    // instead of refusing it.
    if (value->is_number_unsigned()) {
        const std::uint64_t n = value->get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw bad();
        return qint64(n);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    // A fractional value counts by its whole part.
    const double d = std::trunc(value->get<double>());
    // qint64 ends near 9.22e18, so these bounds keep the cast below in range; casting a larger
    // double would be undefined. 12.9 gives 12 and -0.5 gives 0.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        throw bad();
    return qint64(d);
}

std::optional<EscrowVote> voteOfText(const QString &text)
{
    if (text == QLatin1String("release"))
        return EscrowVote::release;
    if (text == QLatin1String("cancel"))
        return EscrowVote::cancel;
    return std::nullopt;
}

EscrowStatus statusOfText(const QString &text)
{
    if (text == QLatin1String("released"))
        return EscrowStatus::released;
    if (text == QLatin1String("cancelled"))
        return EscrowStatus::cancelled;
    return EscrowStatus::open;
}

} // namespace

// An outsider gets the same empty answer as a party who has not voted; isParty tells the two
// apart.
std::optional<EscrowVote> Escrow::voteOf(const QString &me) const
{
    if (me == sender)
        return senderVote;
    if (me == receiver)
        return receiverVote;
    return std::nullopt;
}

std::optional<EscrowVote> Escrow::otherVote(const QString &me) const
{
    if (me == sender)
        return receiverVote;
    if (me == receiver)
        return senderVote;
    return std::nullopt;
}

bool Escrow::settlesIfVoted(const QString &me, EscrowVote vote) const
{
    // An empty optional never equals a vote, so this is false for an outsider and while the other
    // party has not voted.
    return status == EscrowStatus::open && otherVote(me) == vote;
}

std::optional<QDateTime> escrowTime(const Json *value)
{
    const std::optional<BigInt> nanos = jsonfields::optionalInteger(value);
    if (!nanos)
        return std::nullopt;
    // Nanoseconds to microseconds, then to the milliseconds that a QDateTime holds.
    const BigInt micros = *nanos / 1000;
    const BigInt millis = micros / 1000;
    static const BigInt limit = BigInt(std::numeric_limits<qint64>::max());
    // Compared as BigInt, before the conversion to qint64 that needs a value in range. As an
    // example, 1500000000 ns becomes 1500000 µs and then 1500 ms.
    if (millis > limit)
        return std::nullopt;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(millis.convert_to<qint64>(), Qt::UTC);
    if (!t.isValid())
        return std::nullopt;
    return t.toLocalTime();
}

Escrow Escrow::fromJson(const Json &obj)
{
    jsonfields::requireObject(obj, "escrow");
    Escrow e;
    e.id = requiredId(obj);
    e.sender = requiredText(obj, "sender", "escrow");
    e.receiver = requiredText(obj, "receiver", "escrow");
    // Without an amount object the escrow keeps an empty denom and the default amount, and is
    // still returned.
    if (const Json *coin = jsonfields::member(obj, "amount"); coin && coin->is_object()) {
        e.denom = looseText(*coin, "denom");
        e.amount = jsonfields::integer(*coin, "amount");
    }
    e.description = looseText(obj, "description");
    e.status = statusOfText(looseText(obj, "status"));
    e.senderVote = voteOfText(looseText(obj, "sender_vote"));
    e.receiverVote = voteOfText(looseText(obj, "receiver_vote"));
    e.createdAt = escrowTime(jsonfields::member(obj, "created_at"));
    e.settledAt = escrowTime(jsonfields::member(obj, "settled_at"));
    // settledBy stays unset when the member is absent; looseText would blur that into an empty
    // text.
    if (const Json *by = jsonfields::member(obj, "settled_by"); by && by->is_string())
        e.settledBy = fromStd(by->get_ref<const std::string &>());
    return e;
}

EscrowConfig EscrowConfig::fromJson(const Json &obj)
{
    return EscrowConfig{requiredText(obj, "arbiter", "escrow configuration")};
}

bool escrowableDenom(const QString &denom)
{
    return denom == QLatin1String("qelm") || denom.startsWith(QLatin1String("asset/"));
}

std::optional<QString> escrowDescriptionError(const QString &text)
{
    const QList<uint> points = text.trimmed().toUcs4();
    // Counted in code points after trimming, so an emoji stored as two UTF-16 units counts once.
    // The number in the message is written out and must change together with kDescriptionMax.
    if (points.size() > kDescriptionMax)
        return QStringLiteral("At most 140 characters");
    for (const uint c : points) {
        // Control characters: 0 to 31, tab and line feed among them, and 127 to 159. Line breaks
        // at the ends are already trimmed away, as they are in escrowCreateBody.
        if (c < 32 || (c >= 127 && c <= 159))
            return QStringLiteral("Keep it on one line");
    }
    return std::nullopt;
}

Json escrowsByPartyQuery(const QString &address, std::optional<qint64> startBefore)
{
    Json inner = Json::object();
    inner["address"] = toStd(address);
    inner["limit"] = escrowPageSize;
    if (startBefore)
        inner["start_before"] = *startBefore;
    return Json{{"escrows_by_party", std::move(inner)}};
}

Json escrowQuery(qint64 id)
{
    return Json{{"escrow", Json{{"id", id}}}};
}

Json escrowConfigQuery()
{
    return Json{{"config", Json::object()}};
}

QList<Escrow> escrowsFromReply(const Json &data)
{
    QList<Escrow> out;
    // One malformed escrow makes fromJson throw, and the whole page is lost with it, not just that
    // entry.
    for (const Json &item : jsonfields::list(data, "escrows"))
        out.append(Escrow::fromJson(item));
    return out;
}

Json escrowCreateBody(const QString &receiver, const QString &description)
{
    Json inner = Json::object();
    inner["receiver"] = toStd(receiver.trimmed());
    inner["description"] = toStd(description.trimmed());
    return Json{{"create", std::move(inner)}};
}

Json escrowVoteBody(qint64 id, std::optional<EscrowVote> vote)
{
    // The empty vote is tested first because *vote needs a value. A release vote on id 7 gives
    // {"approve_release":{"id":7}}.
    const char *action = !vote ? "withdraw_approval"
        : *vote == EscrowVote::release ? "approve_release"
                                       : "approve_cancel";
    return Json{{action, Json{{"id", id}}}};
}

Json escrowResolveBody(qint64 id, bool release)
{
    Json inner = Json::object();
    inner["id"] = id;
    inner["release"] = release;
    return Json{{"resolve", std::move(inner)}};
}

// The amount is not in the body; it travels as the attached funds. description comes before
// receiver here but after it in escrowCreateBody, and both are QString, so a swap compiles
// unnoticed.
EncodedMsg msgEscrowCreate(const BigInt &amount, const QString &denom, const QString &description,
                           const QString &receiver, const QString &sender)
{
    return msgExecuteContract(escrowCreateBody(receiver, description), sender, Funds{{denom, amount}});
}

EncodedMsg msgEscrowVote(qint64 id, const QString &sender, std::optional<EscrowVote> vote)
{
    return msgExecuteContract(escrowVoteBody(id, vote), sender);
}

EncodedMsg msgEscrowResolve(const QString &sender, qint64 id, bool release)
{
    return msgExecuteContract(escrowResolveBody(id, release), sender);
}

} // namespace qelt
