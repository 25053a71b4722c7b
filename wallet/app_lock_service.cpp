/*
 * Keeps a wallet's recovery phrase sealed under a passphrase and locks the wallet on request or
 * after a time without input. Each public action is ignored while another runs; otherwise it
 * starts a coroutine that sets the busy state, does the slow sealing on a worker thread and ends
 * in succeed() or fail(). Every passphrase check on an existing seal goes through open(), so
 * unlocking, confirming, changing and disabling share one count of wrong attempts and one waiting
 * time. A confirmed phrase is held until the controller collects it once or the wallet is locked.
 */
#include "wallet/app_lock_service.h"

#include "core/errors.h"
#include "platform/secure_store.h"
#include "wallet/wallet_controller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace qelt {

namespace {

// What a refused attempt says while the wrong passphrases make the user wait.
QString waitText(int seconds)
{
    return QStringLiteral("Wait %1 s before trying again.").arg(seconds);
}

// Storage key for the idle limit, kept in minutes as decimal text.
const QString kIdleKey = QStringLiteral("qelt.lock.idle");

// Wipes the string when the scope ends, which covers early co_return and exceptions as well. It
// holds a reference, so the string must be declared before it and outlive it.
struct WipeText {
    QString &text;
    ~WipeText() { secureWipe(text); }
};

// The result is an ordinary QString that does not wipe itself, so the caller has to take care of
// that.
QString textOf(const SecureBytes &bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

SecureBytes bytesOf(QString &text)
{
    QByteArray utf8 = text.toUtf8();
    SecureBytes bytes(utf8.begin(), utf8.end());
    // The UTF-8 copy is a second plain copy of the secret and would otherwise stay in freed
    // memory.
    secureWipe(utf8);
    return bytes;
}

// Only events that a user causes count. If timers or repaints did too, the idle limit would never
// be reached.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

AppLockService::AppLockService(WalletController &controller, QObject *parent)
    : QObject(parent), m_controller(&controller)
{
    // Idle time is counted from construction, as a zero here would look like decades without
    // input.
    m_lastActivity = now();
    m_idleTimer.setInterval(10000);
    connect(&m_idleTimer, &QTimer::timeout, this, &AppLockService::checkIdle);
    m_idleTimer.start();
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, [this] {
        // The last tick stops the timer but still emits changed(), so a view gets to show that the
        // wait is over.
        if (waitSeconds() == 0)
            m_countdown.stop();
        Q_EMIT changed();
    });
    connect(&controller, &WalletController::changed, this, [this] {
        // The controller's signal covers more than the lock, so only a flip of the locked state is
        // passed on. The new state is stored before the signals go out, which keeps a nested call
        // from reporting the same flip twice.
        if (locked() == m_wasLocked)
            return;
        m_wasLocked = locked();
        // A wallet kept locked at start has the lock on.
        if (m_wasLocked)
            m_enabled = true;
        Q_EMIT changed();
        Q_EMIT lockedChanged();
    });
    // Hands the phrase over once: the first call after a confirmation for "phrase" empties the
    // store, and the next gets nullopt until the user confirms again.
    controller.setSealedPhraseSource([this]() -> std::optional<QString> {
        if (m_granted.empty())
            return std::nullopt;
        QString phrase = textOf(m_granted);
        m_granted.clear();
        m_granted.shrink_to_fit();
        return phrase;
    });
    // Installed on the application object, so the filter sees input for every window and not just
    // for one.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

AppLockService::~AppLockService()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The phrase source captures this service, so the controller must not keep it after the
    // service is gone.
    if (m_controller)
        m_controller->setSealedPhraseSource({});
}

bool AppLockService::locked() const
{
    // A controller that no longer exists counts as not locked.
    return m_controller && m_controller->status() == WalletStatus::locked;
}

int AppLockService::waitSeconds() const
{
    const qint64 left = m_retryAt - now();
    // Rounds up, so the wait never shows 0 while time is left: 1 ms gives (1 + 999) / 1000 = 1,
    // and 1500 ms gives 2.
    return left > 0 ? int((left + 999) / 1000) : 0;
}

QList<int> AppLockService::idleChoices()
{
    // Minutes; 0 turns idle locking off. The same list decides which stored or requested values
    // are accepted.
    return {1, 5, 15, 60, 0};
}

QString AppLockService::idleText() const
{
    if (m_idleMinutes == 0)
        return QStringLiteral("Never");
    if (m_idleMinutes == 60)
        return QStringLiteral("After 1 hour");
    return m_idleMinutes == 1 ? QStringLiteral("After 1 minute")
                              : QStringLiteral("After %1 minutes").arg(m_idleMinutes);
}

qint64 AppLockService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void AppLockService::setClock(std::function<qint64()> nowMs)
{
    m_clock = std::move(nowMs);
    // Times from two clocks cannot be compared, so the idle period starts afresh on the new one.
    m_lastActivity = now();
}

QCoro::Task<> AppLockService::start()
{
    // The service can be destroyed while a coroutine waits. The guard then turns null, so it is
    // tested after a co_await before any member is touched; the other tasks here do the same.
    const QPointer<AppLockService> self(this);
    WalletController *controller = m_controller;
    if (!controller)
        co_return;
    try {
        const std::optional<QString> sealed = co_await controller->storage().read(WalletController::sealedMnemonicKey());
        const std::optional<QString> idle = co_await controller->storage().read(kIdleKey);
        if (!self)
            co_return;
        // The presence of a sealed entry is what marks the lock as on; no separate flag is stored.
        m_enabled = sealed.has_value();
        if (idle) {
            bool ok = false;
            const int minutes = idle->toInt(&ok);
            // Text that is no number or not an offered choice is ignored: "15" is taken, "7"
            // leaves the current limit in place.
            if (ok && idleChoices().contains(minutes))
                m_idleMinutes = minutes;
        }
    } catch (...) {
        // The controller reports a keychain that cannot be read.
    }
    if (self)
        Q_EMIT changed();
}

void AppLockService::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT changed();
    }
}

