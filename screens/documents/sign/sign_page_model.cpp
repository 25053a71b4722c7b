/*
 * Drives the form that turns typed or imported text into one signed page. Accepted edits emit
 * changed(), and an edit of the text or name also starts a timer that measures the QR stamp.
 * review() freezes the form into a Reviewed value, checks it and, for unchanged PDF text, fetches
 * the original page; the sheet it emits shows that value. confirm() then takes the value out and
 * signs it, so it does nothing without a successful review before it. The free functions at the
 * top hold the rules on dates, names and page fit, which need no model.
 */
#include "screens/documents/sign/sign_page_model.h"

#include "core/amounts.h"
#include "core/documents/doc_import.h"
#include "core/errors.h"
#include "core/pdf/pdf_engine.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/file_picker.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

#include <QRegularExpression>

namespace qelt {

namespace {

// Milliseconds without an edit before the QR stamp is measured again.
constexpr int kRecheckMs = 350;
// The smallest body size the layout tries, as the problem text names it.
constexpr int kSmallestSize = 9;

QString qeltText(const BigInt &amount)
{
    return formatAmount(amount) + QStringLiteral(" Qelt");
}

QString tooLongForQr(int overflow)
{
    return QStringLiteral("The page is too long for its QR stamp. Cut about %1 characters.").arg(overflow);
}

// Where the stamp goes on the user's own PDF page, by the placement chosen.
QString originalStampNote(QrPlacement placement)
{
    switch (placement) {
    case QrPlacement::topLeft: return QStringLiteral("The signed PDF will be your original page, with the QR stamp over its top-left corner.");
    case QrPlacement::topRight: return QStringLiteral("The signed PDF will be your original page, with the QR stamp over its top-right corner.");
    case QrPlacement::bottomRight: return QStringLiteral("The signed PDF will be your original page, with the QR stamp over its bottom-right corner.");
    case QrPlacement::nextPage: return QStringLiteral("The signed PDF will be your original page, with the QR stamp on a page of its own after it.");
    // Leaves the switch for the return below, which serves any value not listed as well.
    case QrPlacement::bottomLeft: break;
    }
    return QStringLiteral("The signed PDF will be your original page, with the QR stamp over its bottom-left corner.");
}

QString dateText(const QDateTime &utc)
{
    // The calendar date the expiry was chosen for: it ends that day at 23:59:59 UTC.
    return utc.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QVariantMap row(const QString &label, const QString &value, bool emphasised = false)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("emphasised"), emphasised}};
}

// What the confirmation sheet says about a digital signature already in the PDF.
QString signatureWarning(const PdfSignatureInfo &info)
{
    // Tested before isSigned(), so a PDF that meets both gets the certification text.
    if (info.forbidsChanges()) {
        return QStringLiteral(
            "Your PDF is certified against any change. The signed copy of its page carries the QR stamp, "
            "so PDF viewers will no longer show that certification as valid.");
    }
    if (info.isSigned()) {
        return QStringLiteral(
            "Your PDF carries a digital signature. The signed copy of its page carries the QR stamp, "
            "so that signature will not cover it.");
    }
    return QString();
}

} // namespace

// ---- rules --------------------------------------------------------------------------------

QString jobLetterTemplate()
{
    // Square brackets mark the parts to fill in. problemBeforeLayout() refuses a text in which
    // unfilledPlaceholders() still finds some, so new parts need the same form.
    const QStringList lines = {
        QStringLiteral("[Date]"),
        QString(),
        QStringLiteral("To whom it may concern,"),
        QString(),
        QStringLiteral("This is to confirm that [full name], national ID number [ID number], has been employed "
                       "by [company name] since [start date] in the position of [job title]."),
        QString(),
        QStringLiteral("Their current monthly salary is US$[amount]."),
        QString(),
        QStringLiteral("This letter is issued at the employee's request for [purpose]."),
        QString(),
        QStringLiteral("Yours faithfully,"),
        QString(),
        QStringLiteral("[Name of signatory]"),
        QStringLiteral("[Title], [company name]"),
        QStringLiteral("[Address]"),
        QStringLiteral("[Phone], [email]"),
    };
    return lines.join(QLatin1Char('\n'));
}

