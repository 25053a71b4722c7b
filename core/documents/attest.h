#pragma once

// Signed pages: the page record and its hash, the QR stamp payload, document types,
// the attest and revoke messages, the wallet's own record of a signed page and the
// attest module's query replies.

#include "core/bigint.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/tx.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qelt {

// What is signed: one page of a document. Immutable; name and text are always held
// in their canonical form.
class DocPage {
public:
    // Stores normalizeDocName(name) and normalizeDocText(text); the rest as given.
    DocPage(QString salt, QString docType, qint64 page, qint64 pages, QString issuer,
            const QString &name, const QString &text);

    // A copy with another text (normalised again), all other fields equal.
    DocPage withText(const QString &text) const;

    // Keys "salt", "doc_type", "page", "pages", "issuer", "name" (only when not empty),
    // "text", in this order.
    Json toJson() const;
    // Missing or null texts read as "", numbers as 0; a number by its integer part.
    // TypeError for a key holding a value of another JSON type, or for a value that
    // is not an object.
    static DocPage fromJson(const Json &obj);

    // docHash of the page: 64 lower-case hex digits.
    QString hash() const;

    const QString &salt() const { return m_salt; }
    const QString &docType() const { return m_docType; }
    qint64 page() const { return m_page; }
    qint64 pages() const { return m_pages; }
    const QString &issuer() const { return m_issuer; }
    const QString &name() const { return m_name; }
    const QString &text() const { return m_text; }

    bool operator==(const DocPage &) const = default;

private:
    QString m_salt;
    QString m_docType;
    qint64 m_page = 0;
    qint64 m_pages = 0;
    QString m_issuer;
    QString m_name;
    QString m_text;
};

// Where the QR stamp goes when the signed PDF is built on the original page.
enum class QrPlacement { topLeft, topRight, bottomLeft, bottomRight, nextPage };

// The five placements in their order.
const QList<QrPlacement> &allQrPlacements();
// "tl", "tr", "bl", "br", "next".
QString qrPlacementCode(QrPlacement placement);
// "Top left", "Top right", "Bottom left", "Bottom right", "On next page".
QString qrPlacementLabel(QrPlacement placement);
// The placement of that code; bottomLeft for any other text and for none.
QrPlacement qrPlacementFromCode(const std::optional<QString> &code);

// The wallet's record of a page it submitted. Confirmation fills in height, time and
// issuerName; submission txHash.
struct SignedPage {
    explicit SignedPage(DocPage page) : page(std::move(page)) {}

    DocPage page;
    QString subject;                    // "did:norvale:{address}" or ""
    std::optional<QDateTime> expiresAt; // UTC
    QString paper = QStringLiteral("letter");
    qint64 height = 0;
    std::optional<QDateTime> time;      // UTC
    QString issuerName;
    QString txHash;
    std::optional<double> originalWidth;  // points
    std::optional<double> originalHeight; // points
    QrPlacement qrPlacement = QrPlacement::bottomLeft;

    QString hash() const { return page.hash(); }
    // Both sizes of a kept original are known.
    bool hasOriginal() const { return originalWidth && originalHeight; }

    // Every key in field order; times as ISO-8601 text or null; the two sizes only
    // when both are present; the placement as its code.
    Json toJson() const;
    // FormatError when "page" is not an object; TypeError for a page member of the
    // wrong type; FormatError for another text member that is not text.
    static SignedPage fromJson(const Json &obj);

    bool operator==(const SignedPage &) const = default;
};

// The attest module's parameters.
struct AttestParams {
    bool enabled = false;
    BigInt attestFee; // qelm
    qint64 maxPages = 100;

    // From a whole parameters reply.
    static AttestParams fromJson(const Json &reply);
};

// The network's answer for one document hash.
struct AttestationInfo {
    bool found = false;
    QString issuer;
    QString issuerName;
    bool issuerVerified = false;
    QString docType;
    qint64 page = 0;
    qint64 pages = 0;
    QString subject;
    qint64 height = 0;
    std::optional<QDateTime> time;      // UTC
    std::optional<QDateTime> expiresAt; // UTC
    bool revoked = false;
    QString revokeReason;
    bool expired = false;

