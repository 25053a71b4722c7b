#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// The text formats of core/format.h for QML: `Format.shortAddress(address)` ...
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString shortAddress(const QString &text, int head = 10, int tail = 6) const;
    Q_INVOKABLE QString formatDate(const QDateTime &t) const;
    Q_INVOKABLE QString formatDateTime(const QDateTime &t) const;
    // "" for null or undefined.
    Q_INVOKABLE QString timeAgo(const QVariant &t) const;
    // Decimal text of base units (as the controller gives amounts) in Qelt, with
    // thousands grouped; "" for text that is not an amount.
    Q_INVOKABLE QString formatAmount(const QString &baseUnits) const;
};

} // namespace qelt