QDate addMonthsRolling(const QDate &date, int months)
{
    // Counts months from year 0, which makes year changes plain division, then adds the day to the
    // first of the target month. 31 January 2025 plus 1 gives index 24301, so 1 February, plus 30
    // days: 3 March 2025. QDate::addMonths would stop at 28 February.
    const int index = date.year() * 12 + (date.month() - 1) + months;
    const QDate first(index / 12, index % 12 + 1, 1);
    return first.addDays(date.day() - 1);
}

QDateTime endOfDay(const QDate &date)
{
    // UTC, so the instant does not depend on the time zone of the device; dateText() reads the
    // same day back.
    return QDateTime(date, QTime(23, 59, 59), Qt::UTC);
}

QString nameWithoutExtension(const QString &fileName)
{
    // Takes off the last dot and one to five letters or digits: "report.v2.pdf" becomes
    // "report.v2", while "notes.markdown" stays, its ending being too long.
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,5}$"));
    QString name = fileName;
    return name.remove(extension);
}

std::optional<QString> problemBeforeLayout(const DocPage &draft, const DocFonts &fonts, bool fromOriginal)
{
    // The first problem found is the one reported. Placeholders come first, as they matter however
    // the page is printed.
    const QStringList placeholders = unfilledPlaceholders(draft.text());
    if (!placeholders.isEmpty()) {
        return QStringLiteral("Fill in or remove the template parts still in brackets: %1.")
            .arg(placeholders.mid(0, 4).join(QStringLiteral(", ")));
    }
    // An original PDF page is not set in these fonts, so missing glyphs do not matter there; only
    // the QR stamp must still hold the text.
    if (fromOriginal) {
        const QrFit fit = qrFit(draft);
        return fit.version ? std::nullopt : std::optional(tooLongForQr(fit.overflow));
    }
    const QStringList missing = missingGlyphs(draft.text(), fonts);
    if (!missing.isEmpty()) {
        return QStringLiteral("These characters cannot be printed in the PDF font: %1. Remove or replace them.")
            .arg(missing.mid(0, 10).join(QLatin1Char(' ')));
    }
    const QrFit fit = qrFit(draft);
    if (!fit.version)
        return tooLongForQr(fit.overflow);
    return std::nullopt;
}

std::optional<QString> layoutProblem(const PageFit &fit, const QString &paper)
{
    // A font size means that some size fitted; without one, overflow tells how much to cut.
    if (fit.fontSize)
        return std::nullopt;
    return QStringLiteral("The text does not fit one %1 page with the stamp, even at %2 pt. Cut about %3 "
                          "characters, or split it into more pages.")
        .arg(paperFormat(paper).name)
        .arg(kSmallestSize)
        .arg(fit.overflow);
}

std::optional<QString> pageProblem(const DocPage &draft, const DocFonts &fonts, bool fromOriginal,
                                   const QString &paper, QrPlacement placement)
{
    // Order matters: the layout is tried only for a draft whose characters and stamp have passed.
    // reviewTask() applies the same two steps, but waits for fitPageAsync() where fitPage() here
    // blocks the caller.
    if (std::optional<QString> problem = problemBeforeLayout(draft, fonts, fromOriginal))
        return problem;
    if (fromOriginal)
        return std::nullopt;
    return layoutProblem(fitPage(draft, Stamp::of(draft), paper, fonts, placement), paper);
}

// ---- the model ----------------------------------------------------------------------------

SignPageModel::SignPageModel(QObject *parent) : QObject(parent)
{
    // Single shot, and start() on a running timer begins the interval anew, so a burst of typing
    // ends in one recheck.
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(kRecheckMs);
    connect(&m_recheck, &QTimer::timeout, this, &SignPageModel::recheckNow);
}

SignPageModel::~SignPageModel() = default;

