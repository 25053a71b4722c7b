// A broadcast transaction as the devnet reads it before any state check: TxRaw, body and
// auth info, each message through the module that handles its type (check and its JSON
// form), the signers' keys, the sign document and the transaction's JSON. Bad bytes must
// end in a FormatError or a TxError; nothing else may escape. Then the same bytes go to a
// fresh demo node's broadcast, which must answer every input with a reply.
#include "devnet/genesis.h"
#include "devnet/module.h"
#include "devnet/modules/default_modules.h"
#include "devnet/node.h"
#include "devnet/tx_decode.h"
#include "devnet/tx_error.h"

#include "core/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qelt;
using namespace qelt::devnet;

namespace {

const std::vector<std::unique_ptr<Module>> &modules()
{
    static const std::vector<std::unique_ptr<Module>> all = defaultModules();
    return all;
}

const Module *moduleFor(const QString &typeUrl)
{
    for (const auto &module : modules()) {
        if (module->handles(typeUrl))
            return module.get();
    }
    return nullptr;
}

// The JSON form decodes the message again and may refuse it the same ways; the node then
// shows an empty object.
Json messageJson(const AnyMsg &msg)
{
    const Module *module = moduleFor(msg.typeUrl);
    if (!module)
        return Json::object();
    try {
        return module->toJson(msg.typeUrl, msg.value);
    } catch (const FormatError &) {
    } catch (const TxError &) {
    }
    return Json::object();
}

void readMessage(const AnyMsg &msg)
{
    const Module *module = moduleFor(msg.typeUrl);
    if (!module)
        return;
    try {
        const MsgCheck c = module->check(msg.typeUrl, msg.value);
        // A message that passes its own checks names a signer and spends only real amounts.
        if (c.signer.isEmpty())
            std::abort();
        for (const auto &[denom, amount] : c.spends) {
            if (amount.sign() < 0)
                std::abort();
        }
    } catch (const FormatError &) {
    } catch (const TxError &) {
    }
    (void)messageJson(msg).dump();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        static const Genesis demo = Genesis::demo();
        Node node(demo, defaultModules(), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        const Json reply = node.broadcast(raw);
        if (!reply.is_object())
            std::abort();
    }
    DecodedTx tx;
    try {
        tx = decodeTx(raw);
    } catch (const FormatError &) {
        return 0;
    }
    for (const AnyMsg &msg : tx.messages)
        readMessage(msg);
    for (const SignerInfo &info : tx.signerInfos) {
        if (info.sequence.sign() < 0)
            std::abort();
        if (!info.publicKey)
            continue;
        try {
            const std::optional<QByteArray> key = secp256k1Key(*info.publicKey);
            if (key && key->size() != 33)
                std::abort();
        } catch (const FormatError &) {
        }
    }
    (void)signDocBytes(tx, QStringLiteral("qelt-devnet-1"), 0);
    // The node writes the JSON only of transactions it accepted; over anything else it may
    // still refuse a malformed key.
    try {
        (void)txJson(tx, messageJson).dump();
    } catch (const FormatError &) {
    }
    return 0;
}
