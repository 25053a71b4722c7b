#pragma once

#include "core/assets.h"
#include "core/history.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace qelt {

class WalletController;

// How a transaction looks in the lists: its tone (a colour name that Theme.tone()
// resolves), icon (a property name of the Icons singleton), the sign before its amount
// and its title.
struct TxStyle {
    QString tone;
    QString icon;
    QString sign;
    QString title;
};

// An amount as shown: the number text and its unit.
struct TxAmount {
    QString text;
    QString unit;
};

// One line of the details of a transaction: label, value, whether the value is an
// identifier (monospace), and the text a tap copies ("" for none).
struct TxDetailRow {
    QString label;
    QString value;
    bool mono = false;
    QString copyValue;

    bool operator==(const TxDetailRow &) const = default;
};

// The cached metadata of an asset denomination, none when not cached.
using TokenLookup = std::function<std::optional<TokenInfo>(const QString &denom)>;

TxStyle txStyle(const TxRecord &record);
// "To …", "From …", "Your own address", the NFT label or "Block {height}", followed by
// " · " and the age of the transaction at `now` when its time is known.
QString txSubtitle(const TxRecord &record, const QDateTime &now);
TxAmount txAmount(const TxRecord &record, const TokenLookup &tokenFor);
// The rows of the details sheet: counterparty, network fee, block, time, memo, hash.
QList<TxDetailRow> txDetailRows(const TxRecord &record);

// The presentation of transaction records for QML, on the JS objects of
// `Wallet.history`: `TxPresentation.style(record).tone`... `now` is the clock of the
// ages in subtitles: it moves on every 30 seconds, so a binding that passes it to
// subtitle() ages with it while the record stays the same.
class TxPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)

public:
    explicit TxPresentation(const WalletController *controller, QObject *parent = nullptr);
    static TxPresentation *create(QQmlEngine *engine, QJSEngine *);

    // {tone (a colour name for Theme.tone()), icon, sign, title, failed}
    Q_INVOKABLE QVariantMap style(const QVariantMap &record) const;
    // The subtitle with the age at `now` (at the current time when not valid).
    Q_INVOKABLE QString subtitle(const QVariantMap &record, const QDateTime &now = QDateTime()) const;
    // {text, unit}
    Q_INVOKABLE QVariantMap amount(const QVariantMap &record) const;
    // [{label, value, mono, copyValue}]
    Q_INVOKABLE QVariantList detailRows(const QVariantMap &record) const;

    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);

Q_SIGNALS:
    void nowChanged();

private:
    const WalletController *m_controller;
    QDateTime m_now;
};

} // namespace qelt