void SignPageModel::attach(WalletController &controller, AttestService *attest, Toasts *toasts,
                           FilePicker *picker)
{
    // Old senders are cut off first; otherwise attaching again would deliver their changes here
    // too, or the same change twice.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    if (m_attest)
        disconnect(m_attest, nullptr, this, nullptr);
    m_controller = &controller;
    m_attest = attest;
    m_toasts = toasts;
    m_picker = picker;
    // The controller's balance feeds ready() and the fee texts, so its changes count as changes of
    // this model.
    connect(&controller, &WalletController::changed, this, &SignPageModel::changed);
    if (attest)
        connect(attest, &AttestService::changed, this, &SignPageModel::changed);
    Q_EMIT changed();
}

void SignPageModel::componentComplete()
{
    // The fonts load now, so that the review does not wait for them.
    loadDocFonts();
    if (m_controller)
        return;
    WalletScope &scope = WalletScope::read(this);
    attach(scope.controller, scope.attest, &scope.toasts, scope.services.filePicker);
}

void SignPageModel::setAttestFee(const QString &fee)
{
    const BigInt value = parseDecimal(fee).value_or(BigInt(0));
    if (value == m_attestFee)
        return;
    m_attestFee = value;
    Q_EMIT changed();
}

void SignPageModel::setMaxPages(int maxPages)
{
    if (maxPages == m_maxPages)
        return;
    m_maxPages = maxPages;
    Q_EMIT changed();
}

// ---- fields -------------------------------------------------------------------------------

void SignPageModel::setText(const QString &text)
{
    // Edits are ignored while busy() holds, and an equal text returns early, so a two-way binding
    // does not set off another round.
    if (busy() || text == m_text)
        return;
    m_text = text;
    textEdited();
}

void SignPageModel::setName(const QString &text)
{
    if (busy() || text == m_name)
        return;
    m_name = text;
    textEdited();
}

void SignPageModel::textEdited()
{
    Q_EMIT changed();
    // The stamp is measured later, so m_fit describes the earlier text until then. reviewTask()
    // measures afresh and does not rely on it.
    m_recheck.start();
}

void SignPageModel::recheckNow()
{
    m_recheck.stop();
    // An empty text has no fit at all, which fitLine() shows as the general hint. The salt drawn
    // here serves the measurement only; the page to be signed gets its own in reviewTask().
    if (normalizeDocText(m_text).isEmpty())
        m_fit.reset();
    else
        m_fit = qrFit(draft(newDocSalt()));
    Q_EMIT changed();
}

void SignPageModel::setPage(const QString &text)
{
    if (busy() || text == m_page)
        return;
    m_page = text;
    Q_EMIT changed();
}

void SignPageModel::setPages(const QString &text)
{
    if (busy() || text == m_pages)
        return;
    m_pages = text;
    Q_EMIT changed();
}

void SignPageModel::setAbout(const QString &text)
{
    if (busy() || text == m_about)
        return;
    m_about = text;
    Q_EMIT changed();
}

void SignPageModel::setDocType(const QString &slug)
{
    if (busy() || slug == m_docType)
        return;
    m_docType = slug;
    Q_EMIT changed();
}

void SignPageModel::setPaper(const QString &code)
{
    // Other codes than these two are ignored, and the earlier paper stays.
    if (busy() || code == m_paper || (code != QLatin1String("letter") && code != QLatin1String("a4")))
        return;
    m_paper = code;
    Q_EMIT changed();
}

QString SignPageModel::placementCode() const
{
    return qrPlacementCode(m_placement);
}

QString SignPageModel::placementLabel() const
{
    return qrPlacementLabel(m_placement);
}

void SignPageModel::setPlacementCode(const QString &code)
{
    const QrPlacement placement = qrPlacementFromCode(code);
    if (busy() || placement == m_placement)
        return;
    m_placement = placement;
    Q_EMIT changed();
}

QVariantList SignPageModel::docTypeRows() const
{
    QVariantList rows;
    for (const auto &[slug, label] : allDocTypes())
        rows.append(QVariantMap{{QStringLiteral("slug"), slug}, {QStringLiteral("label"), label}});
    return rows;
}

int SignPageModel::docTypeIndex() const
{
    const DocTypeList types = allDocTypes();
    // Index of the "other" entry, returned when m_docType is not in the list; 0 if that entry is
    // missing too.
    int other = 0;
    for (int i = 0; i < types.size(); ++i) {
        if (types[i].first == m_docType)
            return i;
        if (types[i].first == QLatin1String("other"))
            other = i;
    }
    return other;
}

