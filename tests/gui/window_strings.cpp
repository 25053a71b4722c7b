#include "window_strings.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>

namespace qelt::testing {

namespace {

// The texts in a property value, JS values and lists included.
QString textsOf(const QVariant &value, int depth = 0)
{
    if (depth > 4)
        return {};
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return textsOf(value.value<QJSValue>().toVariant(), depth + 1);
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return value.toStringList().join(QLatin1Char(' '));
    QStringList parts;
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant &item : value.toList())
            parts.append(textsOf(item, depth + 1));
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        for (const QVariant &item : value.toMap())
            parts.append(textsOf(item, depth + 1));
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// Every text a QML object of the window holds in a property, as "objectName.property=text",
// found from the root through the object tree and the item tree.
QStringList stringsOfTheWindow(AppWindow &w)
{
    QStringList found;
    QSet<QObject *> seen;
    QList<QObject *> queue{w.view().contentItem()};
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString text = textsOf(property.read(object));
            if (!text.isEmpty())
                found.append(object->objectName() + QLatin1Char('.') + QLatin1String(property.name())
                             + QLatin1Char('=') + text);
        }
        queue.append(object->children());
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                queue.append(child);
        }
    }
    return found;
}

// The properties that hold the phrase or any two of its words in a row.
QStringList holdersOf(const QStringList &strings, const QString &phrase)
{
    const QStringList words = phrase.split(QLatin1Char(' '));
    QStringList holders;
    for (const QString &s : strings) {
        for (qsizetype i = 0; i + 1 < words.size(); ++i) {
            if (s.contains(words[i] + QLatin1Char(' ') + words[i + 1])) {
                holders.append(s.section(QLatin1Char('='), 0, 0));
                break;
            }
        }
    }
    return holders;
}


} // namespace qelt::testing
