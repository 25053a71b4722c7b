// Attestation replies of the node and the wallet's stored signed-page records (and their
// index): arbitrary text through the attestation, parameter and signed-page decoders, and
// through the node-reply decoder with its bounds. Each may only fail with the wallet's own
// errors (a FormatError, TypeError or the chain layer's); nothing else may escape.
#include "core/client.h"
#include "core/documents/attest.h"
#include "core/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    attestIndexFromText(QString::fromUtf8(bytes));
    Json json;
    try {
        json = CosmosClient::decode(200, QByteArrayLiteral("application/json"), bytes);
    } catch (const ChainException &) {
        return 0;
    }
    if (!json.is_object())
        std::abort();
    try {
        AttestationInfo::fromJson(json);
    } catch (const QeltError &) {
    }
    try {
        AttestParams::fromJson(json);
    } catch (const QeltError &) {
    }
    try {
        const SignedPage page = SignedPage::fromJson(json);
        page.toJson();
    } catch (const QeltError &) {
    }
    return 0;
}
