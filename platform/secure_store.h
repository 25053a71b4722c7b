#pragma once

#include "core/errors.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

// A store that cannot be reached or refuses an operation. The message is the
// platform's own text; the wallet shows it as "Could not read secure storage: {message}".
class SecureStoreError : public StateError { using StateError::StateError; };

// No keychain service could be reached at all (none runs, or no session to find it in),
// as opposed to one that answered with a refusal. The message says what to start.
class SecureStoreUnreachable : public SecureStoreError { using SecureStoreError::SecureStoreError; };

// The per-user protected key-value store (the OS keychain). All values are text.
//
// Every operation is asynchronous and may fail with SecureStoreError. Reading a key
// that holds no value gives none; that is not a failure. Removing a key that holds
// no value succeeds.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace qelt
