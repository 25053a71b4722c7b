#pragma once

#include "coins.h"

#include "core/bigint.h"
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qelt::devnet {

struct AnyMsg {
    QString typeUrl;
    QByteArray value;
};

struct SignerInfo {
    std::optional<AnyMsg> publicKey;
    // The single sign mode; none when the mode info is absent or of several signers.
    std::optional<quint64> singleMode;
    bool multiMode = false;
    BigInt sequence;
};

// A raw transaction taken apart. The body and auth info bytes are kept as they came:
// they are what the signature covers.
struct DecodedTx {
    QByteArray bodyBytes;
    QByteArray authInfoBytes;
    QList<QByteArray> signatures;

    QList<AnyMsg> messages;
    QString memo;
    BigInt timeoutHeight;

    QList<SignerInfo> signerInfos;
    bool hasFee = false;
    QList<WireCoin> feeAmount;
    BigInt gasLimit;
    QString payer;
    QString granter;
};

// Reads TxRaw, TxBody and AuthInfo. FormatError for anything malformed, including
// fields that these messages do not have.
DecodedTx decodeTx(QByteArrayView raw);

// The 33-byte key of a "/cosmos.crypto.secp256k1.PubKey"; none for other key types.
std::optional<QByteArray> secp256k1Key(const AnyMsg &publicKey);

// The SignDoc of direct mode: body bytes, auth info bytes, chain id, account number.
QByteArray signDocBytes(const DecodedTx &tx, const QString &chainId, quint64 accountNumber);

// The transaction in the gateway's JSON: {"body", "auth_info", "signatures"}. messageJson
// gives the members of a message after its "@type".
Json txJson(const DecodedTx &tx, const std::function<Json(const AnyMsg &)> &messageJson);

QString signModeName(quint64 mode);

} // namespace qelt::devnet
