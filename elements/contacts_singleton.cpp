/*
 * Hands QML the ContactsService kept in the engine's WalletScope, creating it at the first
 * request; CppOwnership keeps the QML engine from deleting it.
 */
#include "elements/contacts_singleton.h"

#include "elements/wallet_scope.h"

#include <QQmlEngine>

namespace qelt {

ContactsService *ContactsForeign::create(QQmlEngine *engine, QJSEngine *)
{
    WalletScope &scope = WalletScope::of(engine);
    if (!scope.contacts)
        scope.contacts = new ContactsService(scope.controller, engine);
    QQmlEngine::setObjectOwnership(scope.contacts, QQmlEngine::CppOwnership);
    return scope.contacts;
}

} // namespace qelt
