/*
 * Words the amounts, symbols, states and votes of escrows. Amount and symbol go through the same
 * three cases in the same order (native coin, token known to the controller, bare denomination),
 * so the two agree about a denomination. The status text depends on who looks: a closed escrow
 * reads the same for everyone, an open one is worded from the votes as seen by `me`.
 */
#include "screens/escrow/escrow_texts.h"

#include "core/amounts.h"
#include "wallet/wallet_controller.h"

namespace qelt {

namespace {

// Tones that Theme.tone() resolves.
const QString kGrey = QStringLiteral("muted");
const QString kGreen = QStringLiteral("success");
const QString kAmber = QStringLiteral("warning");
const QString kRed = QStringLiteral("accent");

std::optional<TokenInfo> known(const WalletController *controller, const QString &denom)
{
    // A null controller counts as knowing no token, so callers need no check of their own.
    return controller ? controller->tokenFor(denom) : std::nullopt;
}

QString lastPart(const QString &denom)
{
    // "a/b/gold" gives "gold"; a denomination without a slash comes back whole.
    return denom.section(QLatin1Char('/'), -1);
}

} // namespace

QString escrowAmountText(const WalletController *controller, const QString &denom, const BigInt &amount)
{
    if (denom == QLatin1String("qelm"))
        return formatAmount(amount) + QStringLiteral(" Qelt");
    if (const std::optional<TokenInfo> token = known(controller, denom))
        return token->format(amount) + QLatin1Char(' ') + token->symbol;
    // Without metadata the number of decimals is unknown, so the base units are shown unscaled:
    // 1500000 of "a/b/gold" reads "1500000 gold".
    return toDecimal(amount) + QLatin1Char(' ') + lastPart(denom);
}

QString escrowSymbolOf(const WalletController *controller, const QString &denom)
{
    if (denom == QLatin1String("qelm"))
        return QStringLiteral("Qelt");
    if (const std::optional<TokenInfo> token = known(controller, denom))
        return token->symbol;
    return lastPart(denom);
}

EscrowStatusText escrowStatusText(const Escrow &e, const QString &me)
{
    // The closed states return here whatever the votes were; an open escrow goes on to the checks
    // below.
    switch (e.status) {
    case EscrowStatus::cancelled:
        return {e.byArbiter() ? QStringLiteral("Refunded by the referee") : QStringLiteral("Cancelled, refunded"), kGrey};
    case EscrowStatus::released:
        return {e.byArbiter() ? QStringLiteral("Released by the referee") : QStringLiteral("Released"), kGreen};
    case EscrowStatus::open:
        break;
    }
    // Someone who is not a party has no vote to wait for, so the vote checks are skipped.
    if (!e.isParty(me))
        return {QStringLiteral("Open"), kAmber};
    const bool mine = e.voteOf(me).has_value();
    const bool theirs = e.otherVote(me).has_value();
    if (!mine && !theirs)
        return {QStringLiteral("Open: no approvals yet"), kAmber};
    // The case without votes has already returned, so here the other party has voted and this
    // wallet has not.
    if (!mine)
        return {QStringLiteral("Waiting for you"), kRed};
    // Both have voted and the escrow is still open, which is read as disagreement; the votes
    // themselves are not compared.
    if (theirs)
        return {QStringLiteral("You disagree: release or cancel?"), kRed};
    return {QStringLiteral("Waiting for the other party"), kAmber};
}

QString escrowDecisionText(std::optional<EscrowVote> vote)
{
    if (!vote)
        return QStringLiteral("No decision yet");
    return *vote == EscrowVote::release ? QStringLiteral("Approved release") : QStringLiteral("Approved cancel");
}

} // namespace qelt
