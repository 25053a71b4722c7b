#pragma once

#include "core/lock/phrase_lock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace qelt {

class WalletController;

// The optional app lock: while it is on, the keychain holds the recovery phrase only
// sealed under the user's passphrase, and the wallet locks at start, after the idle time
// the user chose, when the session locks or sleeps, and on "Lock now". Locking wipes the
// key; unlocking derives the passphrase's key off the GUI thread, opens the phrase and
// hands it to the controller, which wipes it once the key is made.
//
// Operations report through `finished(operation, error)` ("" on success) and `error`.
class AppLockService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Seconds left before the next try after repeated wrong passphrases.
    Q_PROPERTY(int waitSeconds READ waitSeconds NOTIFY changed)
    // Minutes without input before it locks; 0 is never.
    Q_PROPERTY(int idleMinutes READ idleMinutes NOTIFY changed)
    Q_PROPERTY(QString idleText READ idleText NOTIFY changed)

public:
    explicit AppLockService(WalletController &controller, QObject *parent = nullptr);
    ~AppLockService() override;

    bool enabled() const { return m_enabled; }
    bool locked() const;
    bool busy() const { return m_busy; }
    const QString &error() const { return m_error; }
    int waitSeconds() const;
    int idleMinutes() const { return m_idleMinutes; }
    QString idleText() const;

    // Reads whether the lock is on and the idle time (after the controller's start).
    QCoro::Task<> start();

    Q_INVOKABLE void enable(const QString &passphrase, const QString &repeat);
    Q_INVOKABLE void disable(const QString &passphrase);
    Q_INVOKABLE void change(const QString &current, const QString &passphrase, const QString &repeat);
    Q_INVOKABLE void unlock(const QString &passphrase);
    // Checks the passphrase before showing the phrase ("phrase": the next read of the
    // stored phrase gets it) or removing the wallet ("remove").
    Q_INVOKABLE void confirm(const QString &passphrase, const QString &purpose);
    Q_INVOKABLE void lockNow();
    Q_INVOKABLE void setIdleMinutes(int minutes);
    Q_INVOKABLE QString strength(const QString &passphrase) const { return passphraseStrength(passphrase); }
    Q_INVOKABLE void clearError();

    // The choices of the idle time, in minutes (0: never).
    static QList<int> idleChoices();

    // Any input of the user: the idle time starts again.
    void noteActivity();
    // Locks when the idle time has passed (the timer calls it; tests too).
    void checkIdle();
    // The session locked or the system goes to sleep.
    void sessionLocked();

    // For tests: the clock in milliseconds, and the costs of new seals (no calibration).
    void setClock(std::function<qint64()> nowMs);
    void setCosts(LockCosts costs) { m_costs = costs; }

Q_SIGNALS:
    void changed();
    void lockedChanged();
    // `operation`: "enable", "disable", "change", "unlock", "phrase" or "remove".
    void finished(const QString &operation, const QString &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> enableTask(QString passphrase, QString repeat);
    QCoro::Task<> disableTask(QString passphrase);
    QCoro::Task<> changeTask(QString current, QString passphrase, QString repeat);
    QCoro::Task<> unlockTask(QString passphrase);
    QCoro::Task<> confirmTask(QString passphrase, QString purpose);
    QCoro::Task<> saveIdleMinutes(int minutes);
    // Opens the sealed entry with `passphrase` off the GUI thread; counts wrong tries.
    QCoro::Task<UnsealResult> open(QString passphrase);
    QCoro::Task<LockCosts> costsForNewSeal();
    void setBusy(bool busy);
    void fail(const QString &operation, const QString &error);
    void succeed(const QString &operation);
    qint64 now() const;

    QPointer<WalletController> m_controller;
    bool m_enabled = false;
    bool m_wasLocked = false;
    bool m_busy = false;
    QString m_error;
    int m_failures = 0;
    qint64 m_retryAt = 0;
    int m_idleMinutes = 15;
    qint64 m_lastActivity = 0;
    std::optional<LockCosts> m_costs;
    std::function<qint64()> m_clock;
    QTimer m_idleTimer;
    QTimer m_countdown;
    // The phrase granted to one read after "phrase" was confirmed; wiped once read.
    SecureBytes m_granted;
};

} // namespace qelt
