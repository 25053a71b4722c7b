// Sign requests of dApps: arbitrary JSON parameters through both request forms, their
// summaries, sign bytes and signatures.
#include "core/errors.h"
#include "core/keys.h"
#include "core/walletconnect/cosmos_sign.h"

#include <cstddef>
#include <cstdint>

// Takes one JSON value through the direct and the amino request, each parsed, summarized and
// signed with a fixed key. A SignRequestException is the accepted refusal, and each form has its
// own try block, so the amino form runs even when the direct one was refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    static const WalletKey key = WalletKey::fromPrivateKey(SecureBytes(32, 1));
    static const std::optional<QString> chain = QStringLiteral("norvale-1");
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    // Not const, because the signer address may be written into it below.
    Json params = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (params.is_discarded())
        return 0;
    // Let inputs reach past the signer check.
    if (params.is_object() && params.contains("signDoc"))
        params["signerAddress"] = toStd(key.address());
    // Each input runs twice, with a known wallet chain and with none.
    for (const auto &walletChain : {chain, std::optional<QString>()}) {
        try {
            const SignDirectRequest r = SignDirectRequest::parse(params, walletChain, key);
            r.summarize();
            r.sign(key);
        } catch (const SignRequestException &) {
        }
        try {
            const SignAminoRequest r = SignAminoRequest::parse(params, walletChain, key);
            r.summarize();
            r.sign(key);
        } catch (const SignRequestException &) {
        }
    }
    return 0;
}
