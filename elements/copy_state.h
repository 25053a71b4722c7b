#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace qelt {

class Clipboard;
class Toasts;

// The "copied" state of a copyable row: copy() puts a text on the clipboard and sets
// `copied` for 1600 ms (a new copy restarts the time). A clipboard that refuses the
// text shows the error toast "Could not copy: {error}" and leaves `copied` as it was.
// The timer belongs to this object, so it ends with the row that holds it.
class CopyState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    static constexpr int resetMs = 1600;

    explicit CopyState(QObject *parent = nullptr);

    bool copied() const { return m_copied; }

    // Copies through the platform clipboard and the toasts of the QML engine that
    // created this object.
    Q_INVOKABLE bool copy(const QString &text);
    // The same with the clipboard and toasts given (clipboard may be null: unavailable).
    bool copy(Clipboard *clipboard, Toasts &toasts, const QString &text);

Q_SIGNALS:
    void copiedChanged();

private:
    void setCopied(bool copied);

    QTimer m_reset;
    bool m_copied = false;
};

} // namespace qelt
