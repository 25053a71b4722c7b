/*
 * Passes requests to change screens on as signals and never touches a stack itself. push and
 * replace emit only for names in the table of screens, and the depth comes back through setDepth.
 */
#include "elements/navigation.h"

#include "elements/wallet_scope.h"

#include <QQmlEngine>

namespace qelt {

Navigation::Navigation(QObject *parent) : QObject(parent) {}

Navigation *Navigation::create(QQmlEngine *engine, QJSEngine *)
{
    Navigation *navigation = &WalletScope::of(engine).navigation;
    // The wallet scope holds this instance; without the call the QML engine would take ownership
    // of the singleton and delete it.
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
    if (!has(screen)) {
        // An unknown name ends in a warning with no signal, so the stack stays as it was.
        qWarning("Navigation: no screen named %s", qPrintable(screen));
        return;
    }
    Q_EMIT pushRequested(screen, properties);
}

void Navigation::replace(const QString &screen, const QVariantMap &properties)
{
    if (!has(screen)) {
        qWarning("Navigation: no screen named %s", qPrintable(screen));
        return;
    }
    Q_EMIT replaceRequested(screen, properties);
}

QUrl Navigation::url(const QString &screen) const
{
    const auto found = m_screens.constFind(screen);
    return found == m_screens.constEnd() ? QUrl() : QUrl(*found);
}

bool Navigation::has(const QString &screen) const
{
    return m_screens.contains(screen);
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
