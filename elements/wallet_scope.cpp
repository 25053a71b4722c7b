/*
 * Stores a pointer to the scope as a dynamic property of the QML engine, from which the singletons
 * and view models find it again.
 */
#include "elements/wallet_scope.h"

#include "core/errors.h"

#include <QQmlEngine>

namespace qelt {

namespace {
constexpr const char *kScopeProperty = "_qeltWalletScope";
}

// The services are copied, so their pointers must be filled in before this call; the rest is held
// by reference.
WalletScope::WalletScope(WalletController &controller, const PlatformServices &services,
                         Toasts &toasts, Navigation &navigation)
    : controller(controller), services(services), toasts(toasts), navigation(navigation)
{
}

void WalletScope::install(QQmlEngine &engine)
{
    // Stored as void * because of() asks for exactly that type. The engine does not own the scope,
    // which must outlive its use.
    engine.setProperty(kScopeProperty, QVariant::fromValue(static_cast<void *>(this)));
}

WalletScope &WalletScope::of(QQmlEngine *engine)
{
    void *scope = engine ? engine->property(kScopeProperty).value<void *>() : nullptr;
    if (!scope)
        throw StateError(QStringLiteral("No wallet scope above this item."));
    return *static_cast<WalletScope *>(scope);
}

WalletScope &WalletScope::read(const QObject *qmlObject)
{
    return of(qmlEngine(qmlObject));
}

WalletController *WalletForeign::create(QQmlEngine *engine, QJSEngine *)
{
    WalletController *controller = &WalletScope::of(engine).controller;
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

} // namespace qelt
