/*
 * Fetches a JSON register over HTTP, compares its entry with the build number compiled in, and
 * exposes the outcome as a state, an entry and texts for QML. The start functions and
 * applicationResumed() lead to check(), directly or through the interval test of maybeCheck();
 * check() awaits fetchLatest() and turns its exceptions into a state. m_checking admits one check
 * at a time, and setState() announces each step.
 */
#include "wallet/app_updater.h"

#include "build_config.h"
#include "core/errors.h"
#include "platform/url_launcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

namespace qelt {

AppUpdater::AppUpdater(QUrl registerUrl, QObject *parent)
    : QObject(parent),
      m_registerUrl(std::move(registerUrl)),
      m_network(new QNetworkAccessManager(this)),
      m_now([] { return QDateTime::currentDateTime(); }),
      m_buildName(QStringLiteral(QELT_APP_VERSION)),
      m_buildCode(QELT_APP_BUILD)
{
}

AppUpdater::~AppUpdater() = default;

// Takes effect at the next check(), which copies these build values into the installed ones that
// the labels and comparisons read.
void AppUpdater::setInstalled(QString name, qint64 buildCode)
{
    m_buildName = std::move(name);
    m_buildCode = buildCode;
}

bool AppUpdater::updateRequired() const
{
    // m_latest outlives the check that read it, so with build 5 installed and 7 read earlier this
    // stays true while a new check runs or after it fails.
    return m_installedCode && *m_installedCode >= 1 && m_latest
           && *m_installedCode < m_latest->versionCode && m_state != UpdateState::upToDate;
}

QString AppUpdater::installedLabel() const
{
    if (!m_installedCode || *m_installedCode == 0)
        return QString();
    return QStringLiteral("%1 (build %2)").arg(m_installedName).arg(*m_installedCode);
}

QString AppUpdater::stateName() const
{
    switch (m_state) {
    case UpdateState::idle: return QStringLiteral("idle");
    case UpdateState::checking: return QStringLiteral("checking");
    case UpdateState::upToDate: return QStringLiteral("upToDate");
    case UpdateState::available: return QStringLiteral("available");
    // Leaves the switch so that the function ends in a return for a value outside the enum too.
    case UpdateState::failed: break;
    }
    return QStringLiteral("failed");
}

QVariant AppUpdater::latestVariant() const
{
    if (!m_latest)
        return QVariant();
    return QVariantMap{
        {QStringLiteral("versionName"), m_latest->versionName},
        {QStringLiteral("versionCode"), m_latest->versionCode},
        {QStringLiteral("url"), m_latest->url ? m_latest->url->toString() : QString()},
        {QStringLiteral("notes"), m_latest->notes},
        {QStringLiteral("label"), m_latest->label()},
    };
}

void AppUpdater::setState(UpdateState state)
{
    m_state = state;
    // m_error survives only a move to failed, so a caller sets it before this call and one signal
    // carries both.
    if (state != UpdateState::failed)
        m_error.reset();
    Q_EMIT changed();
}

QCoro::Task<> AppUpdater::maybeCheck()
{
    // The time counts from the start of the last check, whatever its outcome: after a failure at
    // 10:00, an automatic check at 15:59 is skipped and one at 16:00 runs.
    if (m_lastCheck && m_lastCheck->secsTo(m_now())
                           < std::chrono::duration_cast<std::chrono::seconds>(kCheckInterval).count())
        co_return;
    co_await check(false);
}

QCoro::Task<> AppUpdater::check(bool manual)
{
    if (m_checking)
        co_return;
    m_checking = true;
    m_lastCheck = m_now();
    setState(UpdateState::checking);

    // Turns null if the updater is destroyed during the await; members must not be touched then.
    const QPointer<AppUpdater> self(this);
    std::optional<QString> failure;
    try {
        m_installedName = m_buildName;
        m_installedCode = m_buildCode;
        // A build number below 1 marks a development build: the check ends in idle without a
        // request.
        if (m_buildCode < 1) {
            m_checking = false;
            setState(UpdateState::idle);
            co_return;
        }
        std::optional<RegisterEntry> entry = co_await fetchLatest();
        if (!self)
            co_return;
        m_latest = std::move(entry);
        if (!m_latest || *m_installedCode >= m_latest->versionCode) {
            // Cleared before setState(), so that listeners of changed() read checking as false
            // together with the final state.
            m_checking = false;
            setState(UpdateState::upToDate);
            co_return;
        }
        m_checking = false;
        setState(UpdateState::available);
        co_return;
    } catch (...) {
        // Only the text is kept here, because a coroutine can't await inside a handler and the
        // handling below is shared by all failures.
        failure = qelt::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_checking = false;
    if (manual) {
        m_error = failure;
        setState(UpdateState::failed);
    } else {
        setState(UpdateState::idle);
    }
}

QCoro::Task<std::optional<RegisterEntry>> AppUpdater::fetchLatest()
{
    QNetworkRequest request(
        withCacheBuster(m_registerUrl, m_now().toMSecsSinceEpoch()));
    request.setTransferTimeout(int(m_timeout.count()));
    // Follows redirects, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    QNetworkReply *raw = reply.get();
    // The limit holds for the whole check: a server that trickles a byte now and then
    // keeps the transfer timeout from ever firing.
    auto pastDeadline = std::make_shared<bool>(false);
    // A child of the reply, so it goes with the reply when this coroutine ends.
    auto *deadline = new QTimer(raw);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, raw, [raw, pastDeadline] {
        *pastDeadline = true;
        raw->abort();
    });
    deadline->start(m_timeout);
    // Stop reading a register that grows beyond any real one.
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64) {
        if (received > kMaxRegisterBytes)
            raw->abort();
    });
    co_await qCoro(raw).waitForFinished();

    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The flag covers a deadline that passes after the headers came, when the status is already
    // 200; the second test covers a cancelled request that never got a status.
    if (*pastDeadline || (raw->error() == QNetworkReply::OperationCanceledError && status == 0))
        throw TimeoutError(QStringLiteral("The update check timed out."));
    if (status == 0)
        throw TransportError(QStringLiteral("Can't reach the update server: %1").arg(raw->errorString()));
    if (status != 200)
        throw ChainException(QStringLiteral("update check: HTTP %1").arg(status), status);
    // One byte more than the limit is enough to tell a body of exactly 1048576 bytes, which is
    // accepted, from a larger one.
    const QByteArray body = raw->read(kMaxRegisterBytes + 1);
    if (body.size() > kMaxRegisterBytes)
        throw FormatError(QStringLiteral("version register: too large"));
    // With exceptions turned off, malformed JSON gives a discarded value, which the next test
    // reports as a FormatError.
    const Json reg = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (reg.is_discarded() || !reg.is_object())
        throw FormatError(QStringLiteral("version register: not a JSON object"));
    co_return registerEntry(reg, QString::fromLatin1(kUpdatePlatform), m_registerUrl);
}

void AppUpdater::startCheck(bool manual)
{
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle.
    check(manual);
}

bool AppUpdater::openDownload() const
{
    if (!m_launcher || !m_latest || !m_latest->url)
        return false;
    // True means that the URL was handed to the launcher, not that a page opened.
    m_launcher->open(*m_latest->url);
    return true;
}

void AppUpdater::startMaybeCheck()
{
    maybeCheck();
}

void AppUpdater::startFirstCheck()
{
    // Set before the check, so that from now on applicationResumed() may check too.
    m_firstCheckDone = true;
    maybeCheck();
}

void AppUpdater::applicationResumed()
{
    if (m_firstCheckDone)
        maybeCheck();
}

QString AppUpdater::failureLine() const
{
    if (m_state != UpdateState::failed)
        return QString();
    QString error = m_error.value_or(QString()).trimmed();
    // The sentence below adds its own full stop: "The update check timed out." becomes "Update
    // check failed: The update check timed out. Tap to retry."
    while (error.endsWith(QLatin1Char('.')))
        error.chop(1);
    if (error.isEmpty())
        error = QStringLiteral("unknown error");
    return QStringLiteral("Update check failed: %1. Tap to retry.").arg(error);
}

} // namespace qelt
