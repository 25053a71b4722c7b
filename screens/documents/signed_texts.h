#pragma once

// How the documents screens word a signed page: its title and file name, dates, the
// status panel, the info rows, the page format for printing and the signing card's
// blocked text. Pure functions, so that every rule is testable without a window.

#include "core/bigint.h"
#include "core/documents/attest.h"
#include "core/identity.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QVariantList>

#include <optional>

namespace qelt {

// The local calendar date "{yyyy}-{MM}-{dd}"; "" for none.
QString signedDate(const std::optional<QDateTime> &time);
// The page's name, or "{type label}, page {page} of {pages}" when it has none.
QString signedTitle(const SignedPage &record);
// "{type label}, page {page} of {pages}".
QString signedTypeLine(const SignedPage &record);
// "{base}-p{page}of{pages}-{hash8}.pdf": {base} the slug of the page's name, else the
// slug of its type ("document" when neither gives one, so that the name never holds a
// path separator), {hash8} the first 8 hex digits of the page hash.
QString signedFileName(const SignedPage &record);
// The first line of the page text.
QString signedFirstLine(const SignedPage &record);
// "Not confirmed yet" or "Block {height}, {date}" (", {date}" only when the time is known).
QString signedTileStatus(const SignedPage &record);
// The status of a confirmed page that the network does not know.
QString notOnNetworkText();

// The status panel: text, tone (for Theme.tone()) and icon name ("hourglass", "blocked",
// "expired", "verified").
struct SignedStatus {
    QString text;
    QString tone;
    QString icon;
    bool operator==(const SignedStatus &) const = default;
};
SignedStatus signedStatus(const SignedPage &record, const std::optional<AttestationInfo> &info);

// "Letter" for "letter", "A4" for "a4", the code itself for any other.
QString paperName(const QString &code);
// The info rows: {label, value, copy ("" when the row copies nothing), mono}.
QVariantList signedRows(const SignedPage &record);
// The paper for printing, in points: the original's size when the record has one and the
// original was found; else the size of the record's paper format.
QSizeF signedPageFormat(const SignedPage &record, bool originalMissing);

// Why the "Sign a page" action is blocked; "" when it is allowed.
QString signBlockedText(const AttestParams &params, IdentityLevel level);

// The facts of the signing card: {label, value}; the signing fee only when above zero.
QVariantList signFacts(const AttestParams &params);

} // namespace qelt
