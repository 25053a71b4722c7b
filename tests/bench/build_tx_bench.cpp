// Assembling and signing a transaction of two messages (a transfer and a contract call).
// The key is derived once, outside the measured loop.
#include "core/keys.h"
#include "core/tx.h"

#include <benchmark/benchmark.h>

using namespace qelt;

static void BM_BuildTxTwoMessages(benchmark::State &state)
{
    const WalletKey key = WalletKey::fromMnemonic(QStringLiteral(
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"));
    const QString to = QStringLiteral("cosmos1zg69v7ys40x77y352eufp27daufrg4nc7ttlu0");
    Json call = Json::object();
    call["create"] = {{"counterparty", to.toStdString()}, {"deadline", 1767225600}};

    TxArgs args;
    args.accountNumber = 42;
    args.sequence = 17;
    args.chainId = QStringLiteral("norvale-1");
    args.memo = QStringLiteral("rent, March");
    args.gasLimit = 400000;
    args.messages = {
        msgSend(1500, QStringLiteral("qelm"), key.address(), to),
        msgExecuteContract(call, key.address(), {{QStringLiteral("qelm"), 2000}}),
    };
    for (auto _ : state) {
        SignedTx tx = buildTx(args, key);
        benchmark::DoNotOptimize(tx.txBytes.data());
    }
}
BENCHMARK(BM_BuildTxTwoMessages)->Unit(benchmark::kMicrosecond);
