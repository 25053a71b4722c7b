#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <utility>

class QQmlEngine;
class QJSEngine;

namespace qelt {

// The handle on the window's stack of screens. Screens, elements and code outside any
// screen ask it to open or close screens by name; the root (QeltApp.qml) carries the
// requests out on its StackView and reports the depth back. The names are the QML types
// of the groups of screens, each in a module of its own, whose addresses the app gives
// (setScreens), so that no group of screens needs to know another.
class Navigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Screens on the stack, the root switch included (1 when only the root shows).
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    // Not default-constructible: QML must take the app's instance through create().
    explicit Navigation(QObject *parent);
    static Navigation *create(QQmlEngine *engine, QJSEngine *);

    int depth() const { return m_depth; }
    // Called by the root's StackView when its depth changes.
    Q_INVOKABLE void setDepth(int depth);

    // The addresses of the screen types by name (the app's table).
    void setScreens(QHash<QString, QString> screens) { m_screens = std::move(screens); }
    // The address of the screen type `screen`, or an empty URL for a name of none.
    Q_INVOKABLE QUrl url(const QString &screen) const;

    // Opens the screen type `screen` (a QML type of a group of screens, e.g.
    // "ImportScreen") on top, with its required properties.
    Q_INVOKABLE void push(const QString &screen, const QVariantMap &properties = {});
    // Puts the screen type `screen` in place of the top screen (which closes), so that
    // going back returns to the screen below it.
    Q_INVOKABLE void replace(const QString &screen, const QVariantMap &properties = {});
    Q_INVOKABLE void pop();
    // Back to the root switch (splash, onboarding or home).
    Q_INVOKABLE void popToRoot();
    // Whether the app has a screen type of this name, so that an entry leading to a
    // screen can stay hidden in a build without it.
    Q_INVOKABLE bool has(const QString &screen) const;

Q_SIGNALS:
    void depthChanged();
    void pushRequested(const QString &screen, const QVariantMap &properties);
    void replaceRequested(const QString &screen, const QVariantMap &properties);
    void popRequested();
    void popToRootRequested();

private:
    int m_depth = 1;
    QHash<QString, QString> m_screens;
};

} // namespace qelt
