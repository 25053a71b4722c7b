/*
 * Gives QML the update checker held in the engine's scope, making it on first use and storing it
 * there, so later calls return the same one.
 */
#include "elements/updater_singleton.h"

#include "elements/wallet_scope.h"

#include <QQmlEngine>

namespace qelt {

AppUpdater *UpdaterForeign::create(QQmlEngine *engine, QJSEngine *)
{
    WalletScope &scope = WalletScope::of(engine);
    if (!scope.updater) {
        scope.updater = new AppUpdater(defaultRegisterUrl(), engine);
        scope.updater->setUrlLauncher(scope.services.urlLauncher);
    }
    // Keeps the QML engine from taking ownership of an object the scope still points to.
    QQmlEngine::setObjectOwnership(scope.updater, QQmlEngine::CppOwnership);
    return scope.updater;
}

} // namespace qelt
