// CosmosClient queries of the attest module.
#include "core/client.h"

#include "core/documents/attest.h"

namespace qelt {

QCoro::Task<AttestationInfo> CosmosClient::attestation(QString hash)
{
    // The reply goes whole to fromJson, and a FormatError it throws surfaces where the caller
    // awaits the task, not where the call is made.
    const Json reply = co_await get(QStringLiteral("/norvale/attest/v1/attestation/") + hash);
    co_return AttestationInfo::fromJson(reply);
}

QCoro::Task<AttestParams> CosmosClient::attestParams()
{
    const Json reply = co_await get(QStringLiteral("/norvale/attest/v1/params"));
    co_return AttestParams::fromJson(reply);
}

} // namespace qelt
