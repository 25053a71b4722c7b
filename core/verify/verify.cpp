/*
 * Judges a stamped page in two independent ways: whether its printed words are the signed ones,
 * and what the network record says of its stamp. readStamp turns the code's text into a decoded
 * payload or a problem to show. pageBody uses the code's position to separate the page's own lines
 * from the stamp's captions, and checkPageText hashes and compares the text it is given.
 * verdictFor looks only at the stamp's page and the record, never at the printed text. No state is
 * kept between calls except compiled patterns.
 */
#include "core/verify/verify.h"

#include "core/errors.h"
#include "core/documents/doc_import.h"
#include "core/pdf/page_lines.h"
#include "core/pdf/stamp_pdf.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace qelt {

namespace {

// Not anchored, so the marker is found anywhere within a line and with any amount of whitespace
// between its words. The static is built once, on first use.
const QRegularExpression &stampMarker()
{
    static const QRegularExpression marker(QStringLiteral("signed\\s+on\\s+norvale"),
                                           QRegularExpression::CaseInsensitiveOption);
    return marker;
}

// Lower case, all whitespace removed.
QString squash(const QString &text)
{
    // Comparing squashed forms makes spaces that a reading lost or added irrelevant: "Signed  On
    // Norvale" and "signed onnorvale" both become "signedonnorvale".
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.toLower())
        if (!c.isSpace())
            out.append(c);
    return out;
}

// Levenshtein distance.
qsizetype editDistance(const QString &a, const QString &b)
{
    // One row of the table is enough: diagonal keeps the value from the row above, one column
    // left, before it is overwritten. For "ab" against "b" the row goes from 0, 1 to 1, 1 and then
    // 2, 1, so the distance is 1.
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

QString quotedWords(const QStringList &words)
{
    return u'"' + words.join(u' ') + u'"';
}

} // namespace

StampResult readStamp(const std::optional<QString> &text)
{
    if (!text)
        return StampProblem{QStringLiteral("No readable QR code"),
                            QStringLiteral("No QR code could be read on this page. Use a sharper, well-lit photo or "
                                           "scan of the whole page, with the QR stamp in view.")};
    // Tested before decoding, so a code from elsewhere is reported as foreign and not as damaged.
    // Of the decoder's exceptions only FormatError becomes a problem to show; others pass to the
    // caller.
    if (!isDocStamp(*text))
        return StampProblem{QStringLiteral("Not a norvale document stamp"),
                            QStringLiteral("The page has a QR code, but it is not a norvale document stamp, so this "
                                           "page cannot be checked here.")};
    try {
        return StampOk{decodeQrPayload(*text)};
    } catch (const FormatError &e) {
        return StampProblem{QStringLiteral("Damaged stamp"),
                            QStringLiteral("The stamp could not be read completely (%1). Try a sharper photo or scan.")
                                .arg(e.message())};
    }
}

