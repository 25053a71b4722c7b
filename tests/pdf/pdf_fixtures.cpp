/*
 * Builds small PDFs in memory through MuPDF's C interface and measures pictures of rendered pages.
 * A builder makes a context, has build() lay out the pages, may add encryption or signature
 * objects, and lets save() write the document into bytes that no longer depend on MuPDF; the
 * document is dropped before its context. References are counted by hand: the put and push calls
 * ending in _drop take over the caller's reference, the others leave it to be dropped here. The
 * two picture helpers first convert to 8-bit gray, then look for a QR code or for the edges of the
 * dark pixels.
 */
#include "pdf/pdf_fixtures.h"

#include <ZXing/ReadBarcode.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <stdexcept>

namespace qelt::testing {

namespace {

// The fixtures are built in one go; any MuPDF failure fails the test.
struct Ctx {
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ~Ctx() { fz_drop_context(ctx); }
};

pdf_obj *rectArray(fz_context *ctx, pdf_document *doc, double a, double b, double c, double d)
{
    pdf_obj *array = pdf_new_array(ctx, doc, 4);
    pdf_array_push_real(ctx, array, a);
    pdf_array_push_real(ctx, array, b);
    pdf_array_push_real(ctx, array, c);
    pdf_array_push_real(ctx, array, d);
    return array;
}

QByteArray save(fz_context *ctx, pdf_document *doc, const pdf_write_options &opts)
{
    fz_buffer *buffer = fz_new_buffer(ctx, 4096);
    fz_output *out = fz_new_output_with_buffer(ctx, buffer);
    pdf_write_document(ctx, doc, out, &opts);
    // Closing writes out what is still pending, so it must come before the buffer is read. The
    // data pointer belongs to the buffer; the QByteArray copies the bytes before the buffer is
    // dropped.
    fz_close_output(ctx, out);
    fz_drop_output(ctx, out);
    unsigned char *data = nullptr;
    size_t size = fz_buffer_storage(ctx, buffer, &data);
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fz_drop_buffer(ctx, buffer);
    return bytes;
}

pdf_document *build(fz_context *ctx, const QList<FixturePage> &pages)
{
    pdf_document *doc = pdf_create_document(ctx);
    fz_font *font = fz_new_base14_font(ctx, "Helvetica");
    // All pages share this one font object. Each font dictionary keeps its own reference, so the
    // one held here is dropped only after the last page is built.
    pdf_obj *fontRef = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
    fz_drop_font(ctx, font);
    for (const FixturePage &p : pages) {
        const QRectF m = p.mediaBox;
        // PDF's y axis points up, so QRectF's top() is the lower edge here: QRectF(-100, 50, 500,
        // 700) becomes the corners (-100, 50) and (400, 750).
        fz_rect media = fz_make_rect(float(m.left()), float(m.top()), float(m.right()), float(m.bottom()));
        pdf_obj *resources = pdf_new_dict(ctx, doc, 1);
        pdf_obj *fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
        pdf_dict_puts(ctx, fonts, "F1", fontRef);
        QByteArray content = "BT /F1 14 Tf 18 TL " + QByteArray::number(m.left() + 72) + ' '
            + QByteArray::number(m.top() + 100) + " Td";
        // Each line is drawn and T* then moves 18 points down, the leading set by TL. An empty
        // text still splits into one empty line, which draws nothing and gives a blank page.
        for (const QString &line : p.text.split(QLatin1Char('\n')))
            content += " (" + line.toLatin1() + ") Tj T*";
        content += " ET\n";
        fz_buffer *contents = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()));
        pdf_obj *page = pdf_add_page(ctx, doc, media, p.rotate, resources, contents);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        if (p.reversedMediaBox)
            pdf_dict_put_drop(ctx, page, PDF_NAME(MediaBox),
                              rectArray(ctx, doc, m.right(), m.bottom(), m.left(), m.top()));
        if (p.cropBox) {
            const QRectF c = *p.cropBox;
            pdf_dict_put_drop(ctx, page, PDF_NAME(CropBox), rectArray(ctx, doc, c.left(), c.top(), c.right(), c.bottom()));
        }
        pdf_insert_page(ctx, doc, -1, page);
        pdf_drop_obj(ctx, page);
    }
    pdf_drop_obj(ctx, fontRef);
    return doc;
}

} // namespace

QByteArray fixturePdf(const QList<FixturePage> &pages)
{
    Ctx c;
    pdf_document *doc = build(c.ctx, pages);
    QByteArray bytes = save(c.ctx, doc, pdf_default_write_options);
    pdf_drop_document(c.ctx, doc);
    return bytes;
}

QByteArray encryptedPdf(FixtureLock lock)
{
    Ctx c;
    pdf_document *doc = build(c.ctx, {FixturePage{}});
    pdf_write_options opts = pdf_default_write_options;
    opts.do_encrypt = PDF_ENCRYPT_AES_128;
    opts.permissions = -1;
    qstrcpy(opts.opwd_utf8, "owner-secret");
    // The owner password is set in both cases. Without a user password the file is still encrypted
    // but opens without asking.
    if (lock == FixtureLock::userPassword)
        qstrcpy(opts.upwd_utf8, "user-secret");
    QByteArray bytes = save(c.ctx, doc, opts);
    pdf_drop_document(c.ctx, doc);
    return bytes;
}

