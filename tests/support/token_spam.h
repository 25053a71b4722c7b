#pragma once

// A genesis in which one account also holds many tokens that the assets module does not
// know, one unit each: the token spam that anyone can send on a Cosmos chain.

#include "devnet/genesis.h"

#include <QString>

namespace qelt::testing {

// The denomination of spam token `index` ("asset/{spammer}/spam0001" ...).
QString spamDenom(int index);

// `genesis` with `count` spam tokens added to the balances of `address`.
devnet::Genesis withSpamTokens(devnet::Genesis genesis, const QString &address, int count);

} // namespace qelt::testing