QString DiffHunk::describe() const
{
    switch (kind) {
    case HunkKind::changed:
        return QStringLiteral("Page says %1, original says %2").arg(quotedWords(printed), quotedWords(signed_));
    case HunkKind::missing:
        return QStringLiteral("Missing from the page: %1").arg(quotedWords(signed_));
    case HunkKind::extra:
        return QStringLiteral("Extra on the page: %1").arg(quotedWords(printed));
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QStringList docWords(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Skipping empty parts means text that is blank after normalising gives an empty list, not a
    // list with one empty word.
    return normalizeDocText(text).split(blanks, Qt::SkipEmptyParts);
}

// Each run of unmatched words becomes one hunk, closed by the next word the two texts share.
// Signed "pay 100 euros now" against printed "pay 900 euros" gives a changed hunk (100, 900) and,
// after the match on "euros", a missing hunk (now).
TextDiff diffWords(const QString &signedText, const QString &printed)
{
    const QStringList a = docWords(signedText);
    const QStringList b = docWords(printed);
    TextDiff diff;
    DiffHunk open;
    const auto close = [&] {
        if (open.printed.isEmpty() && open.signed_.isEmpty())
            return;
        // The kind follows from which side is empty. Both sides empty was ruled out above, so two
        // matches in a row add no empty hunk.
        open.kind = open.printed.isEmpty() ? HunkKind::missing
            : open.signed_.isEmpty()       ? HunkKind::extra
                                           : HunkKind::changed;
        diff.hunks.append(open);
        open = DiffHunk();
    };

    // Equal first words are matched by the walk below whatever the table says, so the
    // table only covers what follows them.
    qsizetype start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start])
        ++start;
    const qsizetype n = a.size() - start;
    const qsizetype m = b.size() - start;
    if (n == 0 && m == 0)
        return diff;
    // The table grows with the product of both lengths: 9,999 words on each side need 100 million
    // cells, or 400 MB at four bytes each. Above the limit all words after the common start are
    // reported as one hunk, without looking for matches among them.
    if (qint64(n + 1) * qint64(m + 1) > kMaxDiffCells) {
        open.signed_ = a.mid(start);
        open.printed = b.mid(start);
        close();
        return diff;
    }

    // L[j][i]: length of the longest common subsequence of a from j and b from i.
    const qsizetype width = m + 1;
    // The last row and column stay zero: they stand for an exhausted text and let the recurrence
    // read j + 1 and i + 1 without bounds tests. Filling runs from the end so that the walk below
    // can go forwards.
    std::vector<quint32> table(size_t((n + 1) * width), 0);
    const auto L = [&](qsizetype j, qsizetype i) -> quint32 & { return table[size_t(j * width + i)]; };
    for (qsizetype j = n - 1; j >= 0; --j)
        for (qsizetype i = m - 1; i >= 0; --i)
            L(j, i) = a[start + j] == b[start + i] ? L(j + 1, i + 1) + 1 : std::max(L(j + 1, i), L(j, i + 1));

    qsizetype j = 0, i = 0;
    // The order of the tests keeps the indexes in range. When i has reached m, the loop condition
    // guarantees j < n, and the last branch is entered only with i < m. On a tie the printed word
    // is taken first; both words still land in the same hunk, as it stays open until a match.
    while (j < n || i < m) {
        if (j < n && i < m && a[start + j] == b[start + i]) {
            close();
            ++j;
            ++i;
        } else if (i >= m || (j < n && L(j, i + 1) < L(j + 1, i))) {
            open.signed_.append(a[start + j]);
            ++j;
        } else {
            open.printed.append(b[start + i]);
            ++i;
        }
    }
    close();
    return diff;
}

TextCheck checkPageText(const DocPage &page, const QString &printed)
{
    const QStringList printedWords = docWords(printed);
    const bool same = printedWords == docWords(page.text());
    TextCheck check;
    // With equal words the signed text itself is hashed, so other line breaks or spacing on the
    // paper do not change the fingerprint. Otherwise the printed words, joined by single spaces,
    // take its place in a copy of the page. Equal words also leave the diff empty, since diffWords
    // splits both texts in the same way.
    check.printedHash = page.withText(same ? page.text() : printedWords.join(u' ')).hash();
    check.matches = check.printedHash == page.hash();
    check.diff = diffWords(page.text(), printed);
    return check;
}

