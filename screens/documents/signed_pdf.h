#pragma once

// The PDF of a signed page for printing or sharing.

#include "core/documents/attest.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

struct SignedPdf {
    QByteArray pdf;
    // The record has an original size, but its kept original is not there (no sealed
    // file, or one that no longer opens): the PDF is the typeset page.
    bool originalMissing = false;
};

// The stamp laid on the kept original (a one-page PDF), or on a picture of it, when the
// record has original sizes and `original` holds usable bytes; else the page typeset in
// the document fonts on the record's paper. A composition that fails on an original that
// is there fails the call. Runs the composition on the PDF engine's worker; call it from
// the window's thread (the fonts load there).
QCoro::Task<SignedPdf> signedPagePdf(SignedPage record, std::optional<QByteArray> original);

} // namespace qelt