void SignPageModel::docTypesEdited(const QString &slug)
{
    if (busy())
        return;
    // A given slug becomes the selection; an empty one keeps the current type.
    if (!slug.isEmpty())
        m_docType = slug;
    // The selected type may have been removed in the meantime, so it is looked up again and falls
    // back to "other".
    bool known = false;
    for (const auto &[s, label] : allDocTypes())
        known = known || s == m_docType;
    if (!known)
        m_docType = QStringLiteral("other");
    Q_EMIT changed();
}

// ---- field checks -------------------------------------------------------------------------

namespace {
std::optional<qint64> wholeNumber(const QString &text)
{
    // Up to 15 digits always fit a qint64, so the conversion below cannot overflow. " 12 " gives
    // 12; "", "1.5" and "12a" give nothing.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toLongLong();
}
} // namespace

std::optional<qint64> SignPageModel::pageNumber() const
{
    return wholeNumber(m_page);
}

std::optional<qint64> SignPageModel::pageCount() const
{
    return wholeNumber(m_pages);
}

QString SignPageModel::pageError() const
{
    // A signed page number ("-1", "+2") is a number out of range, not a text.
    static const QRegularExpression signedNumber(QStringLiteral("^[+-][0-9]{1,15}$"));
    const std::optional<qint64> page =
        signedNumber.match(m_page.trimmed()).hasMatch() ? std::optional<qint64>(m_page.trimmed().toLongLong())
                                                        : pageNumber();
    const std::optional<qint64> pages = pageCount();
    if (!page || !pages)
        return QStringLiteral("Numbers only");
    // Page 2 of 3 passes when m_maxPages is at least 3; page 4 of 3 does not, nor does page 0.
    if (1 <= *page && *page <= *pages && *pages <= m_maxPages)
        return QString();
    return QStringLiteral("Page 1 to %1, at most %2 pages").arg(*pages).arg(m_maxPages);
}

QString SignPageModel::nameError() const
{
    return docNameProblem(m_name).value_or(QString());
}

QString SignPageModel::subjectError() const
{
    if (m_about.isEmpty() || subjectDid(m_about))
        return QString();
    return QStringLiteral("A cosmos1... address or did:norvale:... DID");
}

bool SignPageModel::ready() const
{
    // A balance not loaded yet counts as zero and has to cover total() like any other.
    const BigInt balance = m_controller && m_controller->balance() ? *m_controller->balance() : BigInt(0);
    // An unmeasured text (no m_fit) does not block; only a measured one without a QR version does.
    // m_checking keeps a second review from starting while one runs.
    return !normalizeDocText(m_text).isEmpty() && pageError().isEmpty() && nameError().isEmpty()
        && subjectError().isEmpty() && (!m_fit || m_fit->version) && balance >= total() && !busy()
        && !m_checking;
}

// Fields that do not pass fall back to page 1, count 1 and no name, so that the QR stamp can be
// measured while the form is still incomplete.
DocPage SignPageModel::draft(const QString &salt) const
{
    const QString address = m_controller ? m_controller->address() : QString();
    return DocPage(salt, m_docType, pageNumber().value_or(1), pageCount().value_or(1), address,
                   docNameProblem(m_name) ? QString() : m_name, m_text);
}

// ---- the imported file --------------------------------------------------------------------

bool SignPageModel::templateShown() const
{
    return m_docType == QLatin1String("job-letter");
}

QString SignPageModel::importHelp() const
{
    if (m_importedTexts.isEmpty()) {
        return QStringLiteral("Word (.docx), PDF or text (.txt): its text fills the page below to check before "
                              "signing. Or type or paste the page yourself.");
    }
    const QString count = m_importedTexts.size() >= 2 ? QStringLiteral(", %1 pages").arg(m_importedTexts.size())
                                                      : QString();
    // Both values go in with one arg() call, so a "%2" in the file name is not taken for a marker.
    return QStringLiteral("From %1%2. Check the text below: it is exactly what gets signed.")
        .arg(m_importedName, count);
}