CaptionClassifier captionKind(const DocPage &page, const AttestationInfo &info)
{
    // The captions are squashed once here, and the returned function holds copies, so it does not
    // depend on page or info staying alive.
    const QString label = docTypeLabel(page.docType());
    QStringList captions{
        squash(QStringLiteral("Signed on norvale")),
        squash(page.issuer()),
        squash(QStringLiteral("%1, page %2 of %3").arg(label).arg(page.page()).arg(page.pages())),
        squash(QStringLiteral("Fingerprint %1").arg(page.hash())),
        squash(QStringLiteral("Scan the code to read the signed text and check it on norvale. The text on the page "
                              "must match it word for word.")),
        squash(QStringLiteral("Scan the code to read the signed text and check it on norvale. The text on this page "
                              "must match it word for word.")),
        squash(stampPageNote(Stamp::of(page))),
    };
    if (!info.issuerName.isEmpty())
        captions.append(squash(info.issuerName));
    if (!info.subject.isEmpty())
        captions.append(squash(QStringLiteral("About %1").arg(info.subject)));
    // Compared as a whole line and kept out of the captions list: a short signer line is then a
    // full caption (2) and not a fragment (1).
    const QString signerLine = squash(QStringLiteral("Signed: %1").arg(signerTail(page.issuer())));

    return [captions, signerLine](const QString &line) {
        static const QRegularExpression blockLine(
            QStringLiteral("^block\\s+\\d+,\\s*\\d{4}-\\d\\d-\\d\\d\\s+\\d\\d:\\d\\d\\s+utc$"));
        static const QRegularExpression validLine(QStringLiteral("^valid\\s+until\\s+\\d{4}-\\d\\d-\\d\\d$"));
        // Lowered first, because the patterns above are written in lower case. Blank lines must
        // leave here: an empty string is contained in every caption and would be taken for a
        // fragment.
        const QString text = line.trimmed().toLower();
        if (text.isEmpty())
            return 0;
        if (stampMarker().match(text).hasMatch() || blockLine.match(text).hasMatch()
            || validLine.match(text).hasMatch())
            return 2;
        const QString squashed = squash(text);
        if (squashed == signerLine)
            return 2;
        // A caption may wrap over several lines, so any part of one counts. Under 20 squashed
        // characters the part could as well be body text: "word for word." (12) gives 1, while
        // "signed text and check it on norvale" (29) gives 2. pageBody settles the 1s by position.
        for (const QString &caption : captions)
            if (caption.contains(squashed))
                return squashed.size() < 20 ? 1 : 2;
        return 0;
    };
}

namespace {

// The note of a stamp page, squashed, with the label in any form.
const QRegularExpression &stampNotePattern()
{
    // Anchored at both ends, so the block must hold the note and nothing before or after it. Only
    // the label is left open; the two numbers are captured for the caller to compare with the
    // page.
    static const QRegularExpression note(
        QStringLiteral("^thispageisthenorvalestampforpage(\\d+)of(\\d+)ofthe.+beforeit\\.keepthemtogether\\.$"));
    return note;
}

QString canonicalLines(const QStringList &texts)
{
    return normalizeDocText(texts.join(u'\n'));
}

} // namespace

PageBody plainBody(const QList<OcrLine> &lines)
{
    const QStringList texts = lineTexts(readingOrder(lines));
    // No code position is involved, so every line counts as body, captions included. text keeps
    // the line breaks as read, joinedText has been through joinWrappedLines.
    PageBody body;
    body.text = canonicalLines(texts);
    body.joinedText = normalizeDocText(joinWrappedLines(texts.join(u'\n')));
    return body;
}

