// Node replies and stored details: arbitrary JSON through every identity and asset
// decoder. Each may only fail with a FormatError; nothing else may escape.
#include "core/assets.h"
#include "core/errors.h"
#include "core/identity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Parses the input as JSON once and hands the same value to each decoder in turn. Every call goes
// through decode, which swallows a FormatError alone, so a refusal by one decoder does not keep
// the next from running, while another exception leaves the entry point and ends the process.
template <class F>
void decode(F &&f)
{
    try {
        f();
    } catch (const qelt::FormatError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    const auto *begin = reinterpret_cast<const char *>(data);
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const Json json = Json::parse(begin, begin + size, nullptr, false);
    if (json.is_discarded())
        return 0;

    decode([&] { IdentityDetails::fromJson(json).hash(); });
    decode([&] { IdentityInfo::fromJson(json); });
    decode([&] { IdentityParams::fromJson(json); });
    decode([&] { Verifier::fromJson(json); });
    decode([&] { verifierFromReply(json); });
    decode([&] { verifiersFromReply(json); });

    // An abort is not an exception, so decode cannot hide it: a token with 256 decimals stops the
    // run here.
    decode([&] {
        const TokenInfo token = TokenInfo::fromJson(json);
        if (token.decimals < 0 || token.decimals > 255)
            std::abort();
        token.format(token.supply);
        token.remaining();
    });
    decode([&] { NftClass::fromJson(json).soldOut(); });
    decode([&] { Nft::fromJson(json); });
    decode([&] { AssetParams::fromJson(json); });
    decode([&] { assetParamsFromReply(json); });
    decode([&] { tokenDenomsFromReply(json); });
    decode([&] { classesFromReply(json); });
    decode([&] { classFromReply(json); });
    decode([&] { nftsFromReply(json); });
    return 0;
}
