/*
 * Follows one signed page from lookup to printing: load() searches the service's records for
 * m_hash, stores the match in m_record, and check() then confirms it if needed and fetches m_info.
 * The status getters work from those two members on each call, so emitting changed() after an
 * assignment is enough to refresh them. User actions go through run(), which holds m_busy and
 * turns an exception into a toast. Loads have their own guard, m_loading, so a load and an action
 * can overlap. The model may be destroyed during an await, so coroutines test a QPointer to it
 * before using members again.
 */
#include "screens/documents/signed_page_model.h"

#include "core/errors.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/print_service.h"
#include "screens/documents/signed_pdf.h"
#include "screens/documents/signed_texts.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

#include <QDir>

namespace qelt {

namespace {

StateError goneError()
{
    return StateError(QStringLiteral("The page was closed."));
}

} // namespace

SignedPageModel::SignedPageModel(QObject *parent) : QObject(parent) {}

SignedPageModel::~SignedPageModel() = default;

void SignedPageModel::attach(WalletController &controller, AttestService &service, Toasts *toasts,
                             PrintService *printer)
{
    m_controller = &controller;
    m_service = &service;
    m_toasts = toasts;
    // A plain pointer, unlike the QPointer members: it does not become null by itself, so the
    // print service has to outlive the model. Null makes print and share fail with their own
    // message.
    m_printer = printer;
}

void SignedPageModel::componentComplete()
{
    m_complete = true;
    // A controller given earlier through attach() takes precedence over the wallet scope.
    if (!m_controller) {
        WalletScope &scope = WalletScope::read(this);
        if (!scope.attest)
            return;
        attach(scope.controller, *scope.attest, &scope.toasts, scope.services.printService);
    }
    load();
}

void SignedPageModel::setPageHash(const QString &hash)
{
    if (hash == m_hash)
        return;
    m_hash = hash;
    Q_EMIT changed();
    // Before completion the hash is only stored, and componentComplete() starts the load with it.
    if (m_complete)
        load();
}

QString SignedPageModel::endpoint() const
{
    return m_controller ? m_controller->endpoint() : QString();
}

QString SignedPageModel::title() const
{
    return m_record ? signedTitle(*m_record) : QString();
}

QString SignedPageModel::statusText() const
{
    return m_record ? signedStatus(*m_record, m_info).text : QString();
}

QString SignedPageModel::statusTone() const
{
    return m_record ? signedStatus(*m_record, m_info).tone : QString();
}

QString SignedPageModel::statusIcon() const
{
    return m_record ? signedStatus(*m_record, m_info).icon : QString();
}

QVariantList SignedPageModel::rows() const
{
    return m_record ? signedRows(*m_record) : QVariantList();
}

QString SignedPageModel::text() const
{
    return m_record ? m_record->page.text() : QString();
}

// Until the network has answered, m_info is empty and a confirmed page counts as withdrawable. An
// expired page can still be withdrawn.
bool SignedPageModel::canWithdraw() const
{
    // A page the network does not know (another network) cannot be withdrawn there.
    return confirmed() && !(m_info && (m_info->revoked || !m_info->found));
}

QSizeF SignedPageModel::pageFormat() const
{
    return m_record ? signedPageFormat(*m_record, m_originalMissing) : QSizeF();
}

QString SignedPageModel::fileName() const
{
    return m_record ? signedFileName(*m_record) : QString();
}

void SignedPageModel::load()
{
    if (m_service && !m_loading)
        loadTask();
}

QCoro::Task<> SignedPageModel::loadTask()
{
    const QPointer<SignedPageModel> self(this);
    // Copied before the await: m_hash can change while the records are read, and the endpoint is
    // needed for the error text even if the model is gone by then.
    const QString hash = m_hash;
    const QString where = endpoint();
    m_loading = true;
    Q_EMIT changed();
    std::optional<SignedPage> record;
    QString failure;
    try {
        const QList<SignedPage> pages = co_await m_service->signedPages();
        for (const SignedPage &page : pages) {
            if (page.hash().compare(hash, Qt::CaseInsensitive) == 0) {
                record = page;
                break;
            }
        }
        if (!record)
            failure = QStringLiteral("This signed page is no longer on this device.");
    } catch (...) {
        failure = describeError(std::current_exception(), where);
    }
    if (!self)
        co_return;
    m_loading = false;
    // Record and reason are replaced together, so a reload that fails swaps the page shown before
    // for the reason.
    m_record = record;
    m_missing = failure;
    Q_EMIT changed();
    if (m_record)
        co_await check();
}

QCoro::Task<> SignedPageModel::check()
{
    const QPointer<SignedPageModel> self(this);
    const QPointer<AttestService> service = m_service;
    if (!m_record || !service)
        co_return;
    // A failed check changes nothing: the page keeps what it shows.
    try {
        // A record at height 0 is confirmed and replaced first; one at height 120 goes straight to
        // the attestation query. If confirming throws, the attestation is not asked for either.
        if (m_record->height < 1) {
            const SignedPage confirmed = co_await service->confirmSignedPage(*m_record);
            if (!self)
                co_return;
            m_record = confirmed;
            Q_EMIT changed();
        }
        const AttestationInfo info = co_await service->attestation(m_record->hash());
        if (!self)
            co_return;
        m_info = info;
        Q_EMIT changed();
    } catch (...) {
    }
}

// The action is taken by value so that its captures live in this coroutine's frame across the
// await. A call while busy is dropped silently, and nothing starts without a record, which pdf()
// and withdrawTask() rely on when they dereference m_record.
QCoro::Task<> SignedPageModel::run(std::function<QCoro::Task<>()> action)
{
    const QPointer<SignedPageModel> self(this);
    const QPointer<Toasts> toasts = m_toasts;
    const QString where = endpoint();
    if (m_busy || !m_record)
        co_return;
    m_busy = true;
    Q_EMIT changed();
    QString failure;
    try {
        co_await action();
    } catch (...) {
        failure = describeError(std::current_exception(), where);
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so an action that throws does not leave the page
    // busy.
    m_busy = false;
    Q_EMIT changed();
    if (!failure.isEmpty() && toasts)
        toasts->showError(failure);
}

void SignedPageModel::checkAgain()
{
    // check() swallows its own exceptions, so a failed network query ends here without a toast.
    run([this] { return check(); });
}

QCoro::Task<QByteArray> SignedPageModel::pdf()
{
    const QPointer<SignedPageModel> self(this);
    if (!m_service)
        throw goneError();
    // A copy, because a reload or check() can replace m_record during the awaits below.
    const SignedPage record = *m_record;
    std::optional<QByteArray> original;
    if (record.hasOriginal()) {
        // None when there is no sealed file or it no longer opens; a store that fails to
        // read one is an error of its own.
        original = co_await m_service->originalPage(record);
        if (!self)
            throw goneError();
    }
    const SignedPdf made = co_await signedPagePdf(record, original);
    if (!self)
        throw goneError();
    if (made.originalMissing != m_originalMissing) {
        m_originalMissing = made.originalMissing;
        Q_EMIT changed();
    }
    co_return made.pdf;
}

QCoro::Task<> SignedPageModel::printTask()
{
    const QPointer<SignedPageModel> self(this);
    const QByteArray bytes = co_await pdf();
    if (!self)
        throw goneError();
    if (!m_printer)
        throw StateError(QStringLiteral("Printing is not available on this device."));
    // pageFormat() must be read after pdf() has finished: pdf() updates m_originalMissing, which
    // decides between the original's size and the record's paper.
    co_await m_printer->print(bytes, fileName(), pageFormat());
}

QCoro::Task<> SignedPageModel::shareTask()
{
    const QPointer<SignedPageModel> self(this);
    const QByteArray bytes = co_await pdf();
    if (!self)
        throw goneError();
    if (!m_printer)
        throw StateError(QStringLiteral("Sharing is not available on this device."));
    // Taken before the await, so the toast can still be shown if the model is destroyed while
    // sharing.
    const QPointer<Toasts> toasts = m_toasts;
    const std::optional<QString> saved = co_await m_printer->share(bytes, fileName());
    if (saved && toasts)
        toasts->showSuccess(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(*saved)));
}

QCoro::Task<> SignedPageModel::withdrawTask(QString reason)
{
    const QPointer<SignedPageModel> self(this);
    if (!m_service)
        throw goneError();
    co_await m_service->revokePage(m_record->hash(), reason);
    // revokePage() has already returned, so a closed page is not an error at this point.
    if (!self)
        co_return;
    // Fetches the attestation again so that the status can show the withdrawal. A failure in here
    // stays silent and does not make the withdrawal itself look failed.
    co_await check();
}

void SignedPageModel::printPdf()
{
    run([this] { return printTask(); });
}

void SignedPageModel::sharePdf()
{
    run([this] { return shareTask(); });
}

void SignedPageModel::withdraw(const QString &reason)
{
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) {
        if (m_toasts)
            m_toasts->showError(QStringLiteral("Give a reason, so readers know why."));
        return;
    }
    run([this, trimmed] { return withdrawTask(trimmed); });
}

} // namespace qelt
