#pragma once

#include "bigint.h"
#include "json.h"
#include "tx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelt {

// True for user-issued token denominations, "asset/{creator}/{short ID}".
bool isAssetDenom(const QString &denom);

// One user token.
struct TokenInfo {
    QString denom;
    QString creator;
    QString admin;
    QString name;
    QString symbol;
    int decimals = 0;
    QString description;
    BigInt supply;
    BigInt minted;
    BigInt maxSupply; // 0 = no cap
    BigInt balance;
    bool hidden = false;
    QString hiddenReason;

    // maxSupply - minted under a cap; none without one.
    std::optional<BigInt> remaining() const;
    // formatUnits(amount, decimals).
    QString format(const BigInt &amount) const;
    TokenInfo withBalance(const BigInt &newBalance) const;
    // Stand-in metadata of a denomination the chain has not described: named after the
    // denomination, its last "/" part in capitals as symbol, 0 decimals, nothing held.
    static TokenInfo unknown(const QString &denom);

    // From a whole token query reply ("token", "metadata", "supply").
    static TokenInfo fromJson(const Json &reply, const BigInt &balance = 0);
};

// One NFT collection.
struct NftClass {
    QString id;
    QString creator;
    QString name;
    QString symbol;
    bool soulbound = false;
    bool mutableNfts = false; // "mutable"
    BigInt maxSupply;         // 0 = no cap
    BigInt minted;
    bool hidden = false;
    QString hiddenReason;

    bool soldOut() const { return maxSupply > 0 && minted >= maxSupply; }

    static NftClass fromJson(const Json &obj);
};

struct Nft {
    QString classId;
    QString id;
    QString uri;
    QString data;

    static Nft fromJson(const Json &obj);
};

// The assets module's parameters.
struct AssetParams {
    bool nftEnabled = false;
    bool tokensEnabled = false;
    BigInt classFee;
    BigInt nftMintFee;
    BigInt tokenMintFee;
    qint64 maxDescriptionLen = 512;
    qint64 maxUriLen = 256;
    qint64 maxDataLen = 2048;

    // From the reply's "params" object.
    static AssetParams fromJson(const Json &params);
};

// What the assets screen shows.
struct AssetsOverview {
    AssetParams params;
    QList<NftClass> classes;
    QList<Nft> nfts;
    QList<TokenInfo> tokens;
    BigInt nativeBalance;

    QList<Nft> nftsIn(const NftClass &nftClass) const;
};

// The identifier and text rules of the asset forms. Each gives an error text or none;
// every rule accepts an empty text.
struct AssetRules {
    static std::optional<QString> symbolError(const QString &text);
    static std::optional<QString> classIdError(const QString &text);
    static std::optional<QString> subdenomError(const QString &text);
    static std::optional<QString> nftIdError(const QString &text);
    static std::optional<QString> nameError(const QString &text);
    static std::optional<QString> lengthError(const QString &text, qint64 max);
    static std::optional<QString> jsonError(const QString &text);

    // 2^200: no supply, cap or mint amount may reach it.
    static const BigInt maxAmount;
};

// Decoders of the assets query replies (FormatError for members of the wrong type).
AssetParams assetParamsFromReply(const Json &reply);        // its "params" object
QStringList tokenDenomsFromReply(const Json &reply);        // each "denom" of "tokens"
QList<NftClass> classesFromReply(const Json &reply);        // "classes"
NftClass classFromReply(const Json &reply);                 // "class", which must be an object
QList<Nft> nftsFromReply(const Json &reply);                // "nfts"

// Proposes a collection ID or token short ID from a name.
QString slugify(const QString &text);

struct CreateClassFields {
    QString creator;
    QString id;
    QString name;
    QString symbol;
    QString description;
    QString uri;
    bool soulbound = false;
    bool mutableNfts = false;
    std::optional<BigInt> maxSupply; // none = no cap
    BigInt fee;                      // qelm
};

struct MintNftFields {
    QString minter;
    QString classId;
    QString id;        // empty: numbered by the network
    QString recipient; // empty: the minter
    QString uri;
    QString data;
    BigInt fee;
};

struct CreateTokenFields {
    QString creator;
    QString subdenom;
    QString name;
    QString symbol;
    int decimals = 0;
    QString description;
    QString uri;
    std::optional<BigInt> maxSupply; // none = no cap
    BigInt initialSupply;
    BigInt fee;
};

struct MintTokensFields {
    QString sender;
    QString denom;
    BigInt amount;
    QString recipient; // empty: the sender
    BigInt fee;
};

struct SendNftFields {
    QString sender;
    QString classId;
    QString id;
    QString recipient;
};

EncodedMsg msgCreateClass(const CreateClassFields &f);
EncodedMsg msgMintNft(const MintNftFields &f);
EncodedMsg msgCreateToken(const CreateTokenFields &f);
EncodedMsg msgMintTokens(const MintTokensFields &f);
EncodedMsg msgSendNft(const SendNftFields &f);

} // namespace qelt
