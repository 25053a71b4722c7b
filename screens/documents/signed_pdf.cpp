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
        // Only a missing original falls back on the typeset page; an engine failure on
        // one that is there reaches the caller.
        if (original && !original->isEmpty()) {
            if (isPdfBytes(*original))
                out.pdf = co_await stampedOriginalPdf(record, fonts, *original);
            else
                out.pdf = co_await renderOriginalPdfAsync(record, fonts, *original);
            co_return out;
        }
        out.originalMissing = true;
    }
    out.pdf = co_await renderDocPdfAsync(record, fonts);
    co_return out;
}

} // namespace qelt
