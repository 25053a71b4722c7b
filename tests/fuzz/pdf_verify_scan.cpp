// PDFs given to the verify screen: the first pages rendered and searched for a code, the
// lines of the stamp page and the page before it read, the body text taken from them and
// compared with a stamp's text. Every failure must be one of the wallet's errors, never a
// crash, a hang or a leak.
#include "core/errors.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/verify.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    const QByteArray pdf(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const PdfVerifyScan scan = pdfjob::verifyScan(pdf);
        if (!scan.found)
            return 0;
        const StampResult stamp = readStamp(scan.found->text);
        const DocPage page = std::holds_alternative<StampOk>(stamp)
            ? std::get<StampOk>(stamp).page
            : DocPage(QString(), QStringLiteral("other"), 1, 1, QString(), QString(), QStringLiteral("text"));
        const QString body = bodyFromPdf(scan.lines, *scan.found, AttestationInfo(), page);
        (void)checkPageText(page, body);
        // The same lines as if read from a picture, and the page before as all body text.
        const PageBody read = pageBody(scan.lines, *scan.found, AttestationInfo(), page, true);
        (void)checkPageText(page, read.joinedText);
        (void)plainBody(scan.previousLines);
    } catch (const QeltError &) {
    }
    return 0;
}
