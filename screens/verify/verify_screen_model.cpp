/*
 * Runs the check of one stamped page and turns the outcome into the strings, colours and rows the
 * view binds to. A chosen file goes through verify(), which finds the QR code, reads its stamp,
 * asks the network about the page's hash and then reads the page's words into m_result. The
 * getters compute their values from m_step and m_result on each read, so m_result must be complete
 * before the setStep() that announces it. The coroutines may outlive the model, so after a
 * co_await they test a QPointer to it before touching members.
 */
#include "screens/verify/verify_screen_model.h"

#include "core/pdf/pdf_worker.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/qr_finder.h"
#include "core/verify/verify_document.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/file_picker.h"
#include "wallet/wallet_controller.h"

#include <QFileInfo>
#include <QThreadPool>

#include <QCoro/QCoroSignal>

namespace qelt {

namespace {

// fromRgb() ignores the alpha byte of its argument, so these six-digit values are opaque;
// fromRgba() would read them as fully transparent.
const QColor kGreen = QColor::fromRgb(0x3DDC97);
const QColor kAmber = QColor::fromRgb(0xFFB547);
const QColor kRed = QColor::fromRgb(0xE11937);

// For display only, as 16 characters do not identify a page: callers hand out the full hash
// separately for copying. The ellipsis is added whatever the length, so callers must rule out a
// missing hash first.
QString fingerprint(const QString &hash)
{
    return hash.left(16) + QStringLiteral("…");
}

QVariantMap row(const QString &key, const QString &label, const QString &value, const QString &copyValue = {},
                bool mono = false)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("copyValue"), copyValue},
            {QStringLiteral("mono"), mono}};
}

// Keeps "no code found" as nullopt, apart from a code whose text is no valid stamp; verify()
// treats the two differently.
std::optional<QString> codeText(const std::optional<FoundQr> &found)
{
    return found ? std::optional(found->text) : std::nullopt;
}

} // namespace

VerifyScreenModel::VerifyScreenModel(QObject *parent) : QObject(parent) {}

// The picker is held as a plain pointer and must outlive its use here, while the controller and
// the toasts are QPointers that turn null when their objects are destroyed.
void VerifyScreenModel::attach(WalletController *controller, FilePicker *filePicker, Toasts *toasts)
{
    m_controller = controller;
    m_filePicker = filePicker;
    m_toasts = toasts;
    Q_EMIT changed();
}

void VerifyScreenModel::componentComplete()
{
    // A controller attached before completion wins; the scope is read only when none was given.
    if (!m_controller) {
        WalletScope &scope = WalletScope::read(this);
        attach(&scope.controller, scope.services.filePicker, &scope.toasts);
    }
}

QString VerifyScreenModel::step() const
{
    switch (m_step) {
    case Step::idle: return QStringLiteral("idle");
    case Step::reading: return QStringLiteral("reading");
    case Step::checking: return QStringLiteral("checking");
    case Step::comparing: return QStringLiteral("comparing");
    }
    return QString();
}

QString VerifyScreenModel::stepText() const
{
    switch (m_step) {
    case Step::reading: return QStringLiteral("Finding the stamp…");
    case Step::checking: return QStringLiteral("Checking the network…");
    case Step::comparing: return QStringLiteral("Reading the printed words…");
    case Step::idle: break;
    }
    return QString();
}

QColor VerifyScreenModel::bannerColor() const
{
    // The order is the precedence: a missing verdict or a changed page is red whatever the network
    // said, then notCompared() gives amber. Green therefore needs Verdict::valid with both earlier
    // tests false.
    const std::optional<Verdict> v = verdictValue();
    if (!v || pageChanged())
        return kRed;
    if (m_result.notCompared())
        return kAmber;
    switch (*v) {
    case Verdict::valid: return kGreen;
    case Verdict::expired:
    case Verdict::issuerNotVerified: return kAmber;
    // Verdicts not listed above, including ones added later, come out red rather than green.
    default: return kRed;
    }
}

QString VerifyScreenModel::bannerIcon() const
{
    // Must keep the same order of tests as bannerColor(), or icon and colour would contradict each
    // other.
    const std::optional<Verdict> v = verdictValue();
    if (!v || pageChanged())
        return QStringLiteral("warningShield");
    if (m_result.notCompared())
        return QStringLiteral("warning");
    switch (*v) {
    case Verdict::valid: return QStringLiteral("verified");
    case Verdict::expired:
    case Verdict::issuerNotVerified: return QStringLiteral("warning");
    default: return QStringLiteral("warningShield");
    }
}

