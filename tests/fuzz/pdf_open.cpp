// Arbitrary bytes opened as a PDF: the page count, the first page's box, every page's
// text and the first page's lines with their boxes, the signatures, and a stamp laid
// onto the first page and appended after it. Every failure must be one of the
// wallet's errors, never a crash, a hang or a leak; a stamped file begins with the
// bytes it was given.
#include "core/errors.h"
#include "core/pdf/pdf_engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A one-page stamp: a filled square (the engine rebuilds the missing cross-reference table).
const QByteArray kStamp(
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources<<>>/Contents 4 0 R>>endobj\n"
    "4 0 obj<</Length 15>>stream\n0 0 50 50 re f\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");

void expectPrefix(const QByteArray &out, const QByteArray &original)
{
    if (!out.startsWith(original))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray pdf(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (qelt::pdfjob::pageCount(pdf) > 0) {
            qelt::pdfjob::box(pdf, 0);
            qelt::pdfjob::pageLines(pdf, 0, 2.0);
            try {
                expectPrefix(qelt::pdfjob::overlay(pdf, kStamp, 36, 36), pdf);
            } catch (const qelt::QeltError &) {
            }
            try {
                expectPrefix(qelt::pdfjob::append(pdf, kStamp), pdf);
            } catch (const qelt::QeltError &) {
            }
        }
        qelt::pdfjob::pageTexts(pdf);
        qelt::pdfjob::signatures(pdf);
    } catch (const qelt::QeltError &) {
    }
    return 0;
}
