/*
 * Connects the session list, the settings and the connect screen to the WalletConnect service.
 * Each model looks up its wallet scope when QML has completed the element, and stays idle if there
 * is none. The list and the settings then follow the service's changed signal, the list by
 * comparing its rows with the sessions and the settings by reading through to the service. Calls
 * that take time run as coroutines, which turn exceptions into text for the screen or a toast.
 */
#include "wc_screen_models.h"

#include "elements/navigation.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/clipboard.h"
#include "platform/file_picker.h"
#include "wc_presentation.h"

#include "core/format.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace qelt {

namespace {

// Turns the exception of a failed lookup into null, which callers treat as having no wallet.
WalletScope *scopeOf(const QObject *object)
{
    try {
        return &WalletScope::read(object);
    } catch (const StateError &) {
        return nullptr;
    }
}

} // namespace

// ---- connected apps ----------------------------------------------------------------------------

ConnectedAppsModel::ConnectedAppsModel(QObject *parent) : QAbstractListModel(parent) {}

void ConnectedAppsModel::componentComplete()
{
    if (WalletScope *scope = scopeOf(this))
        attach(scope->walletConnect, &scope->toasts);
}

void ConnectedAppsModel::attach(WalletConnectService *service, Toasts *toasts)
{
    if (m_service)
        QObject::disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    m_toasts = toasts;
    if (service)
        connect(service, &WalletConnectService::changed, this, &ConnectedAppsModel::sync);
    // Runs at once to show sessions that already exist; with a null service it empties the list.
    sync();
}

// Rows are matched by topic and changed one by one instead of resetting the model, so views keep
// their delegates for sessions that remain. With rows A, B and sessions B, C, row A is removed and
// C appended; the count is 2 before and after, so countChanged is not emitted.
void ConnectedAppsModel::sync()
{
    const QList<wc::SessionRecord> now = m_service ? m_service->sessions() : QList<wc::SessionRecord>();
    const auto has = [](const QList<wc::SessionRecord> &list, const QString &topic) {
        return std::any_of(list.begin(), list.end(), [&](const wc::SessionRecord &s) { return s.topic == topic; });
    };
    const int before = count();
    // Goes from the end, so that removing row i does not shift the rows still to be visited.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!has(now, m_rows[i].topic)) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        for (const wc::SessionRecord &s : now) {
            // Expiry is the one field compared for a row that stays, and views are told to read
            // just the date text again.
            if (s.topic == m_rows[i].topic && s.expiry != m_rows[i].expiry) {
                m_rows[i] = s;
                Q_EMIT dataChanged(index(i), index(i), {UntilRole});
            }
        }
    }
    for (const wc::SessionRecord &s : now) {
        if (!has(m_rows, s.topic)) {
            beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
            m_rows.append(s);
            endInsertRows();
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
    // Emitted on each sync because lastError() reads the service directly and no earlier text is
    // kept to compare with.
    Q_EMIT lastErrorChanged();
}

int ConnectedAppsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gives 0 rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConnectedAppsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const wc::SessionRecord &s = m_rows[index.row()];
    switch (role) {
    case TopicRole:
        return s.topic;
    case NameRole:
        return appHeader(s.peer).value(QStringLiteral("name"));
    case HostRole:
        return appHost(s.peer.url);
    case IconRole:
        return appIconUrl(s.peer);
    case UntilRole:
        return QStringLiteral("Until %1").arg(formatDate(QDateTime::fromSecsSinceEpoch(s.expiry).toLocalTime()));
    }
    return {};
}

QHash<int, QByteArray> ConnectedAppsModel::roleNames() const
{
    return {{TopicRole, "topic"}, {NameRole, "name"}, {HostRole, "host"}, {IconRole, "icon"}, {UntilRole, "until"}};
}

void ConnectedAppsModel::disconnectApp(const QString &topic)
{
    if (!m_service)
        return;
    // The pointers and the topic are copied into the coroutine's parameters, so the call can
    // finish after this model is gone. The row is not removed here; sync() does that when the
    // service reports the change.
    [](QPointer<WalletConnectService> service, QPointer<Toasts> toasts, QString topic) -> QCoro::Task<> {
        try {
            co_await service->disconnect(topic);
        } catch (...) {
            if (toasts)
                toasts->showError(QStringLiteral("Could not disconnect: %1").arg(describeError(std::current_exception(), QString())));
        }
    }(m_service, m_toasts, topic);
}

// ---- relay and project id --------------------------------------------------------------------------

WcSettingsModel::WcSettingsModel(QObject *parent) : QObject(parent) {}

void WcSettingsModel::componentComplete()
{
    if (WalletScope *scope = scopeOf(this))
        attach(scope->walletConnect, &scope->toasts);
}