bool SignPageModel::matchesOriginal() const
{
    // Both sides are normalised, so extra spaces or empty lines do not break the match, while a
    // changed word does. The answer decides whether the original page is stamped or the app's own
    // layout is used.
    return fromPdf() && m_pageIndex < m_importedTexts.size()
        && normalizeDocText(m_text) == normalizeDocText(m_importedTexts[m_pageIndex]);
}

QString SignPageModel::originalNote() const
{
    if (!fromPdf())
        return QString();
    return matchesOriginal()
        ? originalStampNote(m_placement)
        : QStringLiteral("You changed the text, so it no longer matches your PDF page: the signed PDF will use the "
                         "norvale layout. To stamp your original page, load the page from the file again.");
}

QStringList SignPageModel::importedPageRows() const
{
    QStringList rows;
    for (int i = 0; i < m_importedTexts.size(); ++i)
        rows.append(QStringLiteral("Page %1 of %2").arg(i + 1).arg(m_importedTexts.size()));
    return rows;
}

void SignPageModel::useTemplate()
{
    if (busy())
        return;
    // Everything of the imported file goes, so the template cannot be taken for a page of that
    // PDF.
    m_importedName.clear();
    m_importedTexts.clear();
    m_pdfBytes.clear();
    m_pageIndex = 0;
    m_text = jobLetterTemplate();
    textEdited();
    // Sent where the model rewrites the fields itself; the setters send only changed().
    Q_EMIT fieldsReplaced();
}

void SignPageModel::useImportedPage(int index)
{
    if (busy() || index < 0 || index >= m_importedTexts.size())
        return;
    m_pageIndex = index;
    // The list counts from 0 and the page field from 1; the page count is left alone.
    m_page = QString::number(index + 1);
    m_text = m_importedTexts[index];
    textEdited();
    Q_EMIT fieldsReplaced();
}

void SignPageModel::upload()
{
    if (busy() || m_reading || !m_picker)
        return;
    uploadTask();
}

QCoro::Task<> SignPageModel::uploadTask()
{
    const QPointer<SignPageModel> self(this);
    FilePicker *picker = m_picker;
    std::optional<PickedFile> file;
    try {
        file = co_await picker->open(QStringLiteral("Choose a document"),
                                     {QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("txt")});
    } catch (...) {
        if (self)
            showError(QStringLiteral("Could not read that file: %1").arg(describeError(std::current_exception(), QString())));
        co_return;
    }
    if (!self || !file)
        co_return;
    setReading(true);
    QStringList texts;
    QString failure;
    // "Scan.PDF" gives "pdf"; a name without a dot gives an empty extension and ends in the
    // FormatError below.
    const int dot = file->name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? file->name.mid(dot + 1).toLower() : QString();
    try {
        if (extension == QLatin1String("pdf")) {
            // A PDF yields one text per page, which is what lets m_pageIndex name both a text and
            // a PDF page; the other formats yield a single text.
            texts = co_await pdfPageTexts(file->bytes);
        } else if (extension == QLatin1String("docx")) {
            texts = {textFromDocx(file->bytes)};
        } else if (extension == QLatin1String("txt")) {
            texts = {textFromTxt(file->bytes)};
        } else {
            throw FormatError(
                QStringLiteral("Choose a Word (.docx), PDF or text (.txt) file, not .%1.").arg(extension));
        }
        // Starts true, so an empty list counts as empty too and constFirst() below has a text to
        // return. One page with text is enough: a PDF whose first page is blank still loads.
        bool empty = true;
        for (const QString &t : std::as_const(texts))
            empty = empty && normalizeDocText(t).isEmpty();
        if (empty) {
            throw FormatError(QStringLiteral(
                "No text found in that file. A scanned PDF is a picture: type or paste its text instead."));
        }
    } catch (const FormatError &e) {
        // FormatError messages are worded for the user and shown as they are; other exceptions get
        // the prefix.
        failure = e.message();
    } catch (...) {
        failure = QStringLiteral("Could not read that file: %1").arg(describeError(std::current_exception(), QString()));
    }
    if (!self)
        co_return;
    setReading(false);
    // busy() may have turned true while the file was read; the texts are then dropped, because the
    // fields must not change.
    if (!failure.isEmpty() || busy()) {
        if (!failure.isEmpty())
            showError(failure);
        co_return;
    }
    m_importedName = file->name;
    m_importedTexts = texts;
    if (m_name.trimmed().isEmpty())
        m_name = nameWithoutExtension(file->name);
    // Emptied for other formats, so the bytes of an earlier PDF cannot be paired with the new
    // text.
    m_pdfBytes = extension == QLatin1String("pdf") ? file->bytes : QByteArray();
    m_pageIndex = 0;
    // A single text leaves the page number and count as they were.
    if (texts.size() >= 2) {
        m_pages = QString::number(texts.size());
        m_page = QStringLiteral("1");
    }
    m_text = texts.constFirst();
    textEdited();
    Q_EMIT fieldsReplaced();
}

