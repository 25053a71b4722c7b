/*
 * Keeps original pages as sealed files on disk, with the key held apart in the secure store. Each
 * of save, load and remove first turns address and hash into a path through file(), which rejects
 * bad hashes and creates the folder. Saving and loading then fetch the key, which is created on
 * first need, and seal or open the bytes with it.
 */
#include "wallet/original_store.h"

#include "core/bytes.h"
#include "core/crypto.h"
#include "core/documents/sealed.h"
#include "core/errors.h"
#include "platform/secure_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace qelt {

namespace {

// Two hex digits per byte, so this must stay twice kSealKeyBytes; otherwise key() would reject the
// text it wrote itself and make a new key each time.
constexpr int kKeyHexDigits = 64;

// The stored key text as key bytes, or none when it is not 64 hex digits.
std::optional<SecureBytes> keyFromText(const QString &text)
{
    if (text.size() != kKeyHexDigits)
        return std::nullopt;
    try {
        QByteArray bytes = fromHex(text);
        SecureBytes key = toSecure(bytes);
        // The plain byte array is wiped once the key has been copied into secure memory.
        secureWipe(bytes);
        return key;
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

} // namespace

OriginalStore::OriginalStore(SecureStore &storage, QString baseDirectory)
    : m_storage(storage), m_base(std::move(baseDirectory))
{
}

QString OriginalStore::directory() const
{
    // The platform's folder is looked up on each call, and only when no base directory was given.
    const QString base = m_base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                          : m_base;
    return QDir(base).filePath(QStringLiteral("attest-originals"));
}

QString OriginalStore::file(const QString &address, const QString &hash) const
{
    // The name comes from stored records: only a document hash may shape it.
    static const QRegularExpression hashPattern(QStringLiteral("^[0-9a-f]{64}$"));
    // Upper-case digits are refused too. The message quotes at most 80 characters of the rejected
    // text.
    if (!hashPattern.match(hash).hasMatch())
        throw ArgumentError(QStringLiteral("Not a document hash: %1").arg(hash.left(80)));
    const QString dir = directory();
    if (!QDir().mkpath(dir))
        throw StateError(QStringLiteral("Could not create the folder %1").arg(QDir::toNativeSeparators(dir)));
    // Hex keeps the address to characters any file system accepts: an address "ab" gives a name
    // that starts with "6162-". The address part also keeps two accounts that signed the same page
    // apart.
    const QString name = toHex(address.toUtf8()) + u'-' + hash + QStringLiteral(".bin");
    return QDir::toNativeSeparators(QDir(dir).filePath(name));
}

QCoro::Task<SecureBytes> OriginalStore::key()
{
    std::optional<QString> stored = co_await m_storage.read(keyName());
    if (stored) {
        std::optional<SecureBytes> key = keyFromText(*stored);
        secureWipe(*stored);
        // Text that is missing or malformed falls through to a new key that replaces it. Files
        // sealed with an earlier key then no longer open, and load() gives none for them.
        if (key)
            co_return std::move(*key);
    }
    SecureBytes key = crypto::randomBytes(kSealKeyBytes);
    QByteArray raw = toByteArray(key);
    QString text = toHex(raw);
    secureWipe(raw);
    // The exception is held back so that the hex text is wiped whether or not the write succeeds.
    // A key that could not be stored is not returned, since nothing sealed with it could be opened
    // later.
    std::exception_ptr failure;
    try {
        co_await m_storage.write(keyName(), text);
    } catch (...) {
        failure = std::current_exception();
    }
    secureWipe(text);
    if (failure)
        std::rethrow_exception(failure);
    co_return key;
}

QCoro::Task<> OriginalStore::save(QString address, QString hash, QByteArray plain)
{
    const QString path = file(address, hash);
    const SecureBytes fileKey = co_await key();
    const QByteArray sealed = seal(crypto::view(fileKey), plain);
    QSaveFile out(path);
    // Until commit() succeeds the earlier file stays in place; on a failed or short write
    // QSaveFile discards its temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() || !out.commit())
        throw StateError(QStringLiteral("Could not keep the original page: %1").arg(out.errorString()));
}

QCoro::Task<std::optional<QByteArray>> OriginalStore::load(QString address, QString hash)
{
    const QString path = file(address, hash);
    // Checked before key(), so looking for an original that was never kept does not create a key.
    if (!QFileInfo::exists(path))
        co_return std::nullopt;
    const SecureBytes fileKey = co_await key();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Could not read the original page: %1").arg(in.errorString()));
    const QByteArray sealed = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw StateError(QStringLiteral("Could not read the original page: %1").arg(in.errorString()));
    try {
        co_return open(crypto::view(fileKey), sealed);
    } catch (const FormatError &) {
        // Only a FormatError from opening the seal means none; other exceptions pass to the
        // caller.
        co_return std::nullopt;
    }
}

QCoro::Task<> OriginalStore::remove(QString address, QString hash)
{
    const QString path = file(address, hash);
    QFile existing(path);
    // A file that is already absent counts as deleted, so removal can be repeated. The shared key
    // stays, as other files depend on it.
    if (existing.exists() && !existing.remove())
        throw StateError(QStringLiteral("Could not delete the original page: %1").arg(existing.errorString()));
    co_return;
}

} // namespace qelt