QByteArray signedPdf(int signatures, std::optional<int> docMdp)
{
    Ctx c;
    fz_context *ctx = c.ctx;
    pdf_document *doc = build(ctx, {FixturePage{}});
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *acroForm = pdf_dict_put_dict(ctx, root, PDF_NAME(AcroForm), 2);
    pdf_obj *fields = pdf_dict_put_array(ctx, acroForm, PDF_NAME(Fields), 2);
    pdf_dict_put_int(ctx, acroForm, PDF_NAME(SigFlags), 3);
    // One unsigned signature field, which must not count.
    pdf_obj *empty = pdf_add_new_dict(ctx, doc, 3);
    pdf_dict_put(ctx, empty, PDF_NAME(FT), PDF_NAME(Sig));
    pdf_dict_put_text_string(ctx, empty, PDF_NAME(T), "Empty");
    pdf_array_push_drop(ctx, fields, empty);
    pdf_obj *firstValue = nullptr;
    for (int i = 0; i < signatures; ++i) {
        pdf_obj *value = pdf_add_new_dict(ctx, doc, 4);
        pdf_dict_put(ctx, value, PDF_NAME(Type), PDF_NAME(Sig));
        pdf_dict_put(ctx, value, PDF_NAME(Filter), PDF_NAME(Adobe_PPKLite));
        pdf_dict_put(ctx, value, PDF_NAME(SubFilter), PDF_NAME(adbe_pkcs7_detached));
        // Two bytes are too short for a signature: the file has the structure of a signed PDF, but
        // nothing in it can be verified.
        pdf_dict_put_drop(ctx, value, PDF_NAME(Contents), pdf_new_string(ctx, "\x30\x00", 2));
        // A parent field whose kid holds the signature, so that the walk goes down.
        pdf_obj *parent = pdf_add_new_dict(ctx, doc, 3);
        pdf_dict_put(ctx, parent, PDF_NAME(FT), PDF_NAME(Sig));
        pdf_dict_put_text_string(ctx, parent, PDF_NAME(T), ("Signature" + std::to_string(i)).c_str());
        pdf_obj *kids = pdf_dict_put_array(ctx, parent, PDF_NAME(Kids), 1);
        pdf_obj *kid = pdf_add_new_dict(ctx, doc, 2);
        // The kid has the value but no field type of its own; Sig comes from the parent. Looking
        // only at the top fields would find no signature.
        pdf_dict_put(ctx, kid, PDF_NAME(V), value);
        pdf_dict_put(ctx, kid, PDF_NAME(Parent), parent);
        pdf_array_push_drop(ctx, kids, kid);
        pdf_array_push_drop(ctx, fields, parent);
        // The loop drops its own reference at the end of each turn, so the first signature needs a
        // second one to be certified below.
        if (!firstValue)
            firstValue = pdf_keep_obj(ctx, value);
        pdf_drop_obj(ctx, value);
    }
    if (docMdp) {
        // The certification belongs to a signature: its Reference names DocMDP, and Perms in the
        // catalog points at the same dictionary. With no signature made, a dictionary is created
        // just for this and dropped below.
        pdf_obj *value = firstValue ? firstValue : pdf_add_new_dict(ctx, doc, 2);
        pdf_obj *reference = pdf_new_dict(ctx, doc, 3);
        pdf_dict_put(ctx, reference, PDF_NAME(Type), PDF_NAME(SigRef));
        pdf_dict_put(ctx, reference, PDF_NAME(TransformMethod), PDF_NAME(DocMDP));
        if (*docMdp > 0) {
            pdf_obj *params = pdf_dict_put_dict(ctx, reference, PDF_NAME(TransformParams), 2);
            pdf_dict_put_int(ctx, params, PDF_NAME(P), *docMdp);
        }
        pdf_obj *references = pdf_dict_put_array(ctx, value, PDF_NAME(Reference), 1);
        pdf_array_push_drop(ctx, references, reference);
        pdf_obj *perms = pdf_dict_put_dict(ctx, root, PDF_NAME(Perms), 1);
        pdf_dict_put(ctx, perms, PDF_NAME(DocMDP), value);
        if (!firstValue)
            pdf_drop_obj(ctx, value);
    }
    pdf_drop_obj(ctx, firstValue);
    QByteArray bytes = save(ctx, doc, pdf_default_write_options);
    pdf_drop_document(ctx, doc);
    return bytes;
}

QString decodeQr(const QImage &picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // ZXing reads the pixels in place, so gray must live until the decoding is done. Qt pads rows
    // to multiples of four bytes, so an 850 pixel row takes 852; without the row length the
    // picture would come out slanted.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

QRect darkBox(const QImage &picture, int threshold)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // The edges start outside the picture on the wrong side, so the first dark pixel sets all
    // four. right stays -1 when none is found.
    int left = gray.width(), top = gray.height(), right = -1, bottom = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] >= threshold)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace qelt::testing
