#pragma once

#include "core/documents/attest.h"
#include "core/verify/verify.h"
#include "core/verify/verify_document.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class FilePicker;
class Toasts;
class WalletController;

// "Verify document": the user chooses a photo, a scan or the signed PDF; the model finds
// and reads the QR stamp, asks the network about the page's hash and, for a PDF, compares
// the printed words with the signed ones. It needs no wallet key, only the controller's
// chain client. A photo whose code cannot be read gets a second chance: a close-up
// picture of the stamp (the view shows the dialog when closeUpRequested is emitted).
class VerifyScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // "idle", "reading", "checking" or "comparing" (reading the printed words).
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stepText READ stepText NOTIFY changed)

    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY changed)
    Q_PROPERTY(QString problemTitle READ problemTitle NOTIFY changed)
    Q_PROPERTY(QString problemDetail READ problemDetail NOTIFY changed)

    // Page and network answer are both known: the result view shows.
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    // "valid", "notCompared", "pageChanged" or another verdict's name; "" without a result.
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
    Q_PROPERTY(QColor bannerColor READ bannerColor NOTIFY changed)
    // A glyph name of Icons.
    Q_PROPERTY(QString bannerIcon READ bannerIcon NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    // Info rows: {key, label, value, copyValue, mono}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

    Q_PROPERTY(bool hasCheck READ hasCheck NOTIFY changed)
    Q_PROPERTY(bool checkMatches READ checkMatches NOTIFY changed)
    Q_PROPERTY(QString checkTitle READ checkTitle NOTIFY changed)
    Q_PROPERTY(QColor checkColor READ checkColor NOTIFY changed)
    Q_PROPERTY(QString signedFingerprint READ signedFingerprint NOTIFY changed)
    Q_PROPERTY(QString signedHash READ signedHash NOTIFY changed)
    Q_PROPERTY(QString printedFingerprint READ printedFingerprint NOTIFY changed)
    Q_PROPERTY(QString printedHash READ printedHash NOTIFY changed)
    // One describe() line per difference, in page order; empty when the page matches.
    Q_PROPERTY(QStringList differences READ differences NOTIFY changed)
    // "The text was read from …": how the printed words were obtained.
    Q_PROPERTY(QString checkExplanation READ checkExplanation NOTIFY changed)
    // Words read from a picture that differ from the signed ones (the page stays not
    // compared), those with digits first.
    Q_PROPERTY(QStringList ocrDifferences READ ocrDifferences NOTIFY changed)
    // "pdf", "ocr" or "none", and its text for the result's row.
    Q_PROPERTY(QString textSource READ textSource NOTIFY changed)

    // The note panel's text: empty when the banner already says it.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString originalText READ originalText NOTIFY changed)

public:
    enum class Step { idle, reading, checking, comparing };

    explicit VerifyScreenModel(QObject *parent = nullptr);

    void attach(WalletController *controller, FilePicker *filePicker, Toasts *toasts);
    void classBegin() override {}
    void componentComplete() override;

    QString step() const;
    bool busy() const { return m_step != Step::idle; }
    QString stepText() const;

    bool hasProblem() const { return m_result.problem.has_value(); }
    QString problemTitle() const { return m_result.problem ? m_result.problem->title : QString(); }
    QString problemDetail() const { return m_result.problem ? m_result.problem->detail : QString(); }

    bool hasResult() const { return m_result.page && m_result.info; }
    std::optional<Verdict> verdictValue() const { return m_result.verdict(); }
    bool pageChanged() const { return m_result.pageChanged(); }
    QString verdict() const { return hasResult() ? m_result.outcome() : QString(); }
    QColor bannerColor() const;
    QString bannerIcon() const;
    QString bannerTitle() const { return hasResult() ? m_result.title() : QString(); }
    QString bannerText() const { return hasResult() ? m_result.detail() : QString(); }
    QVariantList rows() const;

    bool hasCheck() const { return m_result.check.has_value() || !m_result.ocrDifferences.isEmpty(); }
    bool checkMatches() const { return m_result.check && m_result.check->matches; }
    QString checkTitle() const;
    QColor checkColor() const;
    QString signedFingerprint() const;
    QString signedHash() const;
    QString printedFingerprint() const;
    QString printedHash() const;
    QStringList differences() const;
    QString checkExplanation() const;
    QStringList ocrDifferences() const { return m_result.ocrDifferences; }
    QString textSource() const { return textSourceName(m_result.textSource); }

    QString note() const { return m_result.notCompared() ? QString() : m_result.note; }
    QString originalText() const { return m_result.page ? m_result.page->text() : QString(); }
    // The local date and time as "yyyy-MM-dd HH:mm".
    static QString dateTime(const QDateTime &time);

    // The button: choose a file and check it.
    Q_INVOKABLE void chooseFile();
    // The whole check of one file.
    QCoro::Task<> verify(QByteArray bytes, QString path, bool isPdf);
    // The close-up dialog's answer: true for "Choose a close-up".
    Q_INVOKABLE void answerCloseUp(bool chooseCloseUp);

Q_SIGNALS:
    void changed();
    // Show the dialog "Step 2: the QR stamp"; answer with answerCloseUp.
    void closeUpRequested();
    void closeUpAnswered(bool chooseCloseUp);

private:
    QCoro::Task<> fromFile();
    QCoro::Task<std::optional<QString>> qrStep2();
    void clearResult();
    void setStep(Step step);
    QString describe(std::exception_ptr error) const;

    QPointer<WalletController> m_controller;
    FilePicker *m_filePicker = nullptr;
    QPointer<Toasts> m_toasts;

    Step m_step = Step::idle;
    bool m_awaitingCloseUp = false;
    DocumentVerification m_result;
};

} // namespace qelt
