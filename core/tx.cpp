/*
 * Encodes Cosmos SDK transactions as protobuf bytes and signs them. The message functions each
 * give a type URL with an encoded value; buildTx wraps a list of these with fee and signer data,
 * signs the whole and serialises it, and txHash names the result. Nested messages are serialised
 * first and embedded as bytes, and the writer appends in call order, so the chained calls follow
 * the field numbers.
 */
#include "tx.h"

#include "amounts.h"
#include "crypto.h"
#include "keys.h"
#include "proto.h"

#include <algorithm>

namespace qelt {

namespace {

const QString kMsgSendType = QStringLiteral("/cosmos.bank.v1beta1.MsgSend");
const QString kMsgExecuteContractType = QStringLiteral("/cosmwasm.wasm.v1.MsgExecuteContract");
const QString kPubKeyType = QStringLiteral("/cosmos.crypto.secp256k1.PubKey");
constexpr qint64 kSignModeDirect = 1;

// A Cosmos coin carries its amount as decimal text, so it is not bound to 64 bits.
QString decimalText(const BigInt &n)
{
    return QString::fromStdString(n.str());
}

} // namespace

namespace detail {

QByteArray anyOf(const QString &typeUrl, const QByteArray &value)
{
    return ProtoWriter().string(1, typeUrl).bytes(2, value).toBytes();
}

} // namespace detail

QByteArray encodeCoin(const QString &denom, const BigInt &amount)
{
    // The amount is always written: 0 is the non-empty text "0".
    return ProtoWriter().string(1, denom).string(2, decimalText(amount)).toBytes();
}

EncodedMsg msgSend(const BigInt &amount, const QString &denom, const QString &from, const QString &to)
{
    ProtoWriter w;
    w.string(1, from).string(2, to).message(3, encodeCoin(denom, amount));
    return {kMsgSendType, w.toBytes()};
}

EncodedMsg msgExecuteContract(const Json &msg, const QString &sender, const Funds &funds)
{
    // The Cosmos SDK refuses coins that are not in denomination order; the caller's list is const,
    // so a copy is sorted.
    Funds sorted = funds;
    // QString's ordering compares UTF-16 code units; equal denominations keep their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    ProtoWriter w;
    w.string(1, sender).string(2, ChainConfig::escrowContract()).bytes(3, compactJson(msg));
    for (const auto &[denom, amount] : sorted)
        w.message(5, encodeCoin(denom, amount));
    return {kMsgExecuteContractType, w.toBytes()};
}

SignedTx buildTx(const TxArgs &args, const WalletKey &key)
{
    ProtoWriter body;
    for (const EncodedMsg &m : args.messages)
        body.message(1, detail::anyOf(m.typeUrl, m.value));
    body.string(2, args.memo);
    body.uint64(3, args.timeoutHeight);
    const QByteArray bodyBytes = body.toBytes();

    const QByteArray publicKey =
        detail::anyOf(kPubKeyType, ProtoWriter().bytes(1, key.publicKey()).toBytes());
    // Two messages deep: the inner one is the bytes 08 01 (direct mode), the outer one 0A 02 08
    // 01.
    const QByteArray modeInfo =
        ProtoWriter().message(1, ProtoWriter().uint64Int(1, kSignModeDirect).toBytes()).toBytes();
    const QByteArray signerInfo = ProtoWriter()
                                      .message(1, publicKey)
                                      .message(2, modeInfo)
                                      .uint64(3, args.sequence)
                                      .toBytes();
    // The fee grows with the message count, three messages paying three times feePerMsg, while the
    // gas limit is taken as given.
    const BigInt feeAmount = feePerMsg * BigInt(args.messages.size());
    const QByteArray fee = ProtoWriter()
                               .message(1, encodeCoin(ChainConfig::native(), feeAmount))
                               .uint64(2, BigInt(args.gasLimit))
                               .toBytes();
    const QByteArray authInfoBytes = ProtoWriter().message(1, signerInfo).message(2, fee).toBytes();

    // Chain id and account number are signed but not sent: the node puts in its own values, so the
    // signature does not verify on a chain with another id.
    const QByteArray signDoc = ProtoWriter()
                                   .bytes(1, bodyBytes)
                                   .bytes(2, authInfoBytes)
                                   .string(3, args.chainId)
                                   .uint64(4, args.accountNumber)
                                   .toBytes();
    const QByteArray signature = key.sign(signDoc);

    // The same body and auth info bytes that were signed, not encoded again.
    const QByteArray txRaw =
        ProtoWriter().bytes(1, bodyBytes).bytes(2, authInfoBytes).bytes(3, signature).toBytes();
    return {txRaw};
}

QString txHash(const QByteArray &txBytes)
{
    // Needs the final bytes, signature included, since the node hashes those same bytes.
    return QString::fromLatin1(crypto::sha256(txBytes).toHex().toUpper());
}

} // namespace qelt
