#pragma once

// Texts that every escrow screen shows the same way.

#include "core/bigint.h"
#include "core/escrow/escrow.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace qelt {

class WalletController;

// "{amount} Qelt" for the native coin, "{amount} {symbol}" for a token whose metadata is
// known, else the raw base units and the last part of the denomination.
QString escrowAmountText(const WalletController *controller, const QString &denom, const BigInt &amount);
// "Qelt", the token's symbol when known, else the last part of the denomination.
QString escrowSymbolOf(const WalletController *controller, const QString &denom);

struct EscrowStatusText {
    QString text;
    // A tone that Theme.tone() resolves.
    QString tone;
};
// What an escrow's state means for the wallet at `me`, and its tone.
EscrowStatusText escrowStatusText(const Escrow &escrow, const QString &me);

// "Approved release", "Approved cancel" or "No decision yet".
QString escrowDecisionText(std::optional<EscrowVote> vote);

} // namespace qelt

// Escrows travel from the list to the detail screen inside QVariants.
Q_DECLARE_METATYPE(qelt::Escrow)
