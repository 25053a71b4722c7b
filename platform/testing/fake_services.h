#pragma once

#include "platform/clipboard.h"
#include "platform/connectivity.h"
#include "platform/deep_links.h"
#include "platform/file_picker.h"
#include "platform/print_service.h"
#include "platform/screen_privacy.h"
#include "platform/url_launcher.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace qelt {

// In-memory stand-ins of the platform services for tests.

// A clipboard with the history that a clipboard manager keeps: every plain text written
// joins it; secret texts do not, as a manager that honours their mark leaves them out.
class FakeClipboard : public Clipboard {
public:
    std::optional<QString> text() const override { return m_text; }
    void setText(const QString &text) override;
    void setSecretText(const QString &text, std::chrono::milliseconds clearAfter) override;

    void clear() { m_text.reset(); }
    // Makes writes fail with StateError(message); an empty message heals it.
    void failWrites(const QString &message) { m_failure = message; }

    // What a clipboard manager would have kept.
    const QStringList &history() const { return m_history; }
    // Whether the text on the clipboard was written as a secret.
    bool holdsSecret() const { return m_secret; }
    // The clearing time asked for by the last secret write; none before any.
    std::optional<std::chrono::milliseconds> clearAfter() const { return m_clearAfter; }
    // The clearing time has passed: the clipboard empties if it still holds the secret.
    void passClearingTime();

private:
    std::optional<QString> m_text;
    QStringList m_history;
    bool m_secret = false;
    std::optional<std::chrono::milliseconds> m_clearAfter;
    QString m_failure;
};

// Records each change of the window's capture protection.
class FakeScreenPrivacy : public ScreenPrivacy {
public:
    void setProtected(bool protect) override { changes.append(protect); }
    bool isProtected() const { return !changes.isEmpty() && changes.constLast(); }

    QList<bool> changes;
};

class FakeUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override;

    QList<QUrl> opened;
    bool accept = true;
};

class FakeFilePicker : public FilePicker {
public:
    struct OpenCall {
        QString title;
        QStringList extensions;
    };
    struct SaveCall {
        QString title;
        QString fileName;
        QByteArray bytes;
    };

    QCoro::Task<std::optional<PickedFile>> open(QString title, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveAs(QString title, QString fileName,
                                               QByteArray bytes) override;

    // What the next open dialogs give, in order; none (cancel) once used up.
    QQueue<std::optional<PickedFile>> nextOpen;
    // Path that a save dialog gives; none means cancelled.
    std::optional<QString> savePath;
    QList<OpenCall> openCalls;
    QList<SaveCall> saveCalls;
};

class FakePrintService : public PrintService {
public:
    struct Job {
        QByteArray pdf;
        QString name;
        QSizeF pageSize;
        bool shared = false;
    };

    QCoro::Task<> print(QByteArray pdf, QString documentName, QSizeF pageSize) override;
    // Gives sharePath as the place it was saved.
    QCoro::Task<std::optional<QString>> share(QByteArray pdf, QString fileName) override;

    QList<Job> jobs;
    std::optional<QString> sharePath;
};

class FakeConnectivity : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    bool isOnline() const override { return m_online; }
    void setOnline(bool online);

private:
    bool m_online = true;
};

class FakeDeepLinks : public DeepLinks {
    Q_OBJECT
public:
    using DeepLinks::DeepLinks;
    QStringList takePending() override;
    // Queues the link while nobody took the pending ones yet, then delivers it live.
    void deliver(const QString &link);

private:
    QStringList m_pending;
    bool m_taken = false;
};

} // namespace qelt