void SignPageModel::setReading(bool reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    Q_EMIT changed();
}

// ---- text status --------------------------------------------------------------------------

QString SignPageModel::textTitle() const
{
    return QStringLiteral("Text of page %1").arg(pageNumber().value_or(1));
}

QString SignPageModel::fitLine() const
{
    if (!m_fit) {
        return QStringLiteral("Spacing is tidied when you sign (extra spaces and empty lines go). The PDF shows "
                              "exactly the signed text.");
    }
    if (!m_fit->version)
        return QStringLiteral("Too long for the QR stamp: cut about %1 characters.").arg(m_fit->overflow);
    // Counts the normalised text, which can be shorter than the field. The side is given in
    // millimetres: 24.6 shows as 2.5 cm.
    return QStringLiteral("%1 characters. QR stamp %2 cm wide.")
        .arg(normalizeDocText(m_text).size())
        .arg(QString::number(m_fit->sideMm() / 10.0, 'f', 1));
}

QString SignPageModel::fitTone() const
{
    return m_fit && !m_fit->version ? QStringLiteral("error") : QStringLiteral("muted");
}

// ---- expiry -------------------------------------------------------------------------------

QString SignPageModel::expiryText() const
{
    return m_expiry ? dateText(*m_expiry) : QStringLiteral("None");
}

void SignPageModel::quickExpiry(int months)
{
    if (busy())
        return;
    // Remembers the choice; zero or less means no expiry. pickExpiry() sets it back to 0, since a
    // picked date belongs to no quick choice.
    m_quickMonths = months;
    if (months <= 0)
        m_expiry.reset();
    else
        m_expiry = endOfDay(addMonthsRolling(QDate::currentDate(), months));
    Q_EMIT changed();
}

void SignPageModel::pickExpiry(const QDate &date)
{
    if (busy() || !date.isValid())
        return;
    m_expiry = endOfDay(date);
    m_quickMonths = 0;
    Q_EMIT changed();
}

void SignPageModel::pickExpiryDay(int year, int month, int day)
{
    // The picker counts months from 0: 2030, 0, 15 is 15 January 2030. An impossible day such as
    // 31 February makes an invalid date, which pickExpiry() refuses at the latest.
    const QDate date(year, month + 1, day);
    if (date < firstExpiryDay() || date > lastExpiryDay())
        return;
    pickExpiry(date);
}

QVariantMap SignPageModel::expiryPickerDays() const
{
    const auto day = [](const QDate &d) {
        return QVariantMap{{QStringLiteral("year"), d.year()},
                           {QStringLiteral("month"), d.month() - 1},
                           {QStringLiteral("day"), d.day()}};
    };
    return {{QStringLiteral("first"), day(firstExpiryDay())},
            {QStringLiteral("last"), day(lastExpiryDay())},
            {QStringLiteral("initial"), day(initialExpiryDay())}};
}

QDate SignPageModel::firstExpiryDay() const
{
    return QDate::currentDate().addDays(1);
}

QDate SignPageModel::lastExpiryDay() const
{
    // 1 January, not today's date: throughout 2030 the last day is 1 January 2080.
    return QDate(QDate::currentDate().year() + 50, 1, 1);
}

