#include "host/services/system_clipboard.h"

#include "core/errors.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QTimer>

namespace qelt {

namespace {

QClipboard &systemClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw StateError(QStringLiteral("The clipboard is not available."));
    return *clipboard;
}

// What is kept to recognise the secret later: its hash, never the text.
QByteArray fingerprint(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

std::optional<QString> SystemClipboard::text() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void SystemClipboard::setText(const QString &text)
{
    systemClipboard().setText(text);
}

QMimeData *SystemClipboard::secretData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // KDE's Klipper and the managers that follow it skip data with this mark.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#ifdef Q_OS_WIN
    // Registered clipboard formats of Windows: a DWORD 0 keeps the data out of the
    // clipboard history and the cloud clipboard; the presence of the third is enough.
    const QByteArray no(4, '\0');
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""), no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""), no);
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
        no);
#endif
    return data;
}

void SystemClipboard::setSecretText(const QString &text, std::chrono::milliseconds clearAfter)
{
    QClipboard &clipboard = systemClipboard();
    clipboard.setMimeData(secretData(text));
    QTimer::singleShot(clearAfter, &clipboard, [&clipboard, print = fingerprint(text)] {
        const QMimeData *data = clipboard.mimeData();
        if (data && data->hasText() && fingerprint(data->text()) == print)
            clipboard.clear();
    });
}

} // namespace qelt
