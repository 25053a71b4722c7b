/*
 * An in-memory map behind the asynchronous store interface. Each operation first waits in pass,
 * then check counts it and may throw, and only then is the map touched, so a failed write or
 * remove changes nothing.
 */
#include "platform/testing/memory_secure_store.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace qelt {

using namespace std::chrono_literals;

MemorySecureStore::MemorySecureStore() = default;

MemorySecureStore::~MemorySecureStore()
{
    // Waiting operations share the gate and learn from this flag that they must end.
    m_gate->gone = true;
}

void MemorySecureStore::hold(Op op)
{
    m_gate->held[int(op)] = true;
}

void MemorySecureStore::release(Op op)
{
    m_gate->held[int(op)] = false;
}

QCoro::Task<> MemorySecureStore::pass(Op op)
{
    // The gate outlives the store, so a held operation can find out that the store went.
    const std::shared_ptr<Gate> gate = m_gate;
    co_await QCoro::sleepFor(0ms);
    // Polls every 10 ms, so a release is noticed at the next wake-up. Only the local gate is read
    // after a suspension, since the store itself may be destroyed by then.
    while (gate->held[int(op)] && !gate->gone)
        co_await QCoro::sleepFor(10ms);
    // Throwing here keeps the calling operation from going on to members of a destroyed store.
    if (gate->gone)
        throw SecureStoreError(QStringLiteral("The store has gone."));
}

std::optional<QString> MemorySecureStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

void MemorySecureStore::failOn(Op op, const QString &key, const QString &message)
{
    m_failures.append({op, key, message});
}

int MemorySecureStore::count(Op op) const
{
    return m_counts[int(op)];
}

void MemorySecureStore::check(Op op, const QString &key)
{
    // Counted before the failure rules are searched, so refused operations count too; those that
    // end in pass do not.
    ++m_counts[int(op)];
    for (const auto &f : std::as_const(m_failures)) {
        // The first matching rule in the order of failOn calls gives the message, and it stays in
        // force until clearFailures.
        if (f.op == op && (f.key.isEmpty() || f.key == key))
            throw SecureStoreError(f.message);
    }
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    co_await pass(Op::read);
    check(Op::read, key);
    co_return value(key);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value)
{
    co_await pass(Op::write);
    check(Op::write, key);
    m_values.insert(key, value);
}

QCoro::Task<> MemorySecureStore::remove(QString key)
{
    co_await pass(Op::remove);
    check(Op::remove, key);
    m_values.remove(key);
}

} // namespace qelt
