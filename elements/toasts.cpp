/*
 * Keeps a single message with its kind, and a timer that ends it. Both success and error messages
 * go through show(), and the timer leads to hide(). The clipboard methods pass their write to
 * copy(), which turns its outcome into one of the two toasts.
 */
#include "elements/toasts.h"

#include "core/errors.h"
#include "elements/wallet_scope.h"
#include "platform/clipboard.h"

#include <QQmlEngine>

namespace qelt {

Toasts::Toasts(Clipboard *clipboard, QObject *parent) : QObject(parent), m_clipboard(clipboard)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Toasts::hide);
}

Toasts *Toasts::create(QQmlEngine *engine, QJSEngine *)
{
    Toasts *toasts = &WalletScope::of(engine).toasts;
    // The scope only refers to this object, so the QML engine must not delete it along with its
    // singletons.
    QQmlEngine::setObjectOwnership(toasts, QQmlEngine::CppOwnership);
    return toasts;
}

template <class Write>
bool Toasts::copy(Write write, const QString &message)
{
    try {
        if (!m_clipboard)
            throw StateError(QStringLiteral("The clipboard is not available."));
        write(*m_clipboard);
    } catch (const QeltError &e) {
        showError(e.message());
        return false;
    }
    show(Kind::success, message, successMs);
    return true;
}

void Toasts::showSuccess(const QString &message)
{
    show(Kind::success, message, successMs);
}

bool Toasts::copyToClipboard(const QString &text, const QString &message)
{
    return copy([&](Clipboard &clipboard) { clipboard.setText(text); }, message);
}

bool Toasts::copySecretToClipboard(const QString &secret, const QString &message)
{
    return copy([&](Clipboard &clipboard) { clipboard.setSecretText(secret, secretClipboardTime); },
                message);
}

void Toasts::showError(const QString &message)
{
    show(Kind::error, message, errorMs);
}

void Toasts::hide()
{
    // A call before the time is up must also cancel the pending timeout.
    m_timer.stop();
    if (!m_shown)
        return;
    m_shown = false;
    Q_EMIT toastChanged();
}

void Toasts::show(Kind kind, const QString &message, int durationMs)
{
    m_kind = kind;
    m_message = message;
    m_shown = true;
    ++m_serial;
    // Restarts a running timer: an error shown 1.5 seconds after a success stays its full 5
    // seconds, until 6.5.
    m_timer.start(durationMs);
    Q_EMIT toastChanged();
}

} // namespace qelt
