/*
 * Derives display text, info rows and paper sizes from a signed page record, plus the network's
 * attestation where the status needs it. A height below 1 means pending throughout: it decides the
 * tile text, comes first in the status panel and leaves out the block row. Signing dates are read
 * in local time but expiry dates in UTC, so the two helpers are not interchangeable. The functions
 * keep no state, so the same record, attestation and time zone give the same result.
 */
#include "screens/documents/signed_texts.h"

#include "core/amounts.h"
#include "core/pdf/stamp_pdf.h"

#include <QVariantMap>

namespace qelt {

// The conversion to local time can move the day: 23:30 UTC is already the next day at UTC+2. An
// invalid time counts as none, and callers test for the empty result to leave the date out.
QString signedDate(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid())
        return QString();
    return time->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The day an expiry was picked for. It ends that day at 23:59:59 UTC, which is already
// the next day east of UTC, so the date is read in UTC.
static QString expiryDate(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid())
        return QString();
    return time->toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString signedTypeLine(const SignedPage &record)
{
    return QStringLiteral("%1, page %2 of %3")
        .arg(docTypeLabel(record.page.docType()))
        .arg(record.page.page())
        .arg(record.page.pages());
}

QString signedTitle(const SignedPage &record)
{
    return record.page.name().isEmpty() ? signedTypeLine(record) : record.page.name();
}

// The name is tried first, then the type, then the fixed word. Page 2 of 3 with the base "lease"
// and a hash starting 9f3c21ab gives "lease-p2of3-9f3c21ab.pdf"; the page number and hash part
// keep pages with the same base apart.
QString signedFileName(const SignedPage &record)
{
    const QString base = docTypeSlug(record.page.name())
                             .value_or(docTypeSlug(record.page.docType()).value_or(QStringLiteral("document")));
    return QStringLiteral("%1-p%2of%3-%4.pdf")
        .arg(base)
        .arg(record.page.page())
        .arg(record.page.pages())
        .arg(record.hash().left(8));
}

// Text without a line break is returned whole, and text that starts with one gives an empty
// string.
QString signedFirstLine(const SignedPage &record)
{
    return record.page.text().section(QLatin1Char('\n'), 0, 0);
}

QString signedTileStatus(const SignedPage &record)
{
    if (record.height < 1)
        return QStringLiteral("Not confirmed yet");
    const QString date = signedDate(record.time);
    // At height 120 without a usable time this reads "Block 120", with no trailing comma.
    return date.isEmpty() ? QStringLiteral("Block %1").arg(record.height)
                          : QStringLiteral("Block %1, %2").arg(record.height).arg(date);
}

QString notOnNetworkText()
{
    return QStringLiteral("Not found on this network");
}

// The order of the tests sets the priority. A pending record is reported as such whatever the
// attestation says, and a page that is both revoked and expired shows as withdrawn, with its
// reason.
SignedStatus signedStatus(const SignedPage &record, const std::optional<AttestationInfo> &info)
{
    if (record.height < 1)
        return {QStringLiteral("Not confirmed yet"), QStringLiteral("warning"), QStringLiteral("hourglass")};
    if (info && !info->found)
        return {notOnNetworkText(), QStringLiteral("warning"), QStringLiteral("warning")};
    if (info && info->revoked)
        return {QStringLiteral("Withdrawn: %1").arg(info->revokeReason), QStringLiteral("error"),
                QStringLiteral("blocked")};
    if (info && info->expired)
        return {QStringLiteral("Expired"), QStringLiteral("warning"), QStringLiteral("expired")};
    // Also reached when there is no attestation yet, so a confirmed record shows as signed until
    // the network says otherwise.
    return {QStringLiteral("Signed on norvale"), QStringLiteral("success"), QStringLiteral("verified")};
}

QString paperName(const QString &code)
{
    if (code == QLatin1String("letter"))
        return QStringLiteral("Letter");
    if (code == QLatin1String("a4"))
        return QStringLiteral("A4");
    return code;
}

namespace {

QString qeltText(const BigInt &amount)
{
    return formatAmount(amount) + QStringLiteral(" Qelt");
}

QVariantMap row(const QString &label, const QString &value, const QString &copy = QString(), bool mono = false)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("copy"), copy},
            {QStringLiteral("mono"), mono}};
}

} // namespace

