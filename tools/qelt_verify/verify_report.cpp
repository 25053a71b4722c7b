/*
 * Turns the outcome of checking one file into plain text or JSON without changing it. Both forms
 * take their title and detail from the same methods, and these switch to the stored error when no
 * verification result exists, so a file that could not be checked still gives complete output. The
 * JSON form adds the verdict, the facts about the page and the word differences, each as far as
 * the result holds them.
 */
#include "verify_report.h"

#include "core/documents/attest.h"

namespace qelt {

namespace {

// A missing time becomes JSON null, not an empty string, so a reader can tell "no expiry" from a
// text.
Json optionalTime(const std::optional<QDateTime> &time)
{
    return time ? Json(toStd(utcText(*time))) : Json(nullptr);
}

Json wordsJson(const QStringList &words)
{
    // Starts as an explicit array, so an empty list is written as [] and not as null.
    Json list = Json::array();
    for (const QString &word : words)
        list.push_back(toStd(word));
    return list;
}

} // namespace

QString FileReport::verdict() const
{
    if (!result)
        return QStringLiteral("error");
    // An empty outcome also counts as "error", so the verdict is never an empty string.
    const QString outcome = result->outcome();
    return outcome.isEmpty() ? QStringLiteral("error") : outcome;
}

QString FileReport::title() const
{
    return result ? result->title() : QStringLiteral("Could not check the page");
}

QString FileReport::detail() const
{
    return result ? result->detail() : error;
}

QString FileReport::line() const
{
    // One arg() call fills the three places in a single pass, so a file name that itself contains
    // "%2" is printed as it is.
    QString text = QStringLiteral("%1: %2. %3").arg(file, title(), detail());
    // The check is read here without a test of its own, so this relies on pageChanged() being true
    // only when a check was made.
    if (result && result->pageChanged())
        for (const DiffHunk &hunk : result->check->diff.hunks)
            text += u' ' + hunk.describe() + u'.';
    if (result)
        for (const QString &difference : result->ocrDifferences)
            text += u' ' + difference + u'.';
    return text;
}

Json FileReport::toJson() const
{
    Json out;
    out["file"] = toStd(file);
    out["verdict"] = toStd(verdict());
    out["valid"] = isValid();
    out["compared"] = result && result->check.has_value();
    out["text_source"] = toStd(textSourceName(result ? result->textSource : TextSource::none));
    out["title"] = toStd(title());
    out["detail"] = toStd(detail());
    // The "facts" key is left out when the page or its network record is absent, unlike "text",
    // which is then null.
    if (result && result->page && result->info) {
        const DocPage &page = *result->page;
        const AttestationInfo &info = *result->info;
        Json facts;
        facts["hash"] = toStd(page.hash());
        facts["found"] = info.found;
        // Without a record on the network the issuer is only the one the page itself names, so it
        // has to be read together with "found".
        facts["issuer"] = toStd(info.found ? info.issuer : page.issuer());
        facts["issuer_name"] = toStd(info.issuerName);
        facts["issuer_verified"] = info.issuerVerified;
        facts["doc_type"] = toStd(page.docType());
        facts["document"] = toStd(QStringLiteral("%1, page %2 of %3")
                                      .arg(docTypeLabel(page.docType()))
                                      .arg(page.page())
                                      .arg(page.pages()));
        facts["page"] = page.page();
        facts["pages"] = page.pages();
        facts["name"] = toStd(page.name());
        facts["subject"] = toStd(info.subject);
        facts["height"] = info.height;
        facts["time"] = optionalTime(info.time);
        facts["expires_at"] = optionalTime(info.expiresAt);
        facts["revoked"] = info.revoked;
        facts["revoke_reason"] = toStd(info.revokeReason);
        facts["signed_text"] = toStd(page.text());
        out["facts"] = facts;
    }
    if (result && result->check) {
        const TextCheck &check = *result->check;
        Json text;
        text["matches"] = check.matches;
        text["printed_hash"] = toStd(check.printedHash);
        Json differences = Json::array();
        for (const DiffHunk &hunk : check.diff.hunks) {
            const char *kind = hunk.kind == HunkKind::changed ? "changed"
                : hunk.kind == HunkKind::missing              ? "missing"
                                                              : "extra";
            // The two word lists stay separate, so a reader can rebuild the difference without
            // parsing the description.
            differences.push_back({{"kind", kind},
                                   {"printed", wordsJson(hunk.printed)},
                                   {"signed", wordsJson(hunk.signed_)},
                                   {"description", toStd(hunk.describe())}});
        }
        text["differences"] = differences;
        out["text"] = text;
    } else {
        out["text"] = nullptr;
    }
    out["ocr_differences"] = wordsJson(result ? result->ocrDifferences : QStringList());
    out["note"] = result && !result->note.isEmpty() ? Json(toStd(result->note)) : Json(nullptr);
    return out;
}

} // namespace qelt
