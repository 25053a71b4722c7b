/*
 * Turns asset records into the maps that the asset lists and the details sheet display. The
 * builders keep no state: each takes a record plus what the caller has worked out, such as a held
 * count or a mint permission, and returns a new map. The two canMint checks stand apart from the
 * row builders, so the caller runs them and passes the answer in. List rows and the details sheet
 * get their key from the same nftKey(), so a row's key is enough to find its NFT again.
 */
#include "screens/assets/asset_rows.h"

#include "core/bigint.h"
#include "core/format.h"

#include <QVariantList>

namespace qelt {

namespace {

QVariantMap chip(const QString &text, const char *tone = "grey")
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

// The value may be shortened for display, so copyValue carries the full text. Rows that leave it
// out still have the entry, as an empty string.
QVariantMap infoRow(const QString &label, const QString &value, const QString &copyValue = {},
                    const QString &style = {})
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("copyValue"), copyValue},
            {QStringLiteral("style"), style}};
}

const QString kHidden = QStringLiteral("Hidden by governance");

} // namespace

bool canMintInto(const AssetParams &params, const NftClass &nftClass)
{
    return params.nftEnabled && !nftClass.hidden && !nftClass.soldOut();
}

bool canMintToken(const AssetParams &params, const TokenInfo &token, const QString &address)
{
    const std::optional<BigInt> remaining = token.remaining();
    // The address must be non-empty before it is compared: a token with an empty admin would
    // otherwise match a wallet without an address and count as mintable.
    return params.tokensEnabled && !token.hidden && !address.isEmpty() && token.admin == address
        && (!remaining || *remaining > 0);
}

QVariantMap collectionRow(const NftClass &c, int held, bool canMint)
{
    QVariantList chips;
    // A maxSupply of 0 means no cap: 12 minted with a cap of 100 reads "12 of 100 minted", without
    // a cap "12 minted".
    chips.append(chip(c.maxSupply > 0
                          ? QStringLiteral("%1 of %2 minted").arg(toDecimal(c.minted), toDecimal(c.maxSupply))
                          : QStringLiteral("%1 minted").arg(toDecimal(c.minted))));
    if (held >= 1)
        chips.append(chip(QStringLiteral("%1 in this wallet").arg(held)));
    if (c.soulbound)
        chips.append(chip(QStringLiteral("Soulbound")));
    if (c.mutableNfts)
        chips.append(chip(QStringLiteral("Editable")));
    if (c.soldOut())
        chips.append(chip(QStringLiteral("Sold out"), "amber"));
    if (c.hidden)
        chips.append(chip(kHidden, "red"));
    // With no symbol the badge is the first letter of the name, so "cats" gives "C". The reason is
    // filled in only while the collection is hidden, so a reason kept on a visible one is not
    // shown.
    return {{QStringLiteral("key"), c.id},
            {QStringLiteral("badge"), c.symbol.isEmpty() ? c.name.left(1).toUpper() : c.symbol},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("classId"), c.id},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("reason"),
             c.hidden && !c.hiddenReason.isEmpty() ? QStringLiteral("Reason: ") + c.hiddenReason : QString()},
            {QStringLiteral("canMint"), canMint}};
}

QVariantMap tokenRow(const TokenInfo &t, const QString &address, bool hasMint, bool canMint)
{
    // The empty check keeps a wallet without an address from claiming tokens whose creator is
    // empty.
    const bool mine = !address.isEmpty() && t.creator == address;
    QVariantList chips;
    chips.append(chip(QStringLiteral("Supply ") + t.format(t.supply)));
    if (t.maxSupply > 0)
        chips.append(chip(QStringLiteral("Max ") + t.format(t.maxSupply)));
    // Shown only to the creator once the admin is someone else. Created by A with admin A gives no
    // chip, an empty admin gives "Supply fixed", and admin B gives "Minting handed over".
    if (mine && t.admin != address)
        chips.append(chip(t.admin.isEmpty() ? QStringLiteral("Supply fixed") : QStringLiteral("Minting handed over")));
    if (t.hidden)
        chips.append(chip(kHidden, "red"));
    // canMint is combined with hasMint, so a row without a mint button can't report that minting
    // is possible, whatever the caller passed.
    return {{QStringLiteral("key"), t.denom},
            {QStringLiteral("denom"), t.denom},
            {QStringLiteral("symbol"), t.symbol},
            {QStringLiteral("name"), t.name},
            {QStringLiteral("issuer"),
             mine ? QStringLiteral("Created by you") : QStringLiteral("Issued by ") + shortAddress(t.creator, 9, 4)},
            {QStringLiteral("balanceText"), t.format(t.balance)},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("tokenIdText"), shortAddress(t.denom, 14, 12)},
            {QStringLiteral("hasMint"), hasMint},
            {QStringLiteral("canMint"), hasMint && canMint},
            {QStringLiteral("mintLabel"), QStringLiteral("Mint more ") + t.symbol}};
}

QString nftKey(const Nft &nft)
{
    return nft.classId + QLatin1Char('/') + nft.id;
}

QVariantMap nftRow(const Nft &nft, const std::optional<NftClass> &c)
{
    return {{QStringLiteral("key"), nftKey(nft)},
            {QStringLiteral("classId"), nft.classId},
            {QStringLiteral("nftId"), nft.id},
            {QStringLiteral("title"), QStringLiteral("#") + nft.id},
            {QStringLiteral("subtitle"), c ? c->name : nft.classId},
            {QStringLiteral("soulbound"), c && c->soulbound}};
}

QVariantMap nftDetails(const Nft &nft, const std::optional<NftClass> &c)
{
    QVariantList rows;
    rows.append(infoRow(QStringLiteral("Collection"), nft.classId, {}, QStringLiteral("mono")));
    // Without the collection record the creator is unknown, so the row is left out rather than
    // shown empty.
    if (c)
        rows.append(infoRow(QStringLiteral("Creator"), shortAddress(c->creator, 12, 6), c->creator));
    if (!nft.uri.isEmpty())
        rows.append(infoRow(QStringLiteral("Image link"), shortAddress(nft.uri, 18, 6), nft.uri));
    if (!nft.data.isEmpty())
        rows.append(infoRow(QStringLiteral("Details"), nft.data, nft.data, QStringLiteral("mono")));
    // Without a record the sheet makes no statement about transfers, although the soulbound flag
    // in the returned map is then false.
    if (c) {
        rows.append(infoRow(QStringLiteral("Transferable"),
                            c->soulbound ? QStringLiteral("No, soulbound") : QStringLiteral("Yes")));
        if (c->hidden)
            rows.append(infoRow(QStringLiteral("Status"), kHidden));
    }
    return {{QStringLiteral("key"), nftKey(nft)},
            {QStringLiteral("title"), QStringLiteral("#") + nft.id},
            {QStringLiteral("collectionName"), c ? c->name : nft.classId},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("soulbound"), c && c->soulbound}};
}

} // namespace qelt
