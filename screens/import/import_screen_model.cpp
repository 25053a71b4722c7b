/*
 * Holds a typed or pasted recovery phrase and hands it to the wallet controller. edit() and
 * paste() go through setText(), which wipes the previous phrase. importWallet() starts
 * importTask() once at least twelve words are present and no import is running. Success empties
 * the field, while failure keeps the phrase and shows the reason.
 */
#include "screens/import/import_screen_model.h"

#include "core/errors.h"
#include "core/secure.h"
#include "elements/wallet_scope.h"
#include "platform/clipboard.h"
#include "wallet/wallet_controller.h"

#include <QPointer>
#include <QRegularExpression>

namespace qelt {

ImportScreenModel::ImportScreenModel(QObject *parent) : QObject(parent) {}

ImportScreenModel::~ImportScreenModel()
{
    secureWipe(m_text);
}

int ImportScreenModel::countWords(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Splitting an empty string would give one empty piece and a count of 1. Trimming first does
    // the same for the ends: "  one  two " counts 2.
    if (trimmed.isEmpty())
        return 0;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return int(trimmed.split(whitespace).size());
}

void ImportScreenModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Wiped before the assignment, which would otherwise let go of the old phrase's buffer with
    // its contents intact.
    secureWipe(m_text);
    m_text = text;
    Q_EMIT textChanged();
    // canImport depends on the word count but notifies through stateChanged, so both signals are
    // needed.
    Q_EMIT stateChanged();
}

void ImportScreenModel::setError(const QString &error)
{
    if (error != m_error) {
        m_error = error;
        Q_EMIT stateChanged();
    }
}

void ImportScreenModel::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT stateChanged();
    }
}

void ImportScreenModel::edit(const QString &text)
{
    setText(text);
    setError(QString());
}

void ImportScreenModel::paste()
{
    Clipboard *clipboard = WalletScope::read(this).services.clipboard;
    const std::optional<QString> content = clipboard ? clipboard->text() : std::nullopt;
    if (!content)
        return;
    setText(content->trimmed());
    Q_EMIT textReplaced();
}

void ImportScreenModel::importWallet()
{
    if (!canImport())
        return;
    importTask();
}

QCoro::Task<> ImportScreenModel::importTask()
{
    const QPointer<ImportScreenModel> self(this);
    const QPointer<WalletController> controller = &WalletScope::read(this).controller;
    setBusy(true);
    setError(QString());
    QString failure;
    try {
        co_await controller->saveWallet(m_text);
    } catch (const FormatError &e) {
        // A format error carries its own text for the user; other failures are described together
        // with the endpoint.
        failure = e.message();
    } catch (...) {
        failure = describeError(std::current_exception(), controller ? controller->endpoint() : QString());
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure.isEmpty()) {
        // The phrase is stored: neither the field nor this model keeps it any longer.
        setText(QString());
        Q_EMIT textReplaced();
        Q_EMIT imported();
    } else {
        setError(failure);
    }
}

} // namespace qelt