QDate SignPageModel::initialExpiryDay() const
{
    if (m_expiry) {
        // Read in UTC, as endOfDay() wrote it; local time could show the next day. A day that can
        // no longer be picked gives way to one year from today.
        const QDate day = m_expiry->toUTC().date();
        if (day >= firstExpiryDay())
            return day;
    }
    return QDate::currentDate().addYears(1);
}

// ---- fees ---------------------------------------------------------------------------------

BigInt SignPageModel::total() const
{
    return m_attestFee + feePerMsg;
}

QString SignPageModel::signingFeeText() const
{
    return qeltText(m_attestFee);
}

QString SignPageModel::networkFeeText() const
{
    return qeltText(feePerMsg);
}

QString SignPageModel::totalText() const
{
    return qeltText(total());
}

bool SignPageModel::balanceShort() const
{
    // False while the balance is unknown, so no shortage is shown before it loads, although
    // ready() counts it as zero.
    return m_controller && m_controller->balance() && *m_controller->balance() < total();
}

QString SignPageModel::balanceAfterText() const
{
    if (!m_controller || !m_controller->balance())
        return QStringLiteral("…");
    // Checked before subtracting, so the amount shown is not negative.
    if (balanceShort())
        return QStringLiteral("Not enough Qelt");
    return qeltText(*m_controller->balance() - total());
}

// ---- review and signing -------------------------------------------------------------------

void SignPageModel::setStage(std::optional<SendStage> stage)
{
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}

void SignPageModel::setChecking(bool checking)
{
    if (checking == m_checking)
        return;
    m_checking = checking;
    Q_EMIT changed();
}

void SignPageModel::showError(const QString &message)
{
    if (m_toasts)
        m_toasts->showError(message);
}

void SignPageModel::review()
{
    if (!ready() || !m_controller || !m_attest)
        return;
    reviewTask();
}

QCoro::Task<> SignPageModel::reviewTask()
{
    const QPointer<SignPageModel> self(this);
    setChecking(true);
    // Taken before the first wait: the checks, the sheet and the signature all use this copy, salt
    // included, whatever happens to the fields meanwhile.
    Reviewed reviewed{draft(newDocSalt()), m_attestFee, subjectDid(m_about).value_or(QString()), m_paper,
                      m_placement, m_expiry, std::nullopt, 0, 0};
    const bool fromOriginal = matchesOriginal();
    // The PDF and page index are held locally for the same reason: another file may be imported
    // during the waits.
    const QByteArray pdf = m_pdfBytes;
    const int index = m_pageIndex;
    std::optional<QString> problem;
    QString printedAs = QStringLiteral("norvale page");
    QString warning;
    try {
        const DocFonts &fonts = loadDocFonts();
        problem = problemBeforeLayout(reviewed.page, fonts, fromOriginal);
        // Layout is skipped for an original page, which keeps its own.
        if (!problem && !fromOriginal) {
            const PageFit fit = co_await fitPageAsync(reviewed.page, Stamp::of(reviewed.page), reviewed.paper,
                                                      fonts, reviewed.placement);
            problem = layoutProblem(fit, reviewed.paper);
        }
        if (!problem && fromOriginal) {
            const PdfPageBox box = co_await pdfPageBox(pdf, index);
            // A rotated page is replaced by a JPEG of its rendering. Size and bytes come from the
            // same source in each branch: the rendering here, the PDF page itself in the other.
            if (box.rotation != 0) {
                const RenderedPage rendering = co_await renderPdfPage(pdf, index);
                reviewed.originalBytes = rendering.jpeg;
                reviewed.originalWidth = rendering.width;
                reviewed.originalHeight = rendering.height;
                printedAs = QStringLiteral("An image of your PDF page");
            } else {
                reviewed.originalBytes = co_await pdfExtractPage(pdf, index);
                reviewed.originalWidth = box.width;
                reviewed.originalHeight = box.height;
                printedAs = QStringLiteral("Your exact PDF page");
            }
            // Only asked for when the original page is used, since the app's own layout carries
            // nothing over from the PDF but its text.
            warning = signatureWarning(co_await pdfSignatures(pdf));
        }
    } catch (...) {
        problem = QStringLiteral("Could not prepare the original page: %1")
                      .arg(describeError(std::current_exception(), QString()));
    }
    if (!self)
        co_return;
    // Reset before either outcome, so ready() can hold again after a problem.
    setChecking(false);
    if (problem) {
        showError(*problem);
        co_return;
    }
    // Built first, because the next line moves the value away. m_reviewed then waits for
    // confirm(), and a later successful review replaces it.
    const QVariantMap sheet = sheetData(reviewed, printedAs, warning);
    m_reviewed = std::move(reviewed);
    Q_EMIT reviewReady(sheet);
}

