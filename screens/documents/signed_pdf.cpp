/*
 * Chooses between stamping the kept original and typesetting the record, and turns to the typeset
 * page whenever the first way yields no bytes.
 */
#include "screens/documents/signed_pdf.h"

#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"

namespace qelt {

QCoro::Task<SignedPdf> signedPagePdf(SignedPage record, std::optional<QByteArray> original)
{
    const DocFonts fonts = loadDocFonts();
    SignedPdf out;
    if (record.hasOriginal()) {
        // A damaged original counts as missing: the typeset page carries the same signed text.
        if (original && !original->isEmpty()) {
            try {
                if (isPdfBytes(*original))
                    out.pdf = co_await stampedOriginalPdf(record, fonts, *original);
                else
                    out.pdf = co_await renderOriginalPdfAsync(record, fonts, *original);
            } catch (...) {
                // Clearing makes a throw look like an empty result, so one check handles both. A
                // failure of the typeset rendering still reaches the caller.
                out.pdf.clear();
            }
        }
        if (!out.pdf.isEmpty())
            co_return out;
        out.originalMissing = true;
    }
    out.pdf = co_await renderDocPdfAsync(record, fonts);
    co_return out;
}

} // namespace qelt
