/*
 * Stands in for the platform services in memory: calls are recorded for a test to inspect, and
 * answers come from fields set beforehand. Nothing waits for real time or a user; the test itself
 * moves things on with passClearingTime(), setOnline() and deliver().
 */
#include "platform/testing/fake_services.h"

#include "core/errors.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace qelt {

using namespace std::chrono_literals;

void FakeClipboard::setText(const QString &text)
{
    if (!m_failure.isEmpty())
        throw StateError(m_failure);
    m_text = text;
    m_secret = false;
    m_history.append(text);
}

void FakeClipboard::setSecretText(const QString &text, std::chrono::milliseconds clearAfter)
{
    if (!m_failure.isEmpty())
        throw StateError(m_failure);
    // Unlike setText(), this adds nothing to m_history.
    m_text = text;
    m_secret = true;
    m_clearAfter = clearAfter;
}

void FakeClipboard::passClearingTime()
{
    // A later setText() has reset m_secret, so ordinary text copied after the secret survives.
    if (m_secret)
        m_text.reset();
    m_secret = false;
}

bool FakeUrlLauncher::open(const QUrl &url)
{
    opened.append(url);
    return accept;
}

QCoro::Task<std::optional<PickedFile>> FakeFilePicker::open(QString title, QStringList extensions)
{
    openCalls.append({title, extensions});
    // Even a zero sleep suspends, so the caller gets its answer from the event loop and not within
    // the call. The call is already recorded by then.
    co_await QCoro::sleepFor(0ms);
    if (nextOpen.isEmpty())
        co_return std::nullopt;
    co_return nextOpen.dequeue();
}

QCoro::Task<std::optional<QString>> FakeFilePicker::saveAs(QString title, QString fileName,
                                                           QByteArray bytes)
{
    saveCalls.append({title, fileName, bytes});
    co_await QCoro::sleepFor(0ms);
    co_return savePath;
}

QCoro::Task<> FakePrintService::print(QByteArray pdf, QString documentName, QSizeF pageSize)
{
    co_await QCoro::sleepFor(0ms);
    jobs.append({pdf, documentName, pageSize, false});
}

QCoro::Task<std::optional<QString>> FakePrintService::share(QByteArray pdf, QString fileName)
{
    co_await QCoro::sleepFor(0ms);
    jobs.append({pdf, fileName, QSizeF(), true});
    co_return sharePath;
}

void FakeConnectivity::setOnline(bool online)
{
    if (online == m_online)
        return;
    m_online = online;
    Q_EMIT onlineChanged(online);
}

QStringList FakeDeepLinks::takePending()
{
    // From now on deliver() emits links directly; before this they were queued, so none is given
    // out twice.
    m_taken = true;
    return std::exchange(m_pending, {});
}

void FakeDeepLinks::deliver(const QString &link)
{
    if (m_taken)
        Q_EMIT received(link);
    else
        m_pending.append(link);
}

} // namespace qelt
