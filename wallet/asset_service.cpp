/*
 * Submits one asset message through the wallet controller with the asset gas limit, then announces
 * the resulting hash.
 */
#include "wallet/asset_service.h"

#include "core/amounts.h"
#include "core/errors.h"

namespace qelt {

AssetService::AssetService(WalletController &controller, QObject *parent)
    : QObject(parent), m_controller(&controller)
{
}

QCoro::Task<QString> AssetService::submitAsset(EncodedMsg message, StageCallback onStage)
{
    if (!m_controller)
        throw StateError(QStringLiteral("No wallet is open."));
    const QPointer<AssetService> self(this);
    const QString hash = co_await m_controller->submit({std::move(message)}, std::move(onStage),
                                                       ChainConfig::assetGasLimit, QString());
    // The service may be destroyed during the wait; the caller then still gets the hash, without
    // the signal.
    if (self)
        Q_EMIT submitted(hash);
    co_return hash;
}

} // namespace qelt
