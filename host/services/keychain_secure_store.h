#pragma once

#include "platform/secure_store.h"

#include <QString>

namespace qelt {

// The OS keychain through QtKeychain: the Secret Service on Linux, the Credential
// Manager on Windows, the Keychain on macOS. There is no plaintext fallback: when no
// keychain can be reached every operation fails with SecureStoreUnreachable, which says
// what to start; a keychain that refuses fails with SecureStoreError.
class KeychainSecureStore : public SecureStore {
public:
    // Values live under the service "Qelt Wallet"; a non-empty profile gives the
    // separate service "Qelt Wallet ({profile})".
    explicit KeychainSecureStore(const QString &profile = QString());

    static QString serviceName(const QString &profile);
    // The message of SecureStoreUnreachable: the keychain's own text and what to start.
    static QString unreachableText(const QString &keychainText);
    const QString &service() const { return m_service; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

} // namespace qelt
