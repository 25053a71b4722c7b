// CosmosClient queries of the identity module.
#include "client.h"

#include "identity.h"
#include "json_fields.h"

namespace qelt {

QCoro::Task<IdentityInfo> CosmosClient::identity(QString address)
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/identity/") + address);
    co_return IdentityInfo::fromJson(reply);
}

QCoro::Task<IdentityParams> CosmosClient::identityParams()
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/params"));
    co_return IdentityParams::fromJson(reply);
}

QCoro::Task<std::optional<Verifier>> CosmosClient::verifier(QString address)
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/verifier/") + address);
    if (!jsonfields::flag(reply, "found"))
        co_return std::nullopt;
    co_return Verifier::fromJson(jsonfields::object(reply, "verifier"));
}

QCoro::Task<QList<Verifier>> CosmosClient::verifiers()
{
    const Json reply = co_await get(QStringLiteral("/norvale/identity/v1/verifiers"),
                                    QueryParams{{QStringLiteral("pagination.limit"), QStringLiteral("500")}});
    QList<Verifier> out;
    for (const Json &entry : jsonfields::list(reply, "verifiers"))
        out.append(Verifier::fromJson(jsonfields::requireObject(entry, "verifiers")));
    co_return out;
}

} // namespace qelt
