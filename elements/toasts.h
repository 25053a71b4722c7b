#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlEngine;
class QJSEngine;

namespace qelt {

class Clipboard;

// The one toast of the window: a short confirmation or an error, shown at the bottom
// of the root overlay (ToastHost.qml) until its time runs out or another replaces it.
class Toasts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY toastChanged)
    Q_PROPERTY(QString message READ message NOTIFY toastChanged)
    Q_PROPERTY(bool isError READ isError NOTIFY toastChanged)
    // Counts the toasts shown, so that a view can restart its entrance for a new one.
    Q_PROPERTY(int serial READ serial NOTIFY toastChanged)

public:
    enum class Kind { success, error };

    static constexpr int successMs = 2000;
    static constexpr int errorMs = 5000;

    explicit Toasts(Clipboard *clipboard, QObject *parent = nullptr);
    static Toasts *create(QQmlEngine *engine, QJSEngine *);

    bool shown() const { return m_shown; }
    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    bool isError() const { return m_kind == Kind::error; }
    int serial() const { return m_serial; }

    // How long a secret stays on the clipboard.
    static constexpr std::chrono::milliseconds secretClipboardTime{60000};

    // Puts the text on the clipboard and confirms with a 2-second toast. A clipboard
    // that refuses the text gives an error toast instead; the result says which.
    Q_INVOKABLE bool copyToClipboard(const QString &text, const QString &message);
    // Replaces the current toast by a success toast (green check) for 2 seconds.
    Q_INVOKABLE void showSuccess(const QString &message);
    // The same for a secret, from C++ only: marked for clipboard managers to skip and
    // taken off the clipboard after secretClipboardTime if it is still there.
    bool copySecretToClipboard(const QString &secret, const QString &message);
    // Replaces the current toast by a 5-second error toast.
    Q_INVOKABLE void showError(const QString &message);
    Q_INVOKABLE void hide();

Q_SIGNALS:
    void toastChanged();

private:
    template <class Write>
    bool copy(Write write, const QString &message);
    void show(Kind kind, const QString &message, int durationMs);

    Clipboard *m_clipboard;
    QTimer m_timer;
    bool m_shown = false;
    QString m_message;
    Kind m_kind = Kind::success;
    int m_serial = 0;
};

} // namespace qelt
