// Unlocking the app lock beside its floor: opening the sealed phrase (parse, Argon2id,
// the check, AES-256-GCM) against a bare Argon2id of the same costs, interleaved in one
// run. The costs are the ones this device calibrates to; `--benchmark_filter=AppLock`.
#include "core/lock/phrase_lock.h"

#include <argon2.h>
#include <benchmark/benchmark.h>

namespace {

struct Sealed {
    qelt::LockCosts costs;
    QString entry;
};

const Sealed &sealed()
{
    static const Sealed s = [] {
        const qelt::LockCosts costs = qelt::calibrateLockCosts();
        const QByteArray phrase("void come effort suffer camp survey warrior heavy shoot primary clutch crush");
        return Sealed{costs, qelt::sealPhrase(qelt::SecureBytes(phrase.begin(), phrase.end()),
                                              QStringLiteral("tidal harbour 31"), costs)};
    }();
    return s;
}

void BM_AppLockUnseal(benchmark::State &state)
{
    const Sealed &s = sealed();
    for (auto _ : state) {
        const qelt::UnsealResult result = qelt::unsealPhrase(s.entry, QStringLiteral("tidal harbour 31"));
        benchmark::DoNotOptimize(result.phrase.data());
    }
    state.counters["memory_KiB"] = s.costs.memoryKiB;
    state.counters["passes"] = s.costs.iterations;
}

void BM_AppLockBareArgon2id(benchmark::State &state)
{
    const Sealed &s = sealed();
    const QByteArray password("tidal harbour 31");
    const QByteArray salt(16, 's');
    unsigned char out[32];
    for (auto _ : state) {
        argon2id_hash_raw(s.costs.iterations, s.costs.memoryKiB, s.costs.lanes, password.constData(),
                          size_t(password.size()), salt.constData(), size_t(salt.size()), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
}

// Interleaved: the anchor, then ours, three rounds.
BENCHMARK(BM_AppLockBareArgon2id)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppLockUnseal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppLockBareArgon2id)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppLockUnseal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppLockBareArgon2id)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppLockUnseal)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
