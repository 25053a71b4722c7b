/*
 * Runs two file jobs behind a busy flag. A public call checks the flag and the pointers and starts
 * a coroutine, which waits on the picker, gathers a message and a failure flag, and hands both to
 * finish(). If the model dies during the wait, the job ends without touching it.
 */
#include "screens/contacts/contacts_screen_model.h"

#include "core/errors.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/file_picker.h"
#include "wallet/contacts_service.h"

namespace qelt {

ContactsScreenModel::ContactsScreenModel(QObject *parent) : QObject(parent) {}

void ContactsScreenModel::attach(ContactsService *contacts, FilePicker *picker, Toasts *toasts)
{
    m_contacts = contacts;
    m_picker = picker;
    m_toasts = toasts;
}

void ContactsScreenModel::componentComplete()
{
    // A StateError leaves the pointers as they were; while they are null, importFile() and
    // exportFile() do nothing.
    try {
        WalletScope &scope = WalletScope::read(this);
        attach(scope.contacts, scope.services.filePicker, &scope.toasts);
    } catch (const StateError &) {
    }
}

void ContactsScreenModel::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT changed();
    }
}

void ContactsScreenModel::importFile()
{
    if (!m_busy && m_picker && m_contacts)
        importTask();
}

void ContactsScreenModel::exportFile()
{
    if (!m_busy && m_picker && m_contacts)
        exportTask();
}

QCoro::Task<> ContactsScreenModel::importTask()
{
    // The model may be destroyed while the dialog is open, so members are touched after the wait
    // only once self is found alive.
    const QPointer<ContactsScreenModel> self(this);
    setBusy(true);
    QString message;
    bool failed = false;
    try {
        const std::optional<PickedFile> file =
            co_await m_picker->open(QStringLiteral("Import contacts"), {QStringLiteral("json")});
        if (!self)
            co_return;
        // No file leaves the message empty, and finish() then shows no toast.
        if (file && m_contacts) {
            message = m_contacts->importJson(file->bytes);
            // Success is read from the wording: a message that ends in "imported." is good, any
            // other is an error.
            failed = !message.endsWith(QLatin1String("imported."));
        }
    } catch (...) {
        message = errorText(std::current_exception());
        failed = true;
    }
    if (self)
        finish(message, failed);
}

void ContactsScreenModel::finish(const QString &message, bool failed)
{
    setBusy(false);
    if (!message.isEmpty() && m_toasts)
        failed ? m_toasts->showError(message) : m_toasts->showSuccess(message);
}

QCoro::Task<> ContactsScreenModel::exportTask()
{
    const QPointer<ContactsScreenModel> self(this);
    setBusy(true);
    QString message;
    bool failed = false;
    try {
        // exportJson() runs before the dialog opens, so contacts changed meanwhile are not in the
        // file.
        const std::optional<QString> path = co_await m_picker->saveAs(
            QStringLiteral("Export contacts"), QStringLiteral("qelt-contacts.json"), m_contacts->exportJson());
        if (path)
            message = QStringLiteral("Contacts saved to %1.").arg(*path);
    } catch (...) {
        message = errorText(std::current_exception());
        failed = true;
    }
    if (self)
        finish(message, failed);
}

} // namespace qelt