    // From a whole attestation reply. FormatError for a text member of another type.
    static AttestationInfo fromJson(const Json &reply);
};

// ---- text and names -----------------------------------------------------------------

// LF line ends, NFC, plain quotes, single spaces, no blank lines, no edge spaces.
QString normalizeDocText(const QString &text);
// Every run of whitespace (line breaks too) as one space, then normalizeDocText.
QString normalizeDocName(const QString &name);
// "A name cannot contain "|"", "At most 100 characters", or none.
std::optional<QString> docNameProblem(const QString &name);

// ---- hash, salt, subject ----------------------------------------------------------------

// SHA-256 of the v1 preimage (no name) or the v2 preimage (with a name), in lower-case hex.
QString docHash(const QString &docType, const QString &name, qint64 page, qint64 pages,
                const QString &salt, const QString &text);
// 16 secure random bytes as 32 lower-case hex digits.
QString newDocSalt();
// "did:norvale:{address}" for an address or for that DID (trimmed), else none.
std::optional<QString> subjectDid(const QString &input);

// ---- the QR stamp payload -------------------------------------------------------------

inline constexpr int kQrPayloadPrefixLength = 15;
// "norvale-doc:v2:" when the page has a name, else "norvale-doc:v1:", followed by the
// page's compact JSON, raw-DEFLATEd at level 9, in URL-safe Base64 without padding.
QString encodeQrPayload(const DocPage &page);
// The text begins "norvale-doc:v1:" or "norvale-doc:v2:".
bool isDocStamp(const QString &text);
// The page of a stamp. FormatError "Not a norvale document stamp", "The stamp is damaged
// or incomplete" or "The stamp does not follow format v1" (or v2); TypeError when a
// member of the payload has the wrong JSON type.
DocPage decodeQrPayload(const QString &text);

// Distinct "[…]" placeholders (1 to 40 characters, no brackets or LF inside), in order
// of first appearance.
QStringList unfilledPlaceholders(const QString &text);

// ---- document types ---------------------------------------------------------------------

// Slug to label, in order.
using DocTypeList = QList<std::pair<QString, QString>>;

// The built-in types: job-letter, reference-letter, certificate, invoice, receipt, other.
const DocTypeList &builtInDocTypes();
bool isBuiltInDocType(const QString &slug);
// The user's own types, process-wide, in insertion order (kept by the attest service).
DocTypeList &customDocTypes();
// The built-ins, then the custom types.
DocTypeList allDocTypes();

// The slug matches ^[a-z0-9-]{1,32}$.
bool validDocType(const QString &slug);
// The lower-cased name with every run of other characters than a-z and 0-9 as one "-",
// trimmed of "-", at most 32 characters; none when that is not a valid slug.
std::optional<QString> docTypeSlug(const QString &name);
// "job-letter" gives "Job letter"; the slug itself when it has no words.
QString docTypeWords(const QString &slug);
// The built-in label, else the custom label, else docTypeWords.
QString docTypeLabel(const QString &slug);

// ---- messages ---------------------------------------------------------------------------

// "/norvale.attest.MsgAttest". The subject is left out when empty, the expiry when
// none, the fee when zero.
EncodedMsg msgAttest(const QString &docType, const std::optional<QDateTime> &expiresAt,
                     const QString &hash, const QString &issuer, const BigInt &fee, qint64 page,
                     qint64 pages, const QString &subject);
// "/norvale.attest.MsgRevoke" with the trimmed reason (left out when empty).
EncodedMsg msgRevokeAttestation(const QString &hash, const QString &reason, const QString &issuer);

// ---- the wallet's index of signed pages ---------------------------------------------------

// The hashes of a stored index (a JSON list of texts, newest first); an empty list for
// anything else.
QList<QString> attestIndexFromText(const QString &stored);
// The index as its stored JSON text.
QString attestIndexText(const QList<QString> &hashes);

// ---- shared readers ---------------------------------------------------------------------

// An ISO-8601 date-time text in UTC; none for empty or unparsable text.
std::optional<QDateTime> parseUtc(const QString &text);
// ISO-8601 with milliseconds in UTC ("2025-01-31T12:00:00.000Z").
QString utcText(const QDateTime &time);

} // namespace qelt
