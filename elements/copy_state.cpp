/*
 * Puts text on the clipboard and keeps a flag raised for a short while afterwards. The QML entry
 * point looks up the clipboard and the toasts in the wallet scope and hands them to the overload
 * that does the work and reports failure as a toast.
 */
#include "elements/copy_state.h"

#include "core/errors.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/clipboard.h"

namespace qelt {

CopyState::CopyState(QObject *parent) : QObject(parent)
{
    m_reset.setSingleShot(true);
    m_reset.setInterval(resetMs);
    connect(&m_reset, &QTimer::timeout, this, [this] { setCopied(false); });
}

bool CopyState::copy(const QString &text)
{
    WalletScope &scope = WalletScope::read(this);
    return copy(scope.services.clipboard, scope.toasts, text);
}

bool CopyState::copy(Clipboard *clipboard, Toasts &toasts, const QString &text)
{
    try {
        if (!clipboard)
            throw StateError(QStringLiteral("The clipboard is not available."));
        clipboard->setText(text);
    } catch (const QeltError &e) {
        toasts.showError(QStringLiteral("Could not copy: %1").arg(e.message()));
        return false;
    }
    setCopied(true);
    // A second copy within the interval emits no signal, as the flag is already set, but start()
    // restarts the running timer.
    m_reset.start();
    return true;
}

void CopyState::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    Q_EMIT copiedChanged();
}

} // namespace qelt
