#pragma once

// Signing requests of dApps in the two Cosmos forms: cosmos_signDirect (a protobuf sign
// document) and cosmos_signAmino (a JSON sign document). Each request is checked against
// the wallet's account and chain, summarised for the user, signed with the account key
// and answered in the JSON form that the methods define. Nothing here broadcasts.

#include "core/bigint.h"
#include "core/json.h"
#include "core/walletconnect/strict_proto.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qelt {

class WalletKey;

using signdoc::DetailRow;

struct TxMessageSummary {
    QString title;
    QList<QPair<QString, QString>> rows;
    // Every field of the message, for the expandable details.
    QList<DetailRow> details;
};

// What the user is shown before signing.
struct TxSummary {
    QString chainId;
    QList<TxMessageSummary> messages;
    QString fee;
    QString memo;
    // Red warnings: the request hands over control of the account, or names another signer.
    QStringList dangers;
    // Amber warnings: a fee that is high, or higher than what the request moves.
    QStringList cautions;
    // The whole sign document as received, and for direct requests the decoded body and
    // auth info, as monospace text.
    QString data;
};

// The refusal of a sign document whose bytes or JSON could be read in more than one way.
inline QString unusualEncodingMessage()
{
    return signdoc::unusualEncodingMessage();
}

class SignDirectRequest {
public:
    // Checks and decodes the request parameters. SignRequestException with the text for the
    // dApp and the user when they are malformed, for another signer, another chain (skipped
    // when walletChainId is none), or carry a bad account number or bytes.
    static SignDirectRequest parse(const Json &params, const std::optional<QString> &walletChainId,
                                   const WalletKey &key);

    // SignRequestException "The transaction could not be read, so it will not be signed."
    // when the body or auth info is not protobuf; unusualEncodingMessage() when they are
    // not in the one canonical encoding of what they say (see strict_proto.h), and a
    // refusal when the auth info names a signer besides this wallet.
    TxSummary summarize() const;
    // The protobuf SignDoc: body bytes, auth info bytes, chain id, account number.
    QByteArray signDocBytes() const;
    // {"signed": the sign document as received, "signature": {pub_key, signature}}.
    Json sign(const WalletKey &key) const;

    QString chainId;
    BigInt accountNumber;
    QByteArray bodyBytes;
    QByteArray authInfoBytes;
    Json signDoc;
    // The wallet's address and public key, to tell its own signer fields from others.
    QString walletAddress;
    QByteArray walletPublicKey;
};

class SignAminoRequest {
public:
    static SignAminoRequest parse(const Json &params, const std::optional<QString> &walletChainId,
                                  const WalletKey &key);
    // SignRequestException "Malformed request." for msgs that are not a list or coins that
    // are not objects. (A document that repeats a key is refused before: the JSON reader
    // merges repeats, so the service tests the received text with hasDuplicateKeys.)
    TxSummary summarize() const;
    // UTF-8 of canonicalJson(signDoc).
    QByteArray signBytes() const;
    Json sign(const WalletKey &key) const;

    Json signDoc;
    QString walletAddress;
};

// [{"algo":"secp256k1","address":…,"pubkey":base64 of the compressed key}].
Json getAccountsResult(const WalletKey &key);

// The amino canonical form: keys sorted deeply by UTF-16 code units, compact, and "&", "<",
// ">" written as \u0026, \u003c, \u003e. SignRequestException "Malformed request." for
// documents nested deeper than any transaction.
QString canonicalJson(const Json &value);

} // namespace qelt
