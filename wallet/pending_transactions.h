#pragma once

// Transactions whose outcome the wallet does not know yet: signed, perhaps on their way,
// not seen in a block. Each is kept, with its signed bytes, in a file of the app's own
// (it holds no secret, so it does not go to the keychain), survives a restart and is
// resolved by the controller's refresh: found by its hash, or certainly never to land.

#include "core/bigint.h"
#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qelt {

struct PendingTx {
    enum class State { pending, notSent };

    QString hash; // upper-case hex of the SHA-256 of txBytes
    QString address; // the signing account
    QByteArray txBytes; // re-broadcast as they are, never signed again
    // What the confirmation showed: "A payment of 12.5 Qelt to cosmos1…f3a6z", or
    // "A transaction" when it moved no coin to one recipient.
    QString summary;
    QString amountText; // "" when not a payment
    QString recipient; // "" when not a payment
    BigInt sequence;
    BigInt timeoutHeight;
    QDateTime createdAt; // UTC
    State state = State::pending;
    QString reason; // why it was not sent
    // When a refresh first saw that it cannot land any more (its sequence taken, or its
    // timeout height passed) while its hash stayed unknown; none while it still may land.
    std::optional<QDateTime> doubtSince;

    Json toJson() const;
    // FormatError for anything that is not a record of this kind.
    static PendingTx fromJson(const Json &json);
};

// The list of records and its file. Reads the file once, at the first use; every change
// is written at once, through a temporary file renamed over the old one.
class PendingTransactions {
public:
    // `file` empty: the records live in memory only (a wallet that sets no file, tests).
    explicit PendingTransactions(QString file = QString());

    void setFile(QString file);
    const QString &file() const { return m_file; }

    // The records of an account, newest first.
    QList<PendingTx> of(const QString &address) const;
    std::optional<PendingTx> find(const QString &hash) const;
    // Adds or replaces the record with its hash.
    void put(const PendingTx &record);
    void remove(const QString &hash);
    void removeAccount(const QString &address);

    // The records of a stored text; entries that cannot be read are left out.
    static QList<PendingTx> parse(const QByteArray &text);

private:
    void load() const;
    void save() const;

    QString m_file;
    mutable bool m_loaded = false;
    mutable QList<PendingTx> m_records;
};

} // namespace qelt
