/*
 * Gives QML the engine's one app lock service, made and started at the first request and kept in
 * the WalletScope for later ones.
 */
#include "elements/app_lock_singleton.h"

#include "elements/wallet_scope.h"

#include <QQmlEngine>

namespace qelt {

AppLockService *AppLockForeign::create(QQmlEngine *engine, QJSEngine *)
{
    WalletScope &scope = WalletScope::of(engine);
    if (!scope.appLock) {
        scope.appLock = new AppLockService(scope.controller, engine);
        scope.appLock->start();
    }
    QQmlEngine::setObjectOwnership(scope.appLock, QQmlEngine::CppOwnership);
    return scope.appLock;
}

} // namespace qelt
