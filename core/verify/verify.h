#pragma once

// Checking a signed page: reading its QR stamp, taking the printed words from the page,
// comparing them with the signed words, and the verdict on the network's answer.
// Everything here is pure work on plain values; finding the code in pictures and PDFs is
// in qr_finder.h and pdf_scan.h.

#include "core/documents/attest.h"
#include "core/pdf/pdf_engine.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace qelt {

// A decoded QR code in a picture and its box in pixels of that picture (origin at the top
// left): the box of the finder points widened by 12 % of their vertical span on every
// side; all zeros when the decoder reported no points.
struct FoundQr {
    QString text;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;

    bool operator==(const FoundQr &) const = default;
};

struct StampOk {
    DocPage page;
};

// Why a stamp cannot be used: two user-facing texts.
struct StampProblem {
    QString title;
    QString detail;

    bool operator==(const StampProblem &) const = default;
};

using StampResult = std::variant<StampOk, StampProblem>;

// The page of a decoded QR text, or the problem with it. "No readable QR code" for none,
// "Not a norvale document stamp" for another code, "Damaged stamp" for a stamp that does
// not decode or breaks a format rule. Other errors (a payload member of the wrong JSON
// type) reach the caller.
StampResult readStamp(const std::optional<QString> &text);

enum class HunkKind { changed, missing, extra };

// One difference between the printed and the signed words.
struct DiffHunk {
    HunkKind kind = HunkKind::changed;
    QStringList printed; // words found on the page, in order
    QStringList signed_; // words of the signed text, in order

    // "Page says "…", original says "…"", "Missing from the page: "…"" or
    // "Extra on the page: "…"".
    QString describe() const;

    bool operator==(const DiffHunk &) const = default;
};

struct TextDiff {
    QList<DiffHunk> hunks; // in page order
};

// The printed words against the signed ones.
struct TextCheck {
    QString printedHash; // document hash of the page with the printed text
    bool matches = false;
    TextDiff diff;
};

enum class Verdict { valid, revoked, expired, notFound, mismatch, issuerNotVerified };

// The words of a text: normalizeDocText, split at runs of whitespace.
QStringList docWords(const QString &text);

// Longest-common-subsequence diff of the words; between equal alternatives the printed
// word is taken first. Texts too long for the table of (words + 1)² cells (more than
// kMaxDiffCells) are compared past their common first words as one hunk.
inline constexpr qint64 kMaxDiffCells = 16'000'000;
TextDiff diffWords(const QString &signedText, const QString &printed);

// The printed text hashed with the stamp's salt and details, and its differences.
TextCheck checkPageText(const DocPage &page, const QString &printed);

// The classifier of a page's lines: 0 body text, 1 a short fragment of a stamp caption,
// 2 a stamp caption.
using CaptionClassifier = std::function<int(const QString &line)>;
CaptionClassifier captionKind(const DocPage &page, const AttestationInfo &info);

// The printed words of a page, the stamp's captions left out.
struct PageBody {
    // The kept lines joined with LF, canonical (normalizeDocText).
    QString text;
    // The same lines with the breaks that look like wrapping joined (joinWrappedLines, as the
    // text of a user's PDF page is taken when it is signed), canonical.
    QString joinedText;
    // The lines under the code are the note of a stamp page ("This page is the norvale stamp
    // for page … Keep them together."): the signed page is the one before it.
    bool stampPage = false;
};

// The body of a page from its lines (a PDF's text layer, or read from a picture), in
// reading order. Caption texts count as the stamp's only inside the stamp zone around the
// code; everywhere else every line is body text. `lines` and `code` are in pixels of one
// rendering.
// With `readFromPicture` (lines read by text recognition, which misreads the badge's small
// print), a line in the zone that is at most a third of its letters away from the badge's
// own captions ("Signed On Norvale", "Signed: {tail}", or both on one line) is the badge's.
PageBody pageBody(QList<OcrLine> lines, const FoundQr &code, const AttestationInfo &info, const DocPage &page,
                  bool readFromPicture = false);
// pageBody(…).text.
QString bodyFromPdf(QList<OcrLine> lines, const FoundQr &code, const AttestationInfo &info, const DocPage &page);
// Both readings of lines that are all body text (the page before a stamp page).
PageBody plainBody(const QList<OcrLine> &lines);

// First rule that applies: not found, another issuer, other document facts, withdrawn,
// past its end date (the network says so, or `now` is past it), issuer verified.
Verdict verdictFor(const DocPage &page, const AttestationInfo &info,
                   const QDateTime &now = QDateTime::currentDateTimeUtc());
QString verdictDetail(Verdict verdict, const AttestationInfo &info);
// "valid", "revoked", "expired", "notFound", "mismatch", "issuerNotVerified".
QString verdictName(Verdict verdict);
// The result's heading: "Valid", "Revoked", "Expired", "Not found on the network", "Stamp
// does not match the network", "Issuer not Verified".
QString verdictTitle(Verdict verdict);
// "Page changed" and its text, for a stamp whose page's printed words differ.
QString pageChangedTitle();
QString pageChangedDetail(Verdict verdict);

} // namespace qelt
