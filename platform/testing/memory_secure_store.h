#pragma once

#include "platform/secure_store.h"

#include <QMap>
#include <QString>

#include <optional>

namespace qelt {

// An in-memory SecureStore for tests. Every operation yields to the event loop once,
// as a real keychain does, and can be made to fail.
class MemorySecureStore : public SecureStore {
public:
    enum class Op { read, write, remove };

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Direct access to the stored values, without failures or waits.
    const QMap<QString, QString> &values() const { return m_values; }
    void set(const QString &key, const QString &value) { m_values.insert(key, value); }
    std::optional<QString> value(const QString &key) const;
    bool contains(const QString &key) const { return m_values.contains(key); }

    // Makes `op` fail with SecureStoreError(message) for `key` (every key when key is "").
    void failOn(Op op, const QString &key, const QString &message);
    void clearFailures() { m_failures.clear(); }

    // How many operations of each kind ran (also failed ones).
    int count(Op op) const;

private:
    void check(Op op, const QString &key);

    struct Failure {
        Op op;
        QString key;
        QString message;
    };
    QMap<QString, QString> m_values;
    QList<Failure> m_failures;
    int m_counts[3] = {0, 0, 0};
};

} // namespace qelt
