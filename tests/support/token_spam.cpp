/*
 * Builds spam denominations and adds them to one genesis account, for index 1 up to `count`.
 */
#include "support/token_spam.h"

#include "support/devnet_fixture.h"

namespace qelt::testing {

QString spamDenom(int index)
{
    static const QString spammer = testKey(QStringLiteral("spammer")).address();
    // The index is padded to four digits: 7 gives spam0007, while 12345 keeps all five.
    return QStringLiteral("asset/%1/spam%2").arg(spammer).arg(index, 4, 10, QLatin1Char('0'));
}

// Works on its own copy of the genesis; if no account has `address`, that copy comes back
// unchanged.
devnet::Genesis withSpamTokens(devnet::Genesis genesis, const QString &address, int count)
{
    for (auto &account : genesis.accounts) {
        if (account.address != address)
            continue;
        for (int i = 1; i <= count; ++i)
            account.balances[spamDenom(i)] = BigInt(1);
    }
    return genesis;
}

} // namespace qelt::testing
