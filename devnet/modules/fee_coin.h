#pragma once

#include "devnet/module.h"

#include "core/bigint.h"
#include "core/proto.h"

#include <QString>

// Fees that the network's own modules carry inside their messages, in qelm.
namespace qelt::devnet::fees {

// Decimal digits as a number (leading zeros allowed); none for anything else.
std::optional<BigInt> decimal(const QString &text);

// The Coin sub-message of a message field as an amount of qelm: 0 when the field is absent.
// FormatError for an undecodable coin; TxError "invalid coins" for another denomination or
// an amount that is not decimal digits.
BigInt carried(const ProtoFields &fields, qint64 number);

// The coins the signer pays for a fee (empty for 0), for the checks at broadcast.
Coins spends(const BigInt &fee);

// TxError in the module's codespace when the carried fee is not the one its parameters ask.
void requireExpected(const QString &codespace, const QString &what, const BigInt &carried, const BigInt &expected);

// Moves the fee from the signer to the module's account (nothing for 0).
void charge(ExecContext &ctx, const QString &moduleName, const BigInt &fee);

// {"denom": "qelm", "amount": "..."}
Json coinJson(const BigInt &amount);

// A genesis member that holds an amount: a decimal text or a non-negative JSON integer,
// or a coin object {"denom": "qelm", "amount": ...}. FormatError naming `where` otherwise.
BigInt genesisAmount(const Json &value, const QString &where);

} // namespace qelt::devnet::fees
