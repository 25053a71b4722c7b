#include "elements/navigation.h"

#include "elements/wallet_scope.h"

#include <QQmlEngine>

namespace qelt {

Navigation::Navigation(QObject *parent) : QObject(parent) {}

Navigation *Navigation::create(QQmlEngine *engine, QJSEngine *)
{
    Navigation *navigation = &WalletScope::of(engine).navigation;
    QQmlEngine::setObjectOwnership(navigation, QQmlEngine::CppOwnership);
    return navigation;
}

void Navigation::setDepth(int depth)
{
    if (depth != m_depth) {
        m_depth = depth;
        Q_EMIT depthChanged();
    }
}

void Navigation::push(const QString &screen, const QVariantMap &properties)
{
    Q_EMIT pushRequested(screen, properties);
}

void Navigation::pop()
{
    Q_EMIT popRequested();
}

void Navigation::popToRoot()
{
    Q_EMIT popToRootRequested();
}

} // namespace qelt
