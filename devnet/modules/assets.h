#pragma once

#include "module_support.h"

#include <map>
#include <utility>

namespace qelt::devnet {

struct AssetClassRecord {
    QString id;
    QString creator;
    QString name;
    QString symbol;
    QString description;
    QString uri;
    bool soulbound = false;
    bool mutableNfts = false;
    BigInt maxSupply; // 0: no cap
    BigInt minted;
    bool hidden = false;
    QString hiddenReason;
};

struct NftRecord {
    QString classId;
    QString id;
    QString uri;
    QString data;
    QString owner;
};

struct TokenRecord {
    QString denom;
    QString creator;
    QString admin;
    QString subdenom;
    QString name;
    QString symbol;
    int decimals = 0;
    QString description;
    QString uri;
    BigInt minted;
    BigInt maxSupply; // 0: no cap
    bool hidden = false;
    QString hiddenReason;
};

// What the assets module keeps in the chain state.
struct AssetsModuleState {
    bool nftEnabled = true;
    bool tokensEnabled = true;
    BigInt classFee;
    BigInt nftMintFee;
    BigInt tokenMintFee;
    qint64 maxDescriptionLen = 512;
    qint64 maxUriLen = 256;
    qint64 maxDataLen = 2048;
    std::map<QString, AssetClassRecord> classes;
    std::map<std::pair<QString, QString>, NftRecord> nfts; // (class ID, NFT ID)
    std::map<QString, TokenRecord> tokens;                 // by denomination
};

// User-issued tokens ("asset/{creator}/{short ID}") and NFT collections.
//
// Genesis (modules.assets, every member optional):
//   {"params": {"nft_enabled", "tokens_enabled", "class_fee", "nft_mint_fee", "token_mint_fee",
//               "max_description_len", "max_uri_len", "max_data_len"},
//    "tokens": [{"creator", "subdenom", "name", "symbol", "decimals", "description", "uri",
//                "max_supply", "hidden", "hidden_reason", "holders": [{"address", "amount"}]}],
//    "classes": [{"id", "creator", "name", "symbol", "description", "uri", "soulbound", "mutable",
//                 "max_supply", "hidden", "hidden_reason", "nfts": [{"id", "owner", "uri", "data"}]}]}
// Fees are amounts of qelm (text, number or coin object).
class AssetsModule : public MessageModule {
public:
    static constexpr const char *msgCreateClass = "/norvale.assets.MsgCreateClass";
    static constexpr const char *msgMintNft = "/norvale.assets.MsgMintNFT";
    static constexpr const char *msgSendNft = "/norvale.assets.MsgSendNFT";
    static constexpr const char *msgCreateToken = "/norvale.assets.MsgCreateToken";
    static constexpr const char *msgMintTokens = "/norvale.assets.MsgMintTokens";

    AssetsModule();
    MsgCheck check(const QString &typeUrl, QByteArrayView value) const override;
    void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const override;
    Json toJson(const QString &typeUrl, QByteArrayView value) const override;
    void initGenesis(const Genesis &genesis, ChainState &state) const override;
    void registerRoutes(Routes &routes) const override;
};

// Parameters and a few assets of the demo network: tokens and an NFT collection held by
// the demo account, one token of another issuer, and one hidden token.
Json demoAssetsGenesis(const QString &demoAccount, const QString &otherIssuer);

} // namespace qelt::devnet
