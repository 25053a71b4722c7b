/*
 * Turns navigation calls into signals for whoever owns the stack of screens, and stores the depth
 * that is reported back. No request changes the depth by itself.
 */
#include "elements/navigation.h"

#include "elements/wallet_scope.h"

#include <QFile>
#include <QQmlEngine>
#include <QRegularExpression>

namespace qelt {

Navigation::Navigation(QObject *parent) : QObject(parent) {}

Navigation *Navigation::create(QQmlEngine *engine, QJSEngine *)
{
    Navigation *navigation = &WalletScope::of(engine).navigation;
    // The object belongs to the wallet scope; without this the QML engine could delete it as its
    // own singleton.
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

void Navigation::replace(const QString &screen, const QVariantMap &properties)
{
    Q_EMIT replaceRequested(screen, properties);
}

bool Navigation::has(const QString &screen) const
{
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
    // The name is checked before it becomes part of a path, so "ImportScreen" is looked up in the
    // resources while "../Other" gives false.
    return typeName.match(screen).hasMatch()
        && QFile::exists(QStringLiteral(":/qt/qml/Qelt/%1.qml").arg(screen));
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