// Works in passes: give each line a code, look for a stamp page's note, widen the code's box by
// the sure captions, then keep what is left. A line is dropped only as a sure caption or as a
// short fragment inside the widened box, so unrecognised text stays in the body and shows up in
// the comparison.
PageBody pageBody(QList<OcrLine> lines, const FoundQr &code, const AttestationInfo &info, const DocPage &page,
                  bool readFromPicture)
{
    lines = readingOrder(std::move(lines));
    // For a code spanning 100 to 200 both ways, s is 100 and the zone runs from 0 to 300
    // vertically and from -200 to 500 horizontally. A line touching the zone is in it. A box
    // without size gives s = 0, which puts no line in the zone and keeps them all.
    const double s = std::max(code.bottom - code.top, code.right - code.left);
    const double zoneTop = code.top - s, zoneBottom = code.bottom + s;
    const double zoneLeft = code.left - 3 * s, zoneRight = code.right + 3 * s;
    const auto inZone = [&](const OcrLine &l) {
        return s > 0 && l.bottom >= zoneTop && l.top <= zoneBottom && l.right >= zoneLeft && l.left <= zoneRight;
    };

    // Codes: 0 body text, 1 a short caption fragment, 2 a caption, 3 the stamp's marker.
    // Outside the stamp zone every line is body text.
    const CaptionClassifier caption = captionKind(page, info);
    QList<int> codes;
    codes.reserve(lines.size());
    const QString signerLine = squash(QStringLiteral("Signed: %1").arg(signerTail(page.issuer())));
    const QString marker = squash(QStringLiteral("Signed On Norvale"));
    const auto isBadgeCaption = [&](const QString &text) {
        if (stampMarker().match(text).hasMatch())
            return true;
        const QString squashed = squash(text);
        if (squashed == signerLine)
            return true;
        if (!readFromPicture)
            return false;
        // Allows one wrong character in three: "signedonnorvale" has 15, so up to 5 edits pass.
        // The third candidate covers both captions read as a single line. Text taken from a PDF
        // gets no such tolerance.
        for (const QString &badge : {marker, signerLine, marker + signerLine})
            if (3 * editDistance(squashed, badge) <= badge.size())
                return true;
        return false;
    };
    // Read from a picture, the code's own modules can come out as "words".
    const auto onCode = [&](const OcrLine &l) {
        const double cx = (l.left + l.right) / 2, cy = (l.top + l.bottom) / 2;
        return readFromPicture && cx >= code.left && cx <= code.right && cy >= code.top && cy <= code.bottom;
    };
    for (const OcrLine &line : lines) {
        // The badge test comes first because caption() would give these lines only a 2, and the
        // note search below has to leave them out.
        int kind = 0;
        if (inZone(line))
            kind = isBadgeCaption(line.text) || onCode(line) ? 3 : caption(line.text);
        codes.append(kind);
    }

    // The lines in the zone below the middle of the code that are not the badge's own
    // captions, read as one block: when together they are a stamp page's note (for this
    // page), all of them are the stamp's.
    PageBody body;
    const double middle = (code.top + code.bottom) / 2;
    QList<qsizetype> noteLines;
    QString joined;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const OcrLine &line = lines[k];
        if (codes[k] == 3)
            continue; // "Signed On Norvale", "Signed: …"
        // The line's centre decides, so one that straddles the middle of the code belongs to the
        // side holding more of it.
        if (inZone(line) && (line.top + line.bottom) / 2 > middle) {
            noteLines.append(k);
            joined += squash(line.text);
        }
    }
    // The lines are matched as one string because the note can wrap anywhere. Both numbers must be
    // this page's own; the note of another page changes no codes. On a match, lines the classifier
    // had left at 0 or 1, such as a misread label, go too.
    const QRegularExpressionMatch note = stampNotePattern().match(joined);
    if (!noteLines.isEmpty() && note.hasMatch() && note.captured(1) == QString::number(page.page())
        && note.captured(2) == QString::number(page.pages())) {
        body.stampPage = true;
        for (qsizetype k : noteLines)
            codes[k] = 2;
    }

    // The code's box widened by the captions around it.
    double top = code.top, bottom = code.bottom, left = code.left, right = code.right;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Fragments do not widen the box; otherwise a doubtful line would move the limit that
        // decides about itself.
        if (codes[k] < 2)
            continue;
        top = std::min(top, lines[k].top);
        bottom = std::max(bottom, lines[k].bottom);
        left = std::min(left, lines[k].left);
        right = std::max(right, lines[k].right);
    }

    // A tolerance of 5% of the code's size: 5 pixels for a code of 100. A short fragment is
    // dropped when its centre lies within the widened box plus this margin, so the same few words
    // elsewhere on the page stay in the body.
    const double grow = 0.05 * s;
    QStringList kept;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const OcrLine &line = lines[k];
        if (codes[k] == 0) {
            kept.append(line.text);
        } else if (codes[k] == 1) {
            const double cx = (line.left + line.right) / 2, cy = (line.top + line.bottom) / 2;
            const bool inside = cx >= left - grow && cx <= right + grow && cy >= top - grow && cy <= bottom + grow;
            if (!inside)
                kept.append(line.text);
        }
    }
    body.text = canonicalLines(kept);
    body.joinedText = normalizeDocText(joinWrappedLines(kept.join(u'\n')));
    return body;
}

