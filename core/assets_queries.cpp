// CosmosClient queries of the assets module.
#include "client.h"

#include "assets.h"
#include "errors.h"
#include "json_fields.h"

namespace qelt {

namespace {

QueryParams byCreator(const QString &creator)
{
    return {{QStringLiteral("creator"), creator},
            {QStringLiteral("include_hidden"), QStringLiteral("true")},
            {QStringLiteral("pagination.limit"), QStringLiteral("200")}};
}

} // namespace

QCoro::Task<AssetParams> CosmosClient::assetParams()
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/params"));
    co_return AssetParams::fromJson(jsonfields::object(reply, "params"));
}

QCoro::Task<QStringList> CosmosClient::tokenDenomsBy(QString creator)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/tokens"), byCreator(creator));
    QStringList out;
    for (const Json &entry : jsonfields::list(reply, "tokens")) {
        const Json *denom = jsonfields::member(entry, "denom");
        if (!denom || !denom->is_string())
            throw FormatError(QStringLiteral("Unexpected entry in \"tokens\": no denomination."));
        out.append(fromStd(denom->get_ref<const std::string &>()));
    }
    co_return out;
}

QCoro::Task<QList<NftClass>> CosmosClient::classesBy(QString creator)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/classes"), byCreator(creator));
    QList<NftClass> out;
    for (const Json &entry : jsonfields::list(reply, "classes"))
        out.append(NftClass::fromJson(jsonfields::requireObject(entry, "classes")));
    co_return out;
}

QCoro::Task<NftClass> CosmosClient::classById(QString id)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/class/") + id);
    const Json *nftClass = jsonfields::member(reply, "class");
    if (!nftClass || !nftClass->is_object())
        throw FormatError(QStringLiteral("Unexpected value of \"class\": expected an object."));
    co_return NftClass::fromJson(*nftClass);
}

QCoro::Task<QList<Nft>> CosmosClient::nftsOwned(QString owner)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/nfts-owned/") + owner,
                                    QueryParams{{QStringLiteral("pagination.limit"), QStringLiteral("200")}});
    QList<Nft> out;
    for (const Json &entry : jsonfields::list(reply, "nfts"))
        out.append(Nft::fromJson(jsonfields::requireObject(entry, "nfts")));
    co_return out;
}

QCoro::Task<TokenInfo> CosmosClient::token(QString denom, std::optional<BigInt> balance)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/token"),
                                    QueryParams{{QStringLiteral("denom"), denom}});
    co_return TokenInfo::fromJson(reply, balance.value_or(0));
}

} // namespace qelt