void AppLockService::fail(const QString &operation, const QString &error)
{
    // The error is set before setBusy() emits changed(), so listeners never see the idle state
    // with an outdated error. finished() comes last, when a slot can already start the next
    // action.
    m_error = error;
    setBusy(false);
    Q_EMIT changed();
    Q_EMIT finished(operation, error);
}

void AppLockService::succeed(const QString &operation)
{
    m_error.clear();
    setBusy(false);
    Q_EMIT changed();
    Q_EMIT finished(operation, QString());
}

void AppLockService::clearError()
{
    if (!m_error.isEmpty()) {
        m_error.clear();
        Q_EMIT changed();
    }
}

QCoro::Task<LockCosts> AppLockService::costsForNewSeal()
{
    // Preset costs win; without them they are measured anew for each seal, on a worker thread
    // because that takes time.
    if (m_costs)
        co_return *m_costs;
    co_return co_await QtConcurrent::run([] { return calibrateLockCosts(); });
}

// Reads the sealed entry and tries the passphrase on it, keeping the shared count of failures.
// Callers check waitSeconds() beforehand, as this method does not refuse an early attempt itself.
QCoro::Task<UnsealResult> AppLockService::open(QString passphrase)
{
    WipeText wipe{passphrase};
    const QPointer<AppLockService> self(this);
    const std::optional<QString> sealed =
        co_await m_controller->storage().read(WalletController::sealedMnemonicKey());
    if (!self)
        co_return UnsealResult{UnsealError::damaged, {}};
    // With no sealed entry there is nothing to try, so this is reported as damaged and does not
    // count as a wrong passphrase.
    if (!sealed)
        co_return UnsealResult{UnsealError::damaged, {}};
    // The worker gets copies and not this, so it can finish even if the service is destroyed
    // meanwhile.
    UnsealResult result = co_await QtConcurrent::run(
        [stored = *sealed, passphrase]() { return unsealPhrase(stored, passphrase); });
    if (!self)
        co_return UnsealResult{UnsealError::damaged, {}};
    // Only a wrong passphrase adds to the count. A damaged entry leaves count and wait as they
    // are, and a success clears both.
    if (result.error == UnsealError::wrongPassphrase) {
        ++m_failures;
        const int delay = lockRetryDelaySeconds(m_failures);
        // Seconds become a point in milliseconds: a delay of 30 at time 100000 allows the next try
        // at 130000. Zero means no wait.
        m_retryAt = delay > 0 ? now() + delay * 1000 : 0;
        if (delay > 0)
            m_countdown.start();
    } else if (result.error == UnsealError::none) {
        m_failures = 0;
        m_retryAt = 0;
    }
    co_return result;
}

