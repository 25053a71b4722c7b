#pragma once

// AppUpdater: whether a newer build of the wallet is published, and where to get it.
// The one instance lives as long as the application; QML reads it as the `Updater`
// singleton. Every change of a field ends with one `changed()` signal.

#include "core/updater.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qelt {
class UrlLauncher;
}

namespace qelt {

enum class UpdateState { idle, checking, upToDate, available, failed };

class AppUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY changed)
    Q_PROPERTY(QString installedLabel READ installedLabel NOTIFY changed)
    Q_PROPERTY(bool developmentBuild READ developmentBuild NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // "Update check failed: {error}. Tap to retry." while the state is failed, else "".
    Q_PROPERTY(QString failureLine READ failureLine NOTIFY changed)
    // The last entry read: {versionName, versionCode, url, notes, label}, or null.
    Q_PROPERTY(QVariant latest READ latestVariant NOTIFY changed)

public:
    // The installed version is what this build was given (version name and build number).
    explicit AppUpdater(QUrl registerUrl = defaultRegisterUrl(), QObject *parent = nullptr);
    ~AppUpdater() override;

    UpdateState state() const { return m_state; }
    const std::optional<RegisterEntry> &latest() const { return m_latest; }
    const std::optional<qint64> &installedCode() const { return m_installedCode; }
    const QString &installedName() const { return m_installedName; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QDateTime> &lastCheck() const { return m_lastCheck; }
    bool checking() const { return m_checking; }
    bool updateRequired() const;
    QString installedLabel() const;
    bool developmentBuild() const { return m_buildCode < 1; }

    // Checks unless the last check started less than 6 hours ago.
    QCoro::Task<> maybeCheck();
    // One check of the register. Never fails: a failure ends in `failed` with `error`
    // when the user asked (`manual`), silently in `idle` otherwise.
    QCoro::Task<> check(bool manual = false);

    Q_INVOKABLE void startCheck(bool manual);
    Q_INVOKABLE void startMaybeCheck();
    // The automatic checks: the first one some time after start (the prompter's timer),
    // later ones whenever the application comes back to the foreground. Activations
    // before the first check (the window showing at start) do not check.
    Q_INVOKABLE void startFirstCheck();
    void applicationResumed();
    // Opens the latest entry's package URL in the browser; false when there is none
    // or no launcher.
    Q_INVOKABLE bool openDownload() const;
    void setUrlLauncher(UrlLauncher *launcher) { m_launcher = launcher; }

    // For tests: the installed version, the clock and the time limit of a whole check.
    void setInstalled(QString name, qint64 buildCode);
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setRegisterUrl(QUrl url) { m_registerUrl = std::move(url); }

    static constexpr std::chrono::hours kCheckInterval{6};
    // A register larger than this is refused without being read further.
    static constexpr qint64 kMaxRegisterBytes = 1024 * 1024;

    QString stateName() const;
    QString errorText() const { return m_error.value_or(QString()); }
    QString failureLine() const;
    QVariant latestVariant() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<std::optional<RegisterEntry>> fetchLatest();
    void setState(UpdateState state);

    QUrl m_registerUrl;
    QNetworkAccessManager *m_network;
    UrlLauncher *m_launcher = nullptr;
    std::function<QDateTime()> m_now;
    std::chrono::milliseconds m_timeout{20000};
    QString m_buildName;
    qint64 m_buildCode;

    UpdateState m_state = UpdateState::idle;
    std::optional<RegisterEntry> m_latest;
    std::optional<qint64> m_installedCode;
    QString m_installedName;
    std::optional<QString> m_error;
    std::optional<QDateTime> m_lastCheck;
    bool m_checking = false;
    bool m_firstCheckDone = false;
};

} // namespace qelt
