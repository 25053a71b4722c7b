/*
 * Takes raw transaction bytes apart and renders the result as JSON. decodeTx reads the outer
 * message, keeps its body and auth info bytes, then parses those into messages, signer infos and
 * fee; the value inside a message or public key stays undecoded. secp256k1Key and the messageJson
 * callback deal with those values later, and signDocBytes builds the signed bytes from the kept
 * ones. Malformed input throws FormatError, so no partly filled DecodedTx is returned.
 */
#include "tx_decode.h"

#include "proto_read.h"

#include "core/errors.h"

namespace qelt::devnet {

namespace {

constexpr const char *kSecp256k1PubKey = "/cosmos.crypto.secp256k1.PubKey";

AnyMsg decodeAny(QByteArrayView bytes)
{
    const ProtoFields f = readMessage(bytes, {1, 2});
    return AnyMsg{stringField(f, 1), bytesField(f, 2)};
}

SignerInfo decodeSignerInfo(QByteArrayView bytes)
{
    const ProtoFields f = readMessage(bytes, {1, 2, 3});
    SignerInfo info;
    if (const auto pk = messageField(f, 1))
        info.publicKey = decodeAny(*pk);
    if (const auto modeInfo = messageField(f, 2)) {
        const ProtoFields m = readMessage(*modeInfo, {1, 2});
        if (const auto single = messageField(m, 1)) {
            const ProtoFields s = readMessage(*single, {1});
            // uint64Field has bounded the value, so the conversion cannot lose bits. A single
            // entry without a mode sets 0, which differs from having no single entry at all.
            info.singleMode = uint64Field(s, 1).convert_to<quint64>();
        }
        info.multiMode = messageField(m, 2).has_value();
    }
    info.sequence = uint64Field(f, 3);
    return info;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

DecodedTx decodeTx(QByteArrayView raw)
{
    DecodedTx tx;
    const ProtoFields txRaw = readMessage(raw, {1, 2, 3});
    tx.bodyBytes = bytesField(txRaw, 1);
    tx.authInfoBytes = bytesField(txRaw, 2);
    for (QByteArrayView sig : repeatedField(txRaw, 3))
        tx.signatures.append(sig.toByteArray());

    // TxBody: messages, memo, timeout height, extension options, non-critical extension options.
    const ProtoFields body = readMessage(tx.bodyBytes, {1, 2, 3, 1023, 2047});
    if (!repeatedField(body, 1023).isEmpty())
        throw FormatError(QStringLiteral("unknown extension options"));
    // Called for its check alone: an entry that is not length-delimited throws, while well-formed
    // ones are accepted and not kept.
    repeatedField(body, 2047);
    for (QByteArrayView any : repeatedField(body, 1))
        tx.messages.append(decodeAny(any));
    tx.memo = stringField(body, 2);
    tx.timeoutHeight = uint64Field(body, 3);

    // AuthInfo: signer infos, fee, tip.
    const ProtoFields authInfo = readMessage(tx.authInfoBytes, {1, 2, 3});
    for (QByteArrayView info : repeatedField(authInfo, 1))
        tx.signerInfos.append(decodeSignerInfo(info));
    if (const auto fee = messageField(authInfo, 2)) {
        tx.hasFee = true;
        const ProtoFields f = readMessage(*fee, {1, 2, 3, 4});
        for (QByteArrayView coin : repeatedField(f, 1))
            tx.feeAmount.append(decodeWireCoin(coin));
        tx.gasLimit = uint64Field(f, 2);
        tx.payer = stringField(f, 3);
        tx.granter = stringField(f, 4);
    }
    // A tip that is present but empty is refused too, so txJson can write null for every
    // transaction decoded here.
    if (messageField(authInfo, 3))
        throw FormatError(QStringLiteral("tips are not supported"));
    return tx;
}

// nullopt means another key type; a key message without field 1 gives an empty array. decodeTx has
// not looked inside the value, so a malformed key throws FormatError only here.
std::optional<QByteArray> secp256k1Key(const AnyMsg &publicKey)
{
    if (publicKey.typeUrl != QLatin1String(kSecp256k1PubKey))
        return std::nullopt;
    const ProtoFields f = readMessage(publicKey.value, {1});
    return bytesField(f, 1);
}

QByteArray signDocBytes(const DecodedTx &tx, const QString &chainId, quint64 accountNumber)
{
    ProtoWriter w;
    // Uses the received bytes: encoding the parsed fields again could give other bytes, and the
    // signature would no longer match.
    w.bytes(1, tx.bodyBytes);
    w.bytes(2, tx.authInfoBytes);
    w.string(3, chainId);
    w.uint64(4, BigInt(accountNumber));
    return w.toBytes();
}

QString signModeName(quint64 mode)
{
    switch (mode) {
    case 0: return QStringLiteral("SIGN_MODE_UNSPECIFIED");
    case 1: return QStringLiteral("SIGN_MODE_DIRECT");
    case 2: return QStringLiteral("SIGN_MODE_TEXTUAL");
    case 3: return QStringLiteral("SIGN_MODE_DIRECT_AUX");
    case 127: return QStringLiteral("SIGN_MODE_LEGACY_AMINO_JSON");
    case 191: return QStringLiteral("SIGN_MODE_EIP_191");
    default: return QString::number(mode);
    }
}

Json txJson(const DecodedTx &tx, const std::function<Json(const AnyMsg &)> &messageJson)
{
    Json messages = Json::array();
    for (const AnyMsg &m : tx.messages) {
        Json j = {{"@type", toStd(m.typeUrl)}};
        // update overwrites an equal key, so an "@type" from messageJson replaces the one set
        // above rather than appearing twice.
        j.update(messageJson(m));
        messages.push_back(std::move(j));
    }
    // The 64-bit numbers go out as decimal strings, since a JSON reader that uses doubles would
    // round values above 2^53.
    Json body = {{"messages", std::move(messages)},
                 {"memo", toStd(tx.memo)},
                 {"timeout_height", tx.timeoutHeight.str()},
                 {"extension_options", Json::array()},
                 {"non_critical_extension_options", Json::array()}};

    Json signerInfos = Json::array();
    for (const SignerInfo &info : tx.signerInfos) {
        // Stays null without a public key. A key of another type shows its "@type" alone, with no
        // "key" member.
        Json pk = nullptr;
        if (info.publicKey) {
            pk = {{"@type", toStd(info.publicKey->typeUrl)}};
            if (const auto key = secp256k1Key(*info.publicKey))
                pk["key"] = toStd(base64(*key));
        }
        Json modeInfo = Json::object();
        // Single wins if both are set; with neither, mode_info stays an empty object.
        if (info.singleMode)
            modeInfo["single"] = {{"mode", toStd(signModeName(*info.singleMode))}};
        else if (info.multiMode)
            modeInfo["multi"] = {{"bitarray", nullptr}, {"mode_infos", Json::array()}};
        signerInfos.push_back(
            Json{{"public_key", std::move(pk)}, {"mode_info", std::move(modeInfo)}, {"sequence", info.sequence.str()}});
    }
    Json fee = {{"amount", wireCoinsJson(tx.feeAmount)},
                {"gas_limit", tx.gasLimit.str()},
                {"payer", toStd(tx.payer)},
                {"granter", toStd(tx.granter)}};
    Json authInfo = {{"signer_infos", std::move(signerInfos)}, {"fee", std::move(fee)}, {"tip", nullptr}};

    Json signatures = Json::array();
    for (const QByteArray &sig : tx.signatures)
        signatures.push_back(toStd(base64(sig)));
    return Json{{"body", std::move(body)}, {"auth_info", std::move(authInfo)}, {"signatures", std::move(signatures)}};
}

} // namespace qelt::devnet
