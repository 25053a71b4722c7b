// CosmosClient queries of the identity module.
#include "client.h"

#include "identity.h"

namespace qelt {

// The address is taken by value, so the coroutine frame owns its copy whatever becomes of the
// caller's string while the request is pending.
QCoro::Task<IdentityInfo> CosmosClient::identity(QString address)
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/identity/") + pathSegment(address));
    co_return IdentityInfo::fromJson(reply);
}

QCoro::Task<IdentityParams> CosmosClient::identityParams()
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/params"));
    co_return IdentityParams::fromJson(reply);
}

QCoro::Task<std::optional<Verifier>> CosmosClient::verifier(QString address)
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/verifier/") + pathSegment(address));
    // A reply that says the address is no verifier ends as an empty optional, not as an exception.
    co_return verifierFromReply(reply);
}

QCoro::Task<QList<Verifier>> CosmosClient::verifiers()
{
    // The explicit limit replaces the node's default page size; the result holds the entries of
    // this one reply.
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/verifiers"),
                                    QueryParams{{QStringLiteral("pagination.limit"), QStringLiteral("500")}});
    co_return verifiersFromReply(reply);
}

} // namespace qelt
