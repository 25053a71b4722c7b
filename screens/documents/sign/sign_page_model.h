#pragma once

#include "core/bigint.h"
#include "core/documents/attest.h"
#include "core/pdf/stamp_pdf.h"
#include "wallet/screen_stage.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class AttestService;
class FilePicker;
class Toasts;
class WalletController;
enum class SendStage;

// ---- rules of the sign screen that need no screen ---------------------------------------

// The job-letter template: 16 lines joined by LF, its salary in "US$".
QString jobLetterTemplate();
// The date `months` months after `date`; a day past the end of the month rolls on into
// the next month (31 March + 1 month is 1 May, 29 February + 12 months is 1 March).
QDate addMonthsRolling(const QDate &date, int months);
// 23:59:59 UTC on the calendar date.
QDateTime endOfDay(const QDate &date);
// The file name less a final extension of 1 to 5 letters or digits.
QString nameWithoutExtension(const QString &fileName);
// The first of the last checks before confirmation that fails, or none:
// the template placeholders; for a page printed from the original only the QR fit; the
// characters the PDF fonts cannot draw; the QR fit; the layout (`fit`, none when not
// measured yet: the caller measures when everything before it passes).
std::optional<QString> problemBeforeLayout(const DocPage &draft, const DocFonts &fonts, bool fromOriginal);
// The layout verdict as a problem; none when a size fits.
std::optional<QString> layoutProblem(const PageFit &fit, const QString &paper);
// Both, measuring the layout on the calling thread.
std::optional<QString> pageProblem(const DocPage &draft, const DocFonts &fonts, bool fromOriginal,
                                   const QString &paper, QrPlacement placement);

// State and rules of the sign page screen: the fields and their errors, the imported
// file and its pages, the QR re-check 350 ms after the last edit of the text or the name,
// placement, expiry, paper, the fees, the review (last checks, the kept original) and the
// signing with its stages.
class SignPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The attest module's fee in qelm as decimal text, and its page limit (set by the screen).
    Q_PROPERTY(QString attestFee READ attestFeeText WRITE setAttestFee NOTIFY changed)
    Q_PROPERTY(int maxPages READ maxPages WRITE setMaxPages NOTIFY changed)

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QString pages READ pages WRITE setPages NOTIFY changed)
    Q_PROPERTY(QString about READ about WRITE setAbout NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString docType READ docType WRITE setDocType NOTIFY changed)
    Q_PROPERTY(QString paper READ paper WRITE setPaper NOTIFY changed)
    // The placement's code ("tl", "tr", "bl", "br", "next") and label.
    Q_PROPERTY(QString placement READ placementCode WRITE setPlacementCode NOTIFY changed)
    Q_PROPERTY(QString placementLabel READ placementLabel NOTIFY changed)

    // [{slug, label}] of every document type, and the row shown (of "other" when the
    // chosen slug is gone).
    Q_PROPERTY(QVariantList docTypeRows READ docTypeRows NOTIFY changed)
    Q_PROPERTY(int docTypeIndex READ docTypeIndex NOTIFY changed)

    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString pageError READ pageError NOTIFY changed)
    Q_PROPERTY(QString subjectError READ subjectError NOTIFY changed)

    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

    Q_PROPERTY(bool templateShown READ templateShown NOTIFY changed)
    Q_PROPERTY(QString importHelp READ importHelp NOTIFY changed)
    Q_PROPERTY(bool fromPdf READ fromPdf NOTIFY changed)
    Q_PROPERTY(bool matchesOriginal READ matchesOriginal NOTIFY changed)
    Q_PROPERTY(QString originalNote READ originalNote NOTIFY changed)
    // "Page {i} of {n}" of every page of the imported file.
    Q_PROPERTY(QStringList importedPageRows READ importedPageRows NOTIFY changed)
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY changed)

    Q_PROPERTY(QString textTitle READ textTitle NOTIFY changed)
    Q_PROPERTY(QString fitLine READ fitLine NOTIFY changed)
    // "muted" or "error".
    Q_PROPERTY(QString fitTone READ fitTone NOTIFY changed)

    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    Q_PROPERTY(bool hasExpiry READ hasExpiry NOTIFY changed)
    // The months of the chip that made the expiry; 0 for none.
    Q_PROPERTY(int quickMonths READ quickMonths NOTIFY changed)

    Q_PROPERTY(bool signingFeeShown READ signingFeeShown NOTIFY changed)
    Q_PROPERTY(QString signingFeeText READ signingFeeText NOTIFY changed)
    Q_PROPERTY(QString networkFeeText READ networkFeeText CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString balanceAfterText READ balanceAfterText NOTIFY changed)
    Q_PROPERTY(bool balanceShort READ balanceShort NOTIFY changed)

