#pragma once

#include "core/assets.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qelt {

// What the cards, rows and the details sheet of the assets screens show, as maps of
// texts for QML. Chips are {text, tone} with tone "grey", "amber" or "red".

// Minting into a collection: NFTs enabled, the collection neither hidden nor sold out.
bool canMintInto(const AssetParams &params, const NftClass &nftClass);
// Minting a token: tokens enabled, the token not hidden, administered by `address`, and
// some left under its cap (a token without a cap always has some left).
bool canMintToken(const AssetParams &params, const TokenInfo &token, const QString &address);

// {key, badge, name, classId, chips, reason, canMint}
QVariantMap collectionRow(const NftClass &nftClass, int held, bool canMint);
// {key, denom, symbol, name, issuer, balanceText, chips, tokenIdText, hasMint, canMint, mintLabel}
QVariantMap tokenRow(const TokenInfo &token, const QString &address, bool hasMint, bool canMint);
// {key, classId, nftId, title ("#{id}"), subtitle (the collection's name or ID), soulbound}
QVariantMap nftRow(const Nft &nft, const std::optional<NftClass> &nftClass);
// The key of an NFT in the lists: "{classId}/{id}".
QString nftKey(const Nft &nft);
// The details sheet: {title, collectionName, rows: [{label, value, copyValue, style}],
// soulbound}. A missing collection record counts as not soulbound.
QVariantMap nftDetails(const Nft &nft, const std::optional<NftClass> &nftClass);

} // namespace qelt
