/*
 * Backs a dialog that adds and removes the user's own document types through the attest service.
 * `add` checks the name first and then runs `addTask`, while `remove` goes straight to
 * `removeTask`. Both share `m_busy`, so one operation runs at a time. Problems with adding land in
 * `m_error`, and a failed removal goes to the toasts.
 */
#include "screens/documents/sign/doc_types_model.h"

#include "core/documents/attest.h"
#include "core/errors.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wallet/attest_service.h"

namespace qelt {

namespace {
// The message in `docTypeNameProblem` spells this number out, so the two must change together.
constexpr int kMaxTypeName = 40;
} // namespace

std::optional<QString> docTypeNameProblem(const QString &name)
{
    // Emptiness and length are judged on the normalised name, not on the raw typing.
    const QString normalised = normalizeDocName(name);
    if (normalised.isEmpty())
        return QStringLiteral("Type a name");
    if (normalised.size() > kMaxTypeName)
        return QStringLiteral("At most 40 characters");
    return std::nullopt;
}

DocTypesModel::DocTypesModel(QObject *parent) : QObject(parent) {}

void DocTypesModel::attach(AttestService *attest, Toasts *toasts)
{
    // Stops signals from a replaced service from reaching this model.
    if (m_attest)
        disconnect(m_attest, nullptr, this, nullptr);
    m_attest = attest;
    m_toasts = toasts;
    if (attest)
        connect(attest, &AttestService::changed, this, &DocTypesModel::changed);
    Q_EMIT changed();
}

void DocTypesModel::componentComplete()
{
    if (m_attest)
        return;
    WalletScope &scope = WalletScope::read(this);
    attach(scope.attest, &scope.toasts);
}

QVariantList DocTypesModel::customTypes() const
{
    QVariantList rows;
    // The list is built anew on each read; the `changed` signal passed on from the service is what
    // makes bindings read it again.
    for (const auto &[slug, label] : customDocTypes())
        rows.append(QVariantMap{{QStringLiteral("slug"), slug}, {QStringLiteral("label"), label}});
    return rows;
}

void DocTypesModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT changed();
}

void DocTypesModel::clearError()
{
    setError(QString());
}

void DocTypesModel::add(const QString &name)
{
    if (m_busy || !m_attest)
        return;
    if (const std::optional<QString> problem = docTypeNameProblem(name)) {
        setError(*problem);
        return;
    }
    addTask(name);
}

// The name is taken by value: a reference could dangle once the coroutine has suspended and `add`
// has returned.
QCoro::Task<> DocTypesModel::addTask(QString name)
{
    const QPointer<DocTypesModel> self(this);
    m_busy = true;
    Q_EMIT changed();
    QString slug;
    QString failure;
    try {
        slug = co_await m_attest->addDocType(name);
    } catch (const ArgumentError &e) {
        // An `ArgumentError` carries text fit to show as it is; other exceptions go through
        // `describeError`.
        failure = e.message();
    } catch (...) {
        failure = describeError(std::current_exception(), QString());
    }
    // The dialog may have closed during the wait, so no member is touched before this test.
    if (!self)
        co_return;
    m_busy = false;
    setError(failure);
    // `setError` is silent when the text stays the same, so the end of `m_busy` needs its own
    // signal.
    Q_EMIT changed();
    if (!slug.isEmpty())
        Q_EMIT added(slug);
}

void DocTypesModel::remove(const QString &slug)
{
    if (m_busy || !m_attest)
        return;
    removeTask(slug);
}

QCoro::Task<> DocTypesModel::removeTask(QString slug)
{
    const QPointer<DocTypesModel> self(this);
    m_busy = true;
    Q_EMIT changed();
    QString failure;
    try {
        co_await m_attest->removeDocType(slug);
    } catch (...) {
        failure = describeError(std::current_exception(), QString());
    }
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT changed();
    // There is no field to put this under, so `m_error` stays as it was.
    if (!failure.isEmpty() && m_toasts)
        m_toasts->showError(failure);
}

} // namespace qelt