QString VerifyScreenModel::dateTime(const QDateTime &time)
{
    // Shown in the time zone of the device: 12:00 UTC reads 14:00 where local time is UTC+2.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QVariantList VerifyScreenModel::rows() const
{
    QVariantList rows;
    // Page and info are dereferenced below, so this test has to come first.
    if (!hasResult())
        return rows;
    const DocPage &page = *m_result.page;
    const AttestationInfo &info = *m_result.info;
    if (!info.issuerName.isEmpty())
        rows.append(row(QStringLiteral("issuer"), QStringLiteral("Issuer"), info.issuerName));
    // When the network has no attestation for the hash, the issuer shown is the one the stamp
    // itself names.
    const QString did = QStringLiteral("did:norvale:") + (info.found ? info.issuer : page.issuer());
    rows.append(row(QStringLiteral("issuerDid"), QStringLiteral("Issuer DID"), did, did, true));
    if (info.found) {
        rows.append(row(QStringLiteral("issuerLevel"), QStringLiteral("Issuer level"),
                        info.issuerVerified ? QStringLiteral("Verified") : QStringLiteral("Not Verified")));
        // Even a found attestation may lack a time; the block height is then left out with it.
        if (info.time)
            rows.append(row(QStringLiteral("signed"), QStringLiteral("Signed"),
                            QStringLiteral("%1, block %2").arg(dateTime(*info.time)).arg(info.height)));
    }
    if (!page.name().isEmpty())
        rows.append(row(QStringLiteral("name"), QStringLiteral("Name"), page.name()));
    rows.append(row(QStringLiteral("document"), QStringLiteral("Document"),
                    QStringLiteral("%1, page %2 of %3")
                        .arg(docTypeLabel(page.docType()))
                        .arg(page.page())
                        .arg(page.pages())));
    if (!info.subject.isEmpty())
        rows.append(row(QStringLiteral("about"), QStringLiteral("About"), info.subject));
    if (info.expiresAt)
        rows.append(row(QStringLiteral("validUntil"), QStringLiteral("Valid until"), dateTime(*info.expiresAt)));
    if (info.revoked && !info.revokeReason.isEmpty())
        rows.append(row(QStringLiteral("revokedBecause"), QStringLiteral("Revoked because"), info.revokeReason));
    // Shows the shortened hash but copies the full one.
    rows.append(row(QStringLiteral("fingerprint"), QStringLiteral("Fingerprint"), fingerprint(page.hash()),
                    page.hash(), true));
    rows.append(row(QStringLiteral("pageText"), QStringLiteral("Page text"), textSourceText(m_result.textSource)));
    return rows;
}

QString VerifyScreenModel::checkTitle() const
{
    // hasCheck() is also true with OCR differences alone. That case has no check to judge by, so
    // it gets its own title, and amber in checkColor(), instead of being called a mismatch.
    if (!m_result.check)
        return QStringLiteral("The words read are not exactly the signed words");
    return checkMatches() ? QStringLiteral("The page matches the signature")
                          : QStringLiteral("The page does not match the signature");
}

QColor VerifyScreenModel::checkColor() const
{
    if (!m_result.check)
        return kAmber;
    return checkMatches() ? kGreen : kRed;
}

QString VerifyScreenModel::signedFingerprint() const
{
    return m_result.page ? fingerprint(m_result.page->hash()) : QString();
}

QString VerifyScreenModel::signedHash() const
{
    return m_result.page ? m_result.page->hash() : QString();
}

QString VerifyScreenModel::printedFingerprint() const
{
    return m_result.check ? fingerprint(m_result.check->printedHash) : QString();
}

QString VerifyScreenModel::printedHash() const
{
    return m_result.check ? m_result.check->printedHash : QString();
}

QStringList VerifyScreenModel::differences() const
{
    QStringList lines;
    // Relies on pageChanged() being true only when m_result.check is set, as the loop dereferences
    // it untested.
    if (pageChanged())
        for (const DiffHunk &hunk : m_result.check->diff.hunks)
            lines.append(hunk.describe());
    return lines;
}

QString VerifyScreenModel::checkExplanation() const
{
    // For OCR, a present check is worded as an exact match, so a picture whose words differ must
    // come without a check and carry ocrDifferences instead.
    if (m_result.textSource == TextSource::ocr)
        return m_result.check
            ? QStringLiteral("The words were read from the picture by text recognition (OCR), the stamp left out, and "
                             "are exactly the signed words.")
            : QStringLiteral("The words were read from the picture by text recognition (OCR), the stamp left out; "
                             "OCR can misread words. Where they differ from the signed words:");
    return QStringLiteral("The text was read from the PDF itself, the stamp left out, and hashed with the stamp's salt "
                          "and details.");
}

// Emits nothing itself; the setStep() that follows in verify() makes the view drop the old result.
void VerifyScreenModel::clearResult()
{
    m_result = DocumentVerification();
}

// Emits even when the step is unchanged, because changed() also announces whatever was written to
// m_result before the call.
void VerifyScreenModel::setStep(Step step)
{
    m_step = step;
    Q_EMIT changed();
}

QString VerifyScreenModel::describe(std::exception_ptr error) const
{
    return describeError(error, m_controller ? m_controller->endpoint() : QString());
}

void VerifyScreenModel::chooseFile()
{
    // The returned task is dropped: a QCoro task starts at once and runs on without being held, so
    // fromFile() must handle its own errors.
    if (!busy() && m_filePicker)
        fromFile();
}

QCoro::Task<> VerifyScreenModel::fromFile()
{
    const QPointer<VerifyScreenModel> self(this);
    std::optional<PickedFile> file;
    try {
        file = co_await m_filePicker->open(QStringLiteral("Choose a signed page"),
                                           {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                            QStringLiteral("pdf")});
    } catch (...) {
        if (self && m_toasts)
            m_toasts->showError(describe(std::current_exception()));
        co_return;
    }
    // The step stays idle while the picker is open, so another check may have started meanwhile;
    // busy() is tested again to keep two checks from sharing m_result.
    if (!self || !file || busy())
        co_return;
    // The name alone decides the type, by the part after the last dot and in any case:
    // "Page.v2.PDF" counts as a PDF.
    const bool isPdf = QFileInfo(file->name).suffix().toLower() == QLatin1String("pdf");
    co_await verify(file->bytes, file->name, isPdf);
}

// The arguments are taken by value so that they live in the coroutine frame across suspensions.
// Each path that still finds the model alive must end in setStep(Step::idle), or busy() stays true
// and chooseFile() does nothing from then on.
QCoro::Task<> VerifyScreenModel::verify(QByteArray bytes, QString path, bool isPdf)
{
    Q_UNUSED(path);
    const QPointer<VerifyScreenModel> self(this);
    clearResult();
    setStep(Step::reading);
    try {
        PdfVerifyScan scan;
        std::optional<PictureScan> picture;
        std::optional<QString> code;
        if (isPdf) {
            scan = co_await scanPdfForVerify(bytes);
            code = codeText(scan.found);
        } else {
            // Decoding and searching a picture is slow, so it runs on the pool; the lambda holds
            // its own copy of the bytes and never touches the model.
            picture = co_await runOnPool<std::optional<PictureScan>>(QThreadPool::globalInstance(),
                                                                     [bytes] { return scanPicture(bytes); });
            if (!self)
                co_return;
            // No value means the bytes were no readable picture, while tooLarge still carries the
            // width and height for the message.
            if (!picture || picture->tooLarge) {
                m_result.problem = picture ? tooLargeProblem(picture->width, picture->height) : notAnImageProblem();
                setStep(Step::idle);
                co_return;
            }
            code = codeText(picture->found);
        }
        if (!self)
            co_return;
        StampResult stamp = readStamp(code);
        bool closeUp = false;
        if (!isPdf) {
            const auto *problem = std::get_if<StampProblem>(&stamp);
            // A close-up helps only when the code was missing or damaged; a code that was read but
            // is another kind of problem is reported straight away. The title is compared as text,
            // so it must stay equal to the one readStamp() sets.
            if (problem && (!code || problem->title == QLatin1String("Damaged stamp"))) {
                const std::optional<QString> closeUpText = co_await qrStep2();
                if (!self)
                    co_return;
                if (!closeUpText) {
                    m_result.problem = StampProblem{
                        QStringLiteral("No readable QR code"),
                        QStringLiteral("The QR code could not be read in the picture, and it was not scanned on its "
                                       "own. Try again: after the picture, hold the camera close to the QR stamp (or "
                                       "choose a close-up picture of it).")};
                    setStep(Step::idle);
                    co_return;
                }
                // qrStep2() returns only text that already read as a valid stamp, so this second
                // reading is expected to succeed.
                stamp = readStamp(closeUpText);
                closeUp = true;
            }
        }
        if (const auto *problem = std::get_if<StampProblem>(&stamp)) {
            m_result.problem = *problem;
            setStep(Step::idle);
            co_return;
        }
        const DocPage page = std::get<StampOk>(stamp).page;
        setStep(Step::checking);
        // Ends in the outer catch, which shows it as a problem because no page is stored yet.
        if (!m_controller)
            throw StateError(QStringLiteral("The wallet is not ready"));
        // The shared pointer keeps the client alive through the request even if the controller
        // goes away meanwhile.
        const std::shared_ptr<CosmosClient> client = m_controller->sharedClient();
        const AttestationInfo info = co_await client->attestation(page.hash());
        if (!self)
            co_return;
        // The result shows once the printed words are read too, so that its headline is final.
        setStep(Step::comparing);
        // A failure to read the words must not discard the network's answer, so it has its own
        // catch and becomes a note beside the result.
        try {
            PageWords words;
            if (isPdf) {
                words = co_await pdfPageWords(bytes, std::move(scan), page, info);
            } else {
                QImage image = std::move(picture->image);
                // The words come from the first picture even after a close-up. Its own find did
                // not yield the stamp then, so nullopt is passed in its place.
                words = co_await photoPageWords(std::move(image), picture->ocrScale,
                                                closeUp ? std::nullopt : picture->found, page, info);
            }
            if (!self)
                co_return;
            m_result.take(std::move(words));
        } catch (...) {
            if (!self)
                co_return;
            m_result.note = unreadableTextNote(describe(std::current_exception()));
        }
        // hasResult() turns true only from here on.
        m_result.page = page;
        m_result.info = info;
        setStep(Step::idle);
    } catch (...) {
        if (!self)
            co_return;
        // Before page and info are stored an error is a problem; after that it only adds a note to
        // the result.
        if (hasResult())
            m_result.note = unreadableTextNote(describe(std::current_exception()));
        else
            m_result.problem =
                StampProblem{QStringLiteral("Could not check the page"), describe(std::current_exception())};
        setStep(Step::idle);
    }
}

void VerifyScreenModel::answerCloseUp(bool chooseCloseUp)
{
    // Ignores an answer nobody waits for, such as a second click. The flag is cleared before the
    // signal, since handling it may already lead on to further steps.
    if (!m_awaitingCloseUp)
        return;
    m_awaitingCloseUp = false;
    Q_EMIT closeUpAnswered(chooseCloseUp);
}

QCoro::Task<std::optional<QString>> VerifyScreenModel::qrStep2()
{
    const QPointer<VerifyScreenModel> self(this);
    m_awaitingCloseUp = true;
    // The dialog has to answer later, not from inside this signal's handler: nothing waits for
    // closeUpAnswered until the next line runs.
    Q_EMIT closeUpRequested();
    const bool chosen = co_await qCoro(this, &VerifyScreenModel::closeUpAnswered);
    if (!self || !chosen || !m_filePicker)
        co_return std::nullopt;
    std::optional<PickedFile> file;
    try {
        file = co_await m_filePicker->open(QStringLiteral("Choose a close-up picture of the QR stamp"),
                                           {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    } catch (...) {
        // A failing picker counts as no choice, and verify() then reports the unreadable code.
        file.reset();
    }
    if (!self || !file)
        co_return std::nullopt;
    const QByteArray bytes = file->bytes;
    const std::optional<PictureScan> picture = co_await runOnPool<std::optional<PictureScan>>(
        QThreadPool::globalInstance(), [bytes] { return scanPicture(bytes); });
    if (!self)
        co_return std::nullopt;
    // The close-up is accepted only if its code reads as a valid stamp, so verify() never gets a
    // text that fails again.
    if (picture && picture->found) {
        try {
            if (std::holds_alternative<StampOk>(readStamp(picture->found->text)))
                co_return picture->found->text;
        } catch (...) {
            // A stamp whose payload members have the wrong types is no readable stamp either.
        }
    }
    if (m_toasts)
        m_toasts->showError(QStringLiteral("No norvale QR stamp could be read in that picture either."));
    co_return std::nullopt;
}

} // namespace qelt
