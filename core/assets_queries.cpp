// CosmosClient queries of the assets module.
#include "client.h"

#include "assets.h"

namespace qelt {

namespace {

// Parameters shared by the token and collection lists. Hidden entries are asked for as well, so
// creators still see their own, marked by the hidden flag. The limit is 200 entries in a single
// request; no further page is fetched.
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
    co_return assetParamsFromReply(reply);
}

// The creator is taken by value because a coroutine can outlive the caller's string while it
// waits. Only denominations come back; the details of each token need a call to token().
QCoro::Task<QStringList> CosmosClient::tokenDenomsBy(QString creator)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/tokens"), byCreator(creator));
    co_return tokenDenomsFromReply(reply);
}

QCoro::Task<QList<NftClass>> CosmosClient::classesBy(QString creator)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/classes"), byCreator(creator));
    co_return classesFromReply(reply);
}

QCoro::Task<NftClass> CosmosClient::classById(QString id)
{
    // The ID becomes part of the path, so it goes through pathSegment() first.
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/class/") + pathSegment(id));
    co_return classFromReply(reply);
}

QCoro::Task<QList<Nft>> CosmosClient::nftsOwned(QString owner)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/nfts-owned/") + pathSegment(owner),
                                    QueryParams{{QStringLiteral("pagination.limit"), QStringLiteral("200")}});
    co_return nftsFromReply(reply);
}

// The denomination contains slashes, so it travels as a query parameter and not in the path. A
// balance of none is stored as 0, and the result does not show the difference.
QCoro::Task<TokenInfo> CosmosClient::token(QString denom, std::optional<BigInt> balance)
{
    const Json reply = co_await get(QStringLiteral("/norvale/assets/v1/token"),
                                    QueryParams{{QStringLiteral("denom"), denom}});
    co_return TokenInfo::fromJson(reply, balance.value_or(0));
}

} // namespace qelt
