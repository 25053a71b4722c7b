#pragma once

// Signing requests of dApps in the two Cosmos forms: cosmos_signDirect (a protobuf sign
// document) and cosmos_signAmino (a JSON sign document). Each request is checked against
// the wallet's account and chain, summarised for the user, signed with the account key
// and answered in the JSON form that the methods define. Nothing here broadcasts.

#include "core/bigint.h"
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qelt {

class WalletKey;

struct TxMessageSummary {
    QString title;
    QList<QPair<QString, QString>> rows;
};

// What the user is shown before signing.
struct TxSummary {
    QString chainId;
    QList<TxMessageSummary> messages;
    QString fee;
    QString memo;
};

class SignDirectRequest {
public:
    // Checks and decodes the request parameters. SignRequestException with the text for the
    // dApp and the user when they are malformed, for another signer, another chain (skipped
    // when walletChainId is none), or carry a bad account number or bytes.
    static SignDirectRequest parse(const Json &params, const std::optional<QString> &walletChainId,
                                   const WalletKey &key);

    // SignRequestException "The transaction could not be read, so it will not be signed."
    // when the body or auth info is not a readable transaction.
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
};

class SignAminoRequest {
public:
    static SignAminoRequest parse(const Json &params, const std::optional<QString> &walletChainId,
                                  const WalletKey &key);
    // SignRequestException "Malformed request." for msgs that are not a list or coins that
    // are not objects.
    TxSummary summarize() const;
    // UTF-8 of canonicalJson(signDoc).
    QByteArray signBytes() const;
    Json sign(const WalletKey &key) const;

    Json signDoc;
};

// [{"algo":"secp256k1","address":…,"pubkey":base64 of the compressed key}].
Json getAccountsResult(const WalletKey &key);

// The amino canonical form: keys sorted deeply by UTF-16 code units, compact, and "&", "<",
// ">" written as \u0026, \u003c, \u003e. SignRequestException "Malformed request." for
// documents nested deeper than any transaction.
QString canonicalJson(const Json &value);

} // namespace qelt