void AppLockService::enable(const QString &passphrase, const QString &repeat)
{
    // The task runs at once up to its first co_await, so the busy state is already set when this
    // returns and a second click does nothing. An ignored call emits no finished().
    if (!m_busy)
        enableTask(passphrase, repeat);
}

QCoro::Task<> AppLockService::enableTask(QString passphrase, QString repeat)
{
    WipeText wipeA{passphrase}, wipeB{repeat};
    const QPointer<AppLockService> self(this);
    if (const QString problem = newPassphraseError(passphrase, repeat); !problem.isEmpty()) {
        fail(QStringLiteral("enable"), problem);
        co_return;
    }
    // Only an open wallet without a lock can be sealed; a locked one has no plain entry to start
    // from.
    if (m_enabled || !m_controller || m_controller->status() != WalletStatus::ready) {
        fail(QStringLiteral("enable"), QStringLiteral("Open a wallet first."));
        co_return;
    }
    setBusy(true);
    try {
        SecureStore &store = m_controller->storage();
        std::optional<QString> plain = co_await store.read(QStringLiteral("qelt.mnemonic"));
        if (!self)
            co_return;
        if (!plain)
            throw StateError(QStringLiteral("The recovery phrase is not in the keychain."));
        WipeText wipePlain{*plain};
        const LockCosts costs = co_await costsForNewSeal();
        if (!self)
            co_return;
        SecureBytes phrase = bytesOf(*plain);
        const QString sealed = co_await QtConcurrent::run(
            [phrase, passphrase, costs]() { return sealPhrase(phrase, passphrase, costs); });
        if (!self)
            co_return;
        // The sealed entry must open before the plain phrase goes.
        const UnsealResult check =
            co_await QtConcurrent::run([sealed, passphrase]() { return unsealPhrase(sealed, passphrase); });
        if (!self)
            co_return;
        // Opening without an error is not enough: the bytes must also equal the original. On a
        // mismatch the throw ends in the handler below, before anything in the store has changed.
        if (check.error != UnsealError::none || check.phrase != phrase)
            throw StateError(QStringLiteral("The recovery phrase could not be sealed."));
        // The sealed entry is written before the plain one is removed, so a failure between the
        // two steps still leaves a copy of the phrase in the store.
        co_await store.write(WalletController::sealedMnemonicKey(), sealed);
        if (!self)
            co_return;
        co_await store.remove(QStringLiteral("qelt.mnemonic"));
        if (!self)
            co_return;
        m_enabled = true;
        // Gives the user a full idle period from the moment the lock is on.
        m_lastActivity = now();
        succeed(QStringLiteral("enable"));
    } catch (...) {
        if (self)
            fail(QStringLiteral("enable"), errorText(std::current_exception()));
    }
}

void AppLockService::disable(const QString &passphrase)
{
    if (!m_busy)
        disableTask(passphrase);
}

