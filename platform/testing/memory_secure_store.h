#pragma once

#include "platform/secure_store.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace qelt {

// An in-memory SecureStore for tests. Every operation yields to the event loop once,
// as a real keychain does, and can be made to fail.
class MemorySecureStore : public SecureStore {
public:
    enum class Op { read, write, remove };

    MemorySecureStore();
    ~MemorySecureStore() override;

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

    // Makes operations of `op` wait until release(op): a keychain that does not answer.
    // Those still waiting when the store goes end with SecureStoreError.
    void hold(Op op);
    void release(Op op);

private:
    struct Gate {
        bool held[3] = {false, false, false};
        bool gone = false;
    };

    QCoro::Task<> pass(Op op);
    void check(Op op, const QString &key);

    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();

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
