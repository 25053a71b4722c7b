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
#include <QUrl>

#include <optional>

namespace qelt {

// In-memory stand-ins of the platform services for tests.

class FakeClipboard : public Clipboard {
public:
    std::optional<QString> text() const override { return m_text; }
    void setText(const QString &text) override;

    void clear() { m_text.reset(); }
    // Makes setText fail with StateError(message); an empty message heals it.
    void failWrites(const QString &message) { m_failure = message; }

private:
    std::optional<QString> m_text;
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
    QCoro::Task<> share(QByteArray pdf, QString fileName) override;

    QList<Job> jobs;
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
