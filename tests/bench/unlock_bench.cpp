// Unlocking: the account key from a 24-word phrase, beside its floor, a bare
// PBKDF2-HMAC-SHA512 of 2048 iterations over the same phrase.
#include "core/keys.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

const QString kPhrase = QStringLiteral(
    "void come effort suffer camp survey warrior heavy shoot primary clutch crush open amazing screen patrol group "
    "space point ten exist slush involve unfold");

void BM_WalletKeyFromMnemonic(benchmark::State &state)
{
    for (auto _ : state) {
        const qelt::WalletKey key = qelt::WalletKey::fromMnemonic(kPhrase);
        benchmark::DoNotOptimize(key.address().constData());
    }
}
BENCHMARK(BM_WalletKeyFromMnemonic)->Unit(benchmark::kMillisecond);

void BM_BarePbkdf2Sha512(benchmark::State &state)
{
    const QByteArray password = kPhrase.toUtf8();
    const QByteArray salt("mnemonic");
    unsigned char out[64];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), 2048, EVP_sha512(), sizeof out, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BarePbkdf2Sha512)->Unit(benchmark::kMillisecond);

// What unlocking adds to the floor: five child keys, the public key and the address.
void BM_WalletKeyFromSeed(benchmark::State &state)
{
    const qelt::SecureBytes seed(64, 0x5a);
    for (auto _ : state) {
        const qelt::WalletKey key = qelt::WalletKey::fromPrivateKey(qelt::derivePath(seed));
        benchmark::DoNotOptimize(key.address().constData());
    }
}
BENCHMARK(BM_WalletKeyFromSeed)->Unit(benchmark::kMicrosecond);

} // namespace