QCoro::Task<> AppLockService::disableTask(QString passphrase)
{
    WipeText wipe{passphrase};
    const QPointer<AppLockService> self(this);
    if (!m_enabled || !m_controller) {
        fail(QStringLiteral("disable"), QStringLiteral("The lock is off."));
        co_return;
    }
    if (waitSeconds() > 0) {
        fail(QStringLiteral("disable"), waitText(waitSeconds()));
        co_return;
    }
    setBusy(true);
    try {
        UnsealResult result = co_await open(passphrase);
        if (!self)
            co_return;
        if (result.error != UnsealError::none) {
            fail(QStringLiteral("disable"), unsealErrorText(result.error));
            co_return;
        }
        SecureStore &store = m_controller->storage();
        QString plain = textOf(result.phrase);
        WipeText wipePlain{plain};
        // The reverse of enabling, in the same protective order: the plain phrase is stored first,
        // and only then does the sealed one go.
        co_await store.write(QStringLiteral("qelt.mnemonic"), plain);
        if (!self)
            co_return;
        co_await store.remove(WalletController::sealedMnemonicKey());
        if (!self)
            co_return;
        m_enabled = false;
        succeed(QStringLiteral("disable"));
    } catch (...) {
        if (self)
            fail(QStringLiteral("disable"), errorText(std::current_exception()));
    }
}

void AppLockService::change(const QString &current, const QString &passphrase, const QString &repeat)
{
    if (!m_busy)
        changeTask(current, passphrase, repeat);
}

QCoro::Task<> AppLockService::changeTask(QString current, QString passphrase, QString repeat)
{
    WipeText wipeA{current}, wipeB{passphrase}, wipeC{repeat};
    const QPointer<AppLockService> self(this);
    // The new passphrase is checked before the current one is tried, so a typing slip in the
    // repeat costs no attempt.
    if (const QString problem = newPassphraseError(passphrase, repeat); !problem.isEmpty()) {
        fail(QStringLiteral("change"), problem);
        co_return;
    }
    if (!m_enabled || !m_controller || waitSeconds() > 0) {
        // A lock that is off is named first; otherwise the reason is the wait.
        fail(QStringLiteral("change"), m_enabled ? waitText(waitSeconds())
                                                 : QStringLiteral("The lock is off."));
        co_return;
    }
    setBusy(true);
    try {
        UnsealResult result = co_await open(current);
        if (!self)
            co_return;
        if (result.error != UnsealError::none) {
            fail(QStringLiteral("change"), unsealErrorText(result.error));
            co_return;
        }
        const LockCosts costs = co_await costsForNewSeal();
        if (!self)
            co_return;
        const SecureBytes phrase = std::move(result.phrase);
        const QString sealed = co_await QtConcurrent::run(
            [phrase, passphrase, costs]() { return sealPhrase(phrase, passphrase, costs); });
        if (!self)
            co_return;
        // Replaces the entry under the same key, so the phrase is not stored in plain form during
        // the change.
        co_await m_controller->storage().write(WalletController::sealedMnemonicKey(), sealed);
        if (self)
            succeed(QStringLiteral("change"));
    } catch (...) {
        if (self)
            fail(QStringLiteral("change"), errorText(std::current_exception()));
    }
}

void AppLockService::unlock(const QString &passphrase)
{
    if (!m_busy)
        unlockTask(passphrase);
}

