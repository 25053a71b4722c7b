#pragma once

#include "core/secure.h"
#include "wallet/wallet_controller.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class SecureStore;

// The sealed store of original pages: one file per signed page in "attest-originals"
// under the application-support folder, sealed with one random file key that lives in
// the secure store under "qelt.attest.filekey". Holds no key or file between calls.
class OriginalStore : public OriginalsHandle {
public:
    // `baseDirectory` is the application-support folder; empty means the platform's.
    explicit OriginalStore(SecureStore &storage, QString baseDirectory = QString());

    // Seals and writes the page's bytes, replacing an earlier file: written to a temporary
    // file in the same folder, flushed to disk and renamed over the old one.
    QCoro::Task<> save(QString address, QString hash, QByteArray plain);
    // The page's bytes; none when there is no file, or when it cannot be opened (changed
    // file, lost key). Other failures (an unreadable file) are raised.
    QCoro::Task<std::optional<QByteArray>> load(QString address, QString hash);
    // Deletes the file when there is one. Failures are raised.
    QCoro::Task<> remove(QString address, QString hash) override;

    // "{folder}/attest-originals/{hex of the address's UTF-8}-{hash}.bin", the folder
    // created. ArgumentError for a hash that is not 64 lower-case hex digits.
    QString file(const QString &address, const QString &hash) const;
    // The folder of the sealed files (not created).
    QString directory() const;

    static QString keyName() { return QStringLiteral("qelt.attest.filekey"); }

private:
    // The file key, created and stored on first need.
    QCoro::Task<SecureBytes> key();

    SecureStore &m_storage;
    QString m_base;
};

} // namespace qelt