void WcSettingsModel::attach(WalletConnectService *service, Toasts *toasts)
{
    if (m_service)
        QObject::disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    m_toasts = toasts;
    if (service) {
        // Apart from the two error texts, the properties are read from the service at each call,
        // so passing its signal on is enough to refresh them.
        connect(service, &WalletConnectService::changed, this, &WcSettingsModel::changed);
        // What is stored shows before the service first starts.
        [](QPointer<WalletConnectService> s) -> QCoro::Task<> { co_await s->loadSettings(); }(service);
    }
    Q_EMIT changed();
}

void WcSettingsModel::saveRelay(const QString &text)
{
    runSave(true, text);
}

void WcSettingsModel::saveProjectId(const QString &text)
{
    runSave(false, text);
}

QCoro::Task<> WcSettingsModel::runSave(bool relay, QString text)
{
    // Both this model and the service can go away during the save, so each is held by a QPointer
    // and the model is tested again before its members are used.
    const QPointer<WcSettingsModel> self(this);
    const QPointer<WalletConnectService> service = m_service;
    if (!service)
        co_return;
    QString failure;
    try {
        if (relay)
            co_await service->saveRelaySetting(text);
        else
            co_await service->saveProjectIdSetting(text);
    } catch (...) {
        failure = describeError(std::current_exception(), QString());
    }
    if (!self)
        co_return;
    (relay ? m_relayError : m_projectIdError) = failure;
    // Emitted for success and failure alike: an empty failure clears the old error of this setting
    // and leaves the other's alone. saved() follows only on success, so a refused text can stay in
    // its field.
    Q_EMIT changed();
    if (failure.isEmpty()) {
        Q_EMIT saved();
        if (m_toasts)
            m_toasts->showSuccess(relay ? QStringLiteral("Relay saved.") : QStringLiteral("Project id saved."));
    }
}

// ---- connect screen -------------------------------------------------------------------------------

ConnectDappModel::ConnectDappModel(QObject *parent) : QObject(parent) {}

void ConnectDappModel::componentComplete()
{
    m_scope = scopeOf(this);
}

void ConnectDappModel::setLink(const QString &link)
{
    // Stops here for an equal value, so a text field bound both ways does not set off another
    // round of signals.
    if (link == m_link)
        return;
    m_link = link;
    Q_EMIT changed();
}

void ConnectDappModel::paste()
{
    if (!m_scope || !m_scope->services.clipboard)
        return;
    if (const auto text = m_scope->services.clipboard->text())
        setLink(text->trimmed());
}

void ConnectDappModel::connectLink()
{
    // One pairing at a time: m_busy is set before runConnect() first waits, so a second press
    // returns here.
    if (m_busy || !m_scope)
        return;
    runConnect(m_link);
}

// Works on its own copy of the link, so edits made in the field while pairing runs do not affect
// it.
QCoro::Task<> ConnectDappModel::runConnect(QString link)
{
    const QPointer<ConnectDappModel> self(this);
    // A local copy, because the pop() below may destroy the screen and this model with it, and the
    // toast after it must not read a member.
    WalletScope *scope = m_scope;
    m_error.clear();
    m_busy = true;
    Q_EMIT changed();
    QString failure;
    try {
        // Thrown inside the try block so that it reaches the error field the same way as a failed
        // pairing.
        if (!scope->walletConnect)
            throw StateError(QStringLiteral("WalletConnect is not available."));
        co_await scope->walletConnect->pair(link);
    } catch (...) {
        failure = describeError(std::current_exception(), QString());
    }
    if (!self)
        co_return;
    m_busy = false;
    m_error = failure;
    Q_EMIT changed();
    if (failure.isEmpty()) {
        scope->navigation.pop();
        scope->toasts.showSuccess(QStringLiteral("Connecting… approve the request when it appears."));
    }
}

void ConnectDappModel::pickPicture()
{
    if (m_busy || !m_scope || !m_scope->services.filePicker)
        return;
    runPick();
}

QCoro::Task<> ConnectDappModel::runPick()
{
    const QPointer<ConnectDappModel> self(this);
    QString failure;
    QString text;
    try {
        const auto file = co_await m_scope->services.filePicker->open(
            QStringLiteral("Choose a picture of the QR code"),
            {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
        // Closing the picker without a file is no error: the link and the error text stay as they
        // were.
        if (!self || !file)
            co_return;
        // Decoding runs on the thread pool; it takes and gives plain values.
        text = co_await QtConcurrent::run([bytes = file->bytes] {
            try {
                return decodeQrPicture(bytes);
            } catch (const FormatError &e) {
                return QStringLiteral("\x01") + e.message();
            }
        });
        if (text.startsWith(QChar(1)))
            failure = text.mid(1);
    } catch (...) {
        failure = describeError(std::current_exception(), QString());
    }
    if (!self)
        co_return;
    // A picture that fails leaves the earlier link in place. Success only fills the field; pairing
    // starts with connectLink(). Both members are set before the single changed signal, so the
    // screen never shows the new link beside the old error.
    if (failure.isEmpty())
        m_link = text;
    m_error = failure;
    Q_EMIT changed();
}

} // namespace qelt
