#include "host/services/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <QRegularExpression>

#include <QCoro/QCoroSignal>

#include <memory>

namespace qelt {

namespace {

// Owns one job until it has finished; a job left unfinished is deleted by Qt later.
struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <class JobType>
std::unique_ptr<JobType, JobDeleter> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobType, JobDeleter> job(new JobType(service));
    // A job deletes itself after finishing by default; that would clash with the handle and with
    // read(), which takes the text afterwards.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Whether the keychain's failure says that no keychain service could be reached: no
// backend, or a Secret Service that is not on the session bus or no bus at all.
bool unreachable(QKeychain::Error error, const QString &text)
{
    if (error == QKeychain::NoBackendAvailable)
        return true;
    if (error != QKeychain::OtherError)
        return false;
    static const QRegularExpression noService(
        QStringLiteral("could not connect|d-bus|dbus|not provided by any \\.service|serviceunknown|"
                       "name has no owner"),
        QRegularExpression::CaseInsensitiveOption);
    return noService.match(text).hasMatch();
}

// Runs the job and waits for its end. Failures other than `tolerated` become
// SecureStoreError with the keychain's own text.
QCoro::Task<QKeychain::Error> run(QKeychain::Job *job, QKeychain::Error tolerated)
{
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await finished;
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && error != tolerated) {
        QString text = job->errorString();
        if (text.isEmpty())
            text = QStringLiteral("the keychain refused the request (code %1)").arg(int(error));
        if (unreachable(error, text)) {
            throw SecureStoreUnreachable(
                KeychainSecureStore::unreachableText(text));
        }
        throw SecureStoreError(text);
    }
    co_return error;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(const QString &profile)
    : m_service(serviceName(profile))
{
}

QString KeychainSecureStore::unreachableText(const QString &keychainText)
{
    QString text = keychainText.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral(". No keychain answers: start a Secret Service such as gnome-keyring or "
                                 "KWallet, then open Qelt Wallet again.");
}

QString KeychainSecureStore::serviceName(const QString &profile)
{
    // Spaces around the name do not count: " test " gives "Qelt Wallet (test)", and a blank
    // profile shares the plain service.
    const QString name = profile.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Qelt Wallet");
    return QStringLiteral("Qelt Wallet (%1)").arg(name);
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    const auto error = co_await run(job.get(), QKeychain::EntryNotFound);
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    // NoError as the tolerated code means that any failure throws.
    co_await run(job.get(), QKeychain::NoError);
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get(), QKeychain::EntryNotFound);
}

} // namespace qelt
