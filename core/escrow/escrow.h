#pragma once

// The escrow contract as the wallet sees it: its records, its configuration, the rules of
// a new escrow, and the bodies of its smart queries and execute messages.

#include "core/bigint.h"
#include "core/json.h"
#include "core/tx.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qelt {

enum class EscrowStatus { open, released, cancelled };
enum class EscrowVote { release, cancel };

// Gas limit of every call of the escrow contract (its fee is the flat feePerMsg).
inline constexpr quint64 escrowGasLimit = 400000;

// Escrows asked for in one query; a page of exactly this many may have a successor.
inline constexpr int escrowPageSize = 30;

// One escrow as the contract reports it.
struct Escrow {
    qint64 id = 0;
    QString sender;
    QString receiver;
    QString denom;
    BigInt amount;
    QString description;
    EscrowStatus status = EscrowStatus::open;
    std::optional<EscrowVote> senderVote;
    std::optional<EscrowVote> receiverVote;
    std::optional<QDateTime> createdAt; // local time
    std::optional<QDateTime> settledAt; // local time
    std::optional<QString> settledBy;

    bool isParty(const QString &me) const { return me == sender || me == receiver; }
    QString counterparty(const QString &me) const { return me == sender ? receiver : sender; }
    std::optional<EscrowVote> voteOf(const QString &me) const;
    std::optional<EscrowVote> otherVote(const QString &me) const;
    bool byArbiter() const { return settledBy == QStringLiteral("arbiter"); }
    // Whether `vote` by me moves the money at once: the other party already cast it.
    bool settlesIfVoted(const QString &me, EscrowVote vote) const;
    bool isQelt() const { return denom == QStringLiteral("qelm"); }

    // FormatError when "id" is not a number or "sender" / "receiver" are not texts.
    static Escrow fromJson(const Json &obj);
};

// The contract's configuration.
struct EscrowConfig {
    QString arbiter;

    // FormatError without a text "arbiter".
    static EscrowConfig fromJson(const Json &obj);
};

// A contract time: nanoseconds since the epoch (a JSON number or a text of digits), in
// local time; none when absent or unreadable.
std::optional<QDateTime> escrowTime(const Json *value);

// Whether a denomination can be held in escrow: the native coin and user tokens.
bool escrowableDenom(const QString &denom);
// The rule of a new escrow's description; none when it may be used.
std::optional<QString> escrowDescriptionError(const QString &text);

// Smart-query bodies.
Json escrowsByPartyQuery(const QString &address, std::optional<qint64> startBefore = std::nullopt);
Json escrowQuery(qint64 id);
Json escrowConfigQuery();
// The "escrows" of an escrows_by_party reply, in the order received.
QList<Escrow> escrowsFromReply(const Json &data);

// Execute-message bodies.
Json escrowCreateBody(const QString &receiver, const QString &description);
Json escrowVoteBody(qint64 id, std::optional<EscrowVote> vote);
Json escrowResolveBody(qint64 id, bool release);

// Execute messages of the escrow contract, sent by `sender`.
EncodedMsg msgEscrowCreate(const BigInt &amount, const QString &denom, const QString &description,
                           const QString &receiver, const QString &sender);
// A vote, or the withdrawal of one when `vote` is none.
EncodedMsg msgEscrowVote(qint64 id, const QString &sender, std::optional<EscrowVote> vote);
EncodedMsg msgEscrowResolve(const QString &sender, qint64 id, bool release);

} // namespace qelt
