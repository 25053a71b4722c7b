#pragma once

// One file checked from end to end without asking the user anything: the stamp found and
// read, the network asked about the page's hash, and for a PDF the printed words compared
// with the signed ones. The command-line verifier uses it; the verify screen runs the
// same steps one by one, with its second chance for photos in between.

#include "core/client.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/verify.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace qelt {

// The notes shown beside a result.
QString photoNote();
QString noPdfTextNote();
QString unreadableTextNote(const QString &error);
// The problem of bytes that are neither a picture nor a PDF.
StampProblem notAnImageProblem();

// The text printed on the stamp's page, the stamp's captions left out; the page before it
// when the stamp page has no other text (a stamp printed on a page of its own).
QString printedTextOf(const PdfVerifyScan &scan, const AttestationInfo &info, const DocPage &page);

struct DocumentVerification {
    std::optional<StampProblem> problem;
    std::optional<DocPage> page;
    std::optional<AttestationInfo> info;
    std::optional<TextCheck> check;
    QString note;

    // The verdict once page and info are known.
    std::optional<Verdict> verdict() const;
    // A text check exists and does not match.
    bool pageChanged() const { return check && !check->matches; }
    // Valid and, when the text was checked, matching.
    bool isValid() const { return verdict() == Verdict::valid && !pageChanged(); }
};

// Network and engine failures reach the caller.
QCoro::Task<DocumentVerification> verifyDocument(std::shared_ptr<CosmosClient> client, QByteArray bytes, bool isPdf);

} // namespace qelt