QString bodyFromPdf(QList<OcrLine> lines, const FoundQr &code, const AttestationInfo &info, const DocPage &page)
{
    return pageBody(std::move(lines), code, info, page).text;
}

// The order decides which answer wins when several apply. The record's other fields are used only
// once it is found, and only if it describes this very issuer and page. A page both withdrawn and
// past its end date is reported as revoked, and the issuer's standing counts last.
Verdict verdictFor(const DocPage &page, const AttestationInfo &info, const QDateTime &now)
{
    if (!info.found)
        return Verdict::notFound;
    if (info.issuer != page.issuer())
        return Verdict::mismatch;
    if (info.docType != page.docType() || info.page != page.page() || info.pages != page.pages())
        return Verdict::mismatch;
    if (info.revoked)
        return Verdict::revoked;
    // Either the record's own flag or its date is enough. A page whose end equals now has not
    // expired yet, and one without an end date expires by the flag alone.
    if (info.expired || (info.expiresAt && *info.expiresAt < now))
        return Verdict::expired;
    return info.issuerVerified ? Verdict::valid : Verdict::issuerNotVerified;
}

QString verdictDetail(Verdict verdict, const AttestationInfo &info)
{
    switch (verdict) {
    case Verdict::valid:
        return QStringLiteral("The issuer signed exactly the text below on norvale, and it has not been withdrawn.");
    case Verdict::revoked:
        // The reason is put into its own piece first and that piece is inserted once, so a "%1"
        // within the reason stays plain text. Without a reason the sentence simply ends.
        return QStringLiteral("The issuer or the network withdrew this page%1.")
            .arg(info.revokeReason.isEmpty() ? QString() : QStringLiteral(": \"%1\"").arg(info.revokeReason));
    case Verdict::expired:
        return QStringLiteral("This page was signed, but its end date has passed.");
    case Verdict::notFound:
        return QStringLiteral("No page with this stamp was signed on norvale. The text, page number or stamp was "
                              "changed, or it was never signed.");
    case Verdict::mismatch:
        return QStringLiteral("The stamp names a different issuer or page than the network record. Treat the page "
                              "as forged.");
    case Verdict::issuerNotVerified:
        return QStringLiteral("The page was signed, but the issuer is no longer Verified on the network.");
    }
    return QString();
}

// The enumerators' own spelling, kept apart from verdictTitle so that the wording shown to people
// can change without changing these names.
QString verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::valid: return QStringLiteral("valid");
    case Verdict::revoked: return QStringLiteral("revoked");
    case Verdict::expired: return QStringLiteral("expired");
    case Verdict::notFound: return QStringLiteral("notFound");
    case Verdict::mismatch: return QStringLiteral("mismatch");
    case Verdict::issuerNotVerified: return QStringLiteral("issuerNotVerified");
    }
    return QString();
}

QString verdictTitle(Verdict verdict)
{
    switch (verdict) {
    case Verdict::valid: return QStringLiteral("Valid");
    case Verdict::revoked: return QStringLiteral("Revoked");
    case Verdict::expired: return QStringLiteral("Expired");
    case Verdict::notFound: return QStringLiteral("Not found on the network");
    case Verdict::mismatch: return QStringLiteral("Stamp does not match the network");
    case Verdict::issuerNotVerified: return QStringLiteral("Issuer not Verified");
    }
    return QString();
}

QString pageChangedTitle()
{
    return QStringLiteral("Page changed");
}

// Only a valid verdict lets the stamp be called genuine; a revoked or expired one is said to be on
// record.
QString pageChangedDetail(Verdict verdict)
{
    return QStringLiteral("The QR stamp is %1, but the text on this page is not the text that was signed: its "
                          "fingerprint does not match. Do not rely on this page; the original text is below.")
        .arg(verdict == Verdict::valid ? QStringLiteral("genuine") : QStringLiteral("on record"));
}

} // namespace qelt