// Reads the frozen value rather than the form, so the sheet shows what confirm() will sign.
QVariantMap SignPageModel::sheetData(const Reviewed &reviewed, const QString &printedAs,
                                     const QString &warning) const
{
    const DocPage &page = reviewed.page;
    QVariantList rows;
    if (!page.name().isEmpty())
        rows.append(row(QStringLiteral("Name"), page.name()));
    rows.append(row(QStringLiteral("Document"), docTypeLabel(page.docType())));
    rows.append(row(QStringLiteral("Page"), QStringLiteral("%1 of %2").arg(page.page()).arg(page.pages())));
    if (!reviewed.subject.isEmpty())
        rows.append(row(QStringLiteral("About"), reviewed.subject));
    rows.append(row(QStringLiteral("Valid until"), reviewed.expiry ? dateText(*reviewed.expiry) : QStringLiteral("None")));
    rows.append(row(QStringLiteral("Length"), QStringLiteral("%1 characters").arg(page.text().size())));
    rows.append(row(QStringLiteral("Printed as"), printedAs));
    rows.append(row(QStringLiteral("QR stamp"), qrPlacementLabel(reviewed.placement)));
    QVariantList fees;
    // A zero fee gets no row of its own; the total is shown regardless.
    if (reviewed.fee > 0)
        fees.append(row(QStringLiteral("Signing fee"), qeltText(reviewed.fee)));
    fees.append(row(QStringLiteral("Network fee"), qeltText(feePerMsg)));
    fees.append(row(QStringLiteral("Total"), qeltText(reviewed.fee + feePerMsg), true));
    return {{QStringLiteral("rows"), rows}, {QStringLiteral("fees"), fees}, {QStringLiteral("warning"), warning}};
}

void SignPageModel::confirm()
{
    if (!m_reviewed || busy() || !m_attest)
        return;
    // Emptying m_reviewed as it is read makes one review good for one signing: a second confirm()
    // stops at the check above.
    Reviewed reviewed = *std::exchange(m_reviewed, std::nullopt);
    signTask(std::move(reviewed));
}

QCoro::Task<> SignPageModel::signTask(Reviewed reviewed)
{
    const QPointer<SignPageModel> self(this);
    const QPointer<AttestService> attest = m_attest;
    // Copied now, as the error text needs it after the wait, when the model may be gone.
    const QString endpoint = m_controller ? m_controller->endpoint() : QString();
    setStage(SendStage::signing);
    std::optional<AttestOriginal> original;
    if (reviewed.originalBytes)
        original = AttestOriginal{reviewed.originalHeight, *reviewed.originalBytes, reviewed.originalWidth};
    QString hash;
    QString failure;
    try {
        const SignedPage record = co_await attest->attestPage(
            reviewed.expiry, reviewed.fee, StageCallback(this, [this](SendStage stage) { setStage(stage); }),
            std::move(original), reviewed.page, reviewed.paper, reviewed.placement, reviewed.subject);
        hash = record.hash();
    } catch (...) {
        failure = describeError(std::current_exception(), endpoint);
    }
    if (!self)
        co_return;
    // The hash is still empty when attestPage() threw. The reviewed value is already used up, so
    // another try goes through review() first.
    if (hash.isEmpty()) {
        setStage(std::nullopt);
        showError(failure);
        co_return;
    }
    // The stage stays until the signed page screen has replaced this one.
    Q_EMIT signedPage(hash);
}

} // namespace qelt
