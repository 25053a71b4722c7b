// Sign requests of dApps: arbitrary JSON parameters through both request forms, their
// summaries, sign bytes and signatures; and the same input as raw protobuf through the
// strict decoding. Whatever is accepted must be the canonical encoding of what was read,
// so that no other reader can read it differently.
#include "core/errors.h"
#include "core/keys.h"
#include "core/walletconnect/cosmos_sign.h"
#include "core/walletconnect/strict_json.h"
#include "core/walletconnect/strict_proto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Accepted bytes re-encode to themselves.
void decodeRaw(const QString &spec, const QByteArray &bytes)
{
    try {
        const qelt::signdoc::DecodedMessage m = qelt::signdoc::decodeStrict(spec, bytes);
        require(qelt::signdoc::encodeCanonical(m) == bytes);
        qelt::signdoc::namedFields(m);
    } catch (const qelt::SignRequestException &) {
    } catch (const qelt::FormatError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    static const WalletKey key = WalletKey::fromPrivateKey(SecureBytes(32, 1));
    static const std::optional<QString> chain = QStringLiteral("norvale-1");
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));

    for (const char *spec : {"cosmos.tx.v1beta1.TxBody", "cosmos.tx.v1beta1.AuthInfo", "google.protobuf.Any"})
        decodeRaw(QString::fromLatin1(spec), text);
    signdoc::genericFields(text);
    const bool repeatsKeys = hasDuplicateKeys(text);

    Json params = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (params.is_discarded())
        return 0;
    // A text that parses without repeated keys reads back to the same value.
    if (!repeatsKeys)
        require(!hasDuplicateKeys(QByteArray::fromStdString(params.dump())));
    // Let inputs reach past the signer check.
    if (params.is_object() && params.contains("signDoc"))
        params["signerAddress"] = toStd(key.address());
    for (const auto &walletChain : {chain, std::optional<QString>()}) {
        try {
            const SignDirectRequest r = SignDirectRequest::parse(params, walletChain, key);
            r.summarize();
            // Only canonical bytes get this far.
            require(signdoc::encodeCanonical(signdoc::decodeStrict(QStringLiteral("cosmos.tx.v1beta1.TxBody"), r.bodyBytes))
                    == r.bodyBytes);
            require(signdoc::encodeCanonical(signdoc::decodeStrict(QStringLiteral("cosmos.tx.v1beta1.AuthInfo"), r.authInfoBytes))
                    == r.authInfoBytes);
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