QCoro::Task<> AppLockService::unlockTask(QString passphrase)
{
    WipeText wipe{passphrase};
    const QPointer<AppLockService> self(this);
    if (!locked()) {
        // Nothing to open: the empty error makes finished() look the same as after a success.
        fail(QStringLiteral("unlock"), QString());
        co_return;
    }
    if (waitSeconds() > 0) {
        fail(QStringLiteral("unlock"), waitText(waitSeconds()));
        co_return;
    }
    // An empty passphrase is turned away before open(), so it is not counted as a failed attempt.
    if (passphrase.isEmpty()) {
        fail(QStringLiteral("unlock"), QStringLiteral("Enter your passphrase."));
        co_return;
    }
    setBusy(true);
    try {
        UnsealResult result = co_await open(passphrase);
        if (!self)
            co_return;
        if (result.error != UnsealError::none) {
            fail(QStringLiteral("unlock"), unsealErrorText(result.error));
            co_return;
        }
        QString phrase = textOf(result.phrase);
        result.phrase.clear();
        co_await m_controller->openLocked(phrase);
        secureWipe(phrase);
        if (!self)
            co_return;
        // Without this, the time spent locked could count as idle and lock the wallet again at the
        // next timer tick.
        m_lastActivity = now();
        succeed(QStringLiteral("unlock"));
    } catch (...) {
        if (self)
            fail(QStringLiteral("unlock"), errorText(std::current_exception()));
    }
}

void AppLockService::confirm(const QString &passphrase, const QString &purpose)
{
    if (!m_busy)
        confirmTask(passphrase, purpose);
}

// Checks the passphrase without changing the lock. The purpose doubles as the operation name in
// finished(), so the caller can tell which request was answered.
QCoro::Task<> AppLockService::confirmTask(QString passphrase, QString purpose)
{
    WipeText wipe{passphrase};
    const QPointer<AppLockService> self(this);
    if (waitSeconds() > 0) {
        fail(purpose, waitText(waitSeconds()));
        co_return;
    }
    setBusy(true);
    try {
        UnsealResult result = co_await open(passphrase);
        if (!self)
            co_return;
        if (result.error != UnsealError::none) {
            fail(purpose, unsealErrorText(result.error));
            co_return;
        }
        // Only this purpose keeps the opened phrase, for the controller to collect through the
        // source set in the constructor. For other purposes the result is dropped.
        if (purpose == QLatin1String("phrase"))
            m_granted = std::move(result.phrase);
        succeed(purpose);
    } catch (...) {
        if (self)
            fail(purpose, errorText(std::current_exception()));
    }
}

void AppLockService::lockNow()
{
    if (!m_enabled || !m_controller)
        return;
    // A phrase that was confirmed but not yet collected must not remain available once the wallet
    // is locked.
    m_granted.clear();
    m_granted.shrink_to_fit();
    m_controller->lock();
}

void AppLockService::setIdleMinutes(int minutes)
{
    // An unchanged choice returns early, so it neither restarts the idle period nor writes to the
    // store.
    if (!idleChoices().contains(minutes) || minutes == m_idleMinutes)
        return;
    m_idleMinutes = minutes;
    m_lastActivity = now();
    Q_EMIT changed();
    // The new limit already applies in memory; storing it runs on its own and does not hold up the
    // caller.
    saveIdleMinutes(minutes);
}

QCoro::Task<> AppLockService::saveIdleMinutes(int minutes)
{
    const QPointer<WalletController> controller = m_controller;
    if (!controller)
        co_return;
    try {
        co_await controller->storage().write(kIdleKey, QString::number(minutes));
    } catch (...) {
        // The choice holds for this run; the next start reads the last one kept.
    }
}

void AppLockService::noteActivity()
{
    m_lastActivity = now();
}

void AppLockService::checkIdle()
{
    // Checked every 10 seconds, so locking can come up to about that much after the limit. With 5
    // minutes the limit is 5 * 60000 = 300000 ms since the last input.
    if (m_enabled && m_idleMinutes > 0 && !locked() && now() - m_lastActivity >= qint64(m_idleMinutes) * 60000)
        lockNow();
}

void AppLockService::sessionLocked()
{
    // Follows the same path as a manual lock, so it does nothing while the lock is off.
    lockNow();
}

bool AppLockService::eventFilter(QObject *watched, QEvent *event)
{
    if (isInput(event->type()))
        noteActivity();
    // Input is only noted here; the base class result lets the event go on to its receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace qelt
