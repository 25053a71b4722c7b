/*
 * Turns identity levels, amounts and failures into the icon names, texts and rows that screens
 * display, and collects the services their view models use from the wallet scope.
 */
#include "elements/identity_presentation.h"

#include "core/amounts.h"
#include "elements/wallet_scope.h"

#include <QVariantMap>

namespace qelt {

QString identityLevelIcon(IdentityLevel level)
{
    switch (level) {
    case IdentityLevel::registered: return QStringLiteral("badge");
    case IdentityLevel::verified: return QStringLiteral("verified");
    case IdentityLevel::unregistered: break;
    }
    // The unregistered level leaves the switch and takes this glyph.
    return QStringLiteral("personOutline");
}

QString qeltText(const BigInt &amount)
{
    return formatAmount(amount) + QStringLiteral(" Qelt");
}

QString describeFailure(std::exception_ptr error, const WalletController *controller)
{
    // Without a controller the failure is described with an empty endpoint.
    return describeError(error, controller ? controller->endpoint() : QString());
}

QVariantMap infoRow(const QString &label, const QString &value, bool bold)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("bold"), bold}};
}

IdentityScreenServices IdentityScreenServices::of(const QObject *qmlObject)
{
    WalletScope &scope = WalletScope::read(qmlObject);
    // These are borrowed pointers, so the result must not outlive the scope.
    return {&scope.controller, scope.identityService, &scope.toasts, scope.services.clipboard,
            scope.services.filePicker};
}

} // namespace qelt