// Block, "Signed as" and "About" appear only when the record has something to show for them; the
// other rows are present for any record, so the list's length varies and a row cannot be found by
// a fixed index.
QVariantList signedRows(const SignedPage &record)
{
    QVariantList rows;
    rows.append(row(QStringLiteral("Document"), docTypeLabel(record.page.docType())));
    rows.append(row(QStringLiteral("Page"), QStringLiteral("%1 of %2").arg(record.page.page()).arg(record.page.pages())));
    if (record.height >= 1) {
        const QString date = signedDate(record.time);
        rows.append(row(QStringLiteral("Block"), date.isEmpty() ? QString::number(record.height)
                                                                : QStringLiteral("%1, %2").arg(record.height).arg(date)));
    }
    if (!record.issuerName.isEmpty())
        rows.append(row(QStringLiteral("Signed as"), record.issuerName));
    if (!record.subject.isEmpty())
        rows.append(row(QStringLiteral("About"), record.subject));
    // "None" stands for a record without an expiry. A set one goes through expiryDate(), because
    // signedDate() would show the following day east of UTC.
    rows.append(row(QStringLiteral("Valid until"),
                    record.expiresAt ? expiryDate(record.expiresAt) : QStringLiteral("None")));
    rows.append(row(QStringLiteral("Prints as"), record.hasOriginal()
                                                     ? QStringLiteral("Your PDF page")
                                                     : paperName(record.paper) + QStringLiteral(" page")));
    rows.append(row(QStringLiteral("QR stamp"), qrPlacementLabel(record.qrPlacement)));
    const QString hash = record.hash();
    // The row shows the first 16 characters and an ellipsis, but copies the full hash.
    rows.append(row(QStringLiteral("Fingerprint"), hash.left(16) + QStringLiteral("…"), hash, true));
    return rows;
}

// Has to agree with the choice made in signedPagePdf(): when the original is missing the PDF is
// the typeset page, so the record's paper applies. The sizes are dereferenced on the strength of
// hasOriginal() alone.
QSizeF signedPageFormat(const SignedPage &record, bool originalMissing)
{
    if (record.hasOriginal() && !originalMissing)
        return QSizeF(*record.originalWidth, *record.originalHeight);
    return paperFormat(record.paper).size;
}

// The network switch is tested before the level, so a verified account is blocked too while
// signing is turned off.
QString signBlockedText(const AttestParams &params, IdentityLevel level)
{
    if (!params.enabled)
        return QStringLiteral("Document signing is turned off on this network.");
    if (level == IdentityLevel::verified)
        return QString();
    return QStringLiteral("Only Verified accounts can sign documents, so a reader knows who signed. Your account is "
                          "%1: register on the Digital ID screen, then give the network admin your verification "
                          "code with your ID card.")
        .arg(identityLevelLabel(level));
}

QVariantList signFacts(const AttestParams &params)
{
    auto fact = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    QVariantList facts;
    if (params.attestFee > 0)
        facts.append(fact(QStringLiteral("Signing fee per page"), qeltText(params.attestFee)));
    facts.append(fact(QStringLiteral("Network fee"), qeltText(feePerMsg)));
    // The amounts are added before formatting: a signing fee of 500 and a network fee of 20 are
    // formatted as 520. Without a signing fee the total equals the network fee.
    facts.append(fact(QStringLiteral("Total per page"), qeltText(params.attestFee + feePerMsg)));
    return facts;
}

} // namespace qelt