public:
    explicit SignPageModel(QObject *parent = nullptr);
    ~SignPageModel() override;

    // The controller, the attest service, the toasts and the file picker. QML models find
    // them in their engine's wallet scope when complete; C++ callers attach them.
    void attach(WalletController &controller, AttestService *attest, Toasts *toasts = nullptr,
                FilePicker *picker = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    QString attestFeeText() const { return toDecimal(m_attestFee); }
    const BigInt &attestFee() const { return m_attestFee; }
    void setAttestFee(const QString &fee);
    int maxPages() const { return m_maxPages; }
    void setMaxPages(int maxPages);

    const QString &text() const { return m_text; }
    const QString &page() const { return m_page; }
    const QString &pages() const { return m_pages; }
    const QString &about() const { return m_about; }
    const QString &name() const { return m_name; }
    const QString &docType() const { return m_docType; }
    const QString &paper() const { return m_paper; }
    QrPlacement placement() const { return m_placement; }
    QString placementCode() const;
    QString placementLabel() const;
    void setText(const QString &text);
    void setPage(const QString &text);
    void setPages(const QString &text);
    void setAbout(const QString &text);
    void setName(const QString &text);
    void setDocType(const QString &slug);
    void setPaper(const QString &code);
    void setPlacementCode(const QString &code);

    QVariantList docTypeRows() const;
    int docTypeIndex() const;

    // The trimmed fields as whole numbers; none when not.
    std::optional<qint64> pageNumber() const;
    std::optional<qint64> pageCount() const;
    QString nameError() const;
    QString pageError() const;
    QString subjectError() const;

    bool reading() const { return m_reading; }
    bool checking() const { return m_checking; }
    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }
    bool ready() const;

    bool templateShown() const;
    QString importHelp() const;
    bool fromPdf() const { return !m_pdfBytes.isEmpty(); }
    bool matchesOriginal() const;
    QString originalNote() const;
    QStringList importedPageRows() const;
    int pageIndex() const { return m_pageIndex; }

    QString textTitle() const;
    const std::optional<QrFit> &lastFit() const { return m_fit; }
    QString fitLine() const;
    QString fitTone() const;

    const std::optional<QDateTime> &expiry() const { return m_expiry; }
    bool hasExpiry() const { return m_expiry.has_value(); }
    QString expiryText() const;
    int quickMonths() const { return m_quickMonths; }

    BigInt total() const;
    bool signingFeeShown() const { return m_attestFee > 0; }
    QString signingFeeText() const;
    QString networkFeeText() const;
    QString totalText() const;
    QString balanceAfterText() const;
    bool balanceShort() const;

    // The page the fields make, with this salt.
    DocPage draft(const QString &salt) const;

    // Opens the file picker; the chosen file's text fills the page.
    Q_INVOKABLE void upload();
    // Forgets the imported file and puts the job-letter template in the text.
    Q_INVOKABLE void useTemplate();
    // Page `index` of the imported file goes into the text and the page field.
    Q_INVOKABLE void useImportedPage(int index);
    // A chip: 0 clears the expiry, otherwise it ends that many months from today.
    Q_INVOKABLE void quickExpiry(int months);
    // A date chosen in the picker (the local calendar date); forgets the chip.
    void pickExpiry(const QDate &date);
    // The same from the picker: month 0 to 11.
    Q_INVOKABLE void pickExpiryDay(int year, int month, int day);
    Q_INVOKABLE void clearExpiry() { quickExpiry(0); }
    // The picker's days: the first and last it offers and the one it opens on.
    QDate firstExpiryDay() const;
    QDate lastExpiryDay() const;
    QDate initialExpiryDay() const;
    // {first, last, initial}, each {year, month (0-11), day}.
    Q_INVOKABLE QVariantMap expiryPickerDays() const;
    // The document types dialog closed with `slug` ("" for none): it becomes the type;
    // a type that no longer exists becomes "other".
    Q_INVOKABLE void docTypesEdited(const QString &slug);
    // Runs the last checks and prepares the original; `reviewReady` with the confirmation
    // sheet's data, or an error toast.
    Q_INVOKABLE void review();
    // The sheet was confirmed: signs what review() prepared.
    Q_INVOKABLE void confirm();

    // Runs the 350 ms re-check at once (tests).
    void recheckNow();

Q_SIGNALS:
    void changed();
    // A field was set from outside its editor (an import, the template, a page of the file).
    void fieldsReplaced();
    // {rows: [{label, value, emphasised}], warning}: the confirmation sheet's content.
    void reviewReady(const QVariantMap &sheet);
    // The page is signed and recorded under this hash.
    void signedPage(const QString &pageHash);

private:
    // What the confirmation sheet showed, signed as it was.
    struct Reviewed {
        DocPage page;
        BigInt fee;
        QString subject;
        QString paper;
        QrPlacement placement = QrPlacement::bottomLeft;
        std::optional<QDateTime> expiry;
        std::optional<QByteArray> originalBytes;
        double originalWidth = 0;
        double originalHeight = 0;
    };

    void textEdited();
    void setReading(bool reading);
    void setChecking(bool checking);
    void setStage(std::optional<SendStage> stage);
    void showError(const QString &message);
    QCoro::Task<> uploadTask();
    QCoro::Task<> reviewTask();
    QCoro::Task<> signTask(Reviewed reviewed);
    QVariantMap sheetData(const Reviewed &reviewed, const QString &printedAs, const QString &warning) const;

    QPointer<WalletController> m_controller;
    QPointer<AttestService> m_attest;
    QPointer<Toasts> m_toasts;
    FilePicker *m_picker = nullptr;

    BigInt m_attestFee;
    int m_maxPages = 100;
    QString m_text;
    QString m_page = QStringLiteral("1");
    QString m_pages = QStringLiteral("1");
    QString m_about;
    QString m_name;
    QString m_docType = QStringLiteral("job-letter");
    QString m_paper = QStringLiteral("letter");
    QrPlacement m_placement = QrPlacement::bottomLeft;
    std::optional<QDateTime> m_expiry;
    int m_quickMonths = 0;
    ScreenStage m_stage;
    QString m_importedName;
    QStringList m_importedTexts;
    int m_pageIndex = 0;
    bool m_reading = false;
    QByteArray m_pdfBytes;
    bool m_checking = false;
    std::optional<QrFit> m_fit;
    QTimer m_recheck;
    std::optional<Reviewed> m_reviewed;
};

} // namespace qelt
