#include "screens/backup/backup_screen_model.h"

#include "core/secure.h"
#include "elements/wallet_scope.h"
#include "wallet/wallet_controller.h"

#include <QPointer>

namespace qelt {

BackupScreenModel::BackupScreenModel(QObject *parent) : QObject(parent) {}

BackupScreenModel::~BackupScreenModel()
{
    secureWipe(m_phrase);
}

void BackupScreenModel::setPhrase(const QString &phrase)
{
    if (phrase == m_phrase)
        return;
    secureWipe(m_phrase);
    m_phrase = phrase;
    Q_EMIT phraseChanged();
}

void BackupScreenModel::setViewOnly(bool viewOnly)
{
    if (viewOnly != m_viewOnly) {
        m_viewOnly = viewOnly;
        Q_EMIT stateChanged();
    }
}

QStringList BackupScreenModel::words() const
{
    return m_phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString BackupScreenModel::title() const
{
    return m_viewOnly ? QStringLiteral("Recovery phrase") : QStringLiteral("Back up your wallet");
}

QString BackupScreenModel::warning() const
{
    return QStringLiteral("Write these %1 words down in order and keep them offline. Anyone with "
                          "them controls your Qelt, and nobody can recover them for you.")
        .arg(words().size());
}

void BackupScreenModel::reveal()
{
    if (!m_revealed) {
        m_revealed = true;
        Q_EMIT stateChanged();
    }
}

void BackupScreenModel::setConfirmed(bool confirmed)
{
    if (!m_revealed || confirmed == m_confirmed)
        return;
    m_confirmed = confirmed;
    Q_EMIT stateChanged();
}

void BackupScreenModel::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT stateChanged();
    }
}

void BackupScreenModel::finish()
{
    if (!canFinish())
        return;
    finishTask();
}

QCoro::Task<> BackupScreenModel::finishTask()
{
    const QPointer<BackupScreenModel> self(this);
    WalletController &controller = WalletScope::read(this).controller;
    setBusy(true);
    QString failure;
    try {
        co_await controller.saveWallet(m_phrase);
    } catch (...) {
        failure = describeError(std::current_exception(), controller.endpoint());
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        Q_EMIT finished();
        co_return;
    }
    setBusy(false);
    Q_EMIT failed(failure);
}

} // namespace qelt
