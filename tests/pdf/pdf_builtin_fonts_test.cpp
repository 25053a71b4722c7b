// Pages whose fonts are not embedded: the engine falls back on MuPDF's built-in fonts,
// of which the build keeps the standard PDF fonts and the CJK font (cmake/packaging.cmake).
// Without the CJK font MuPDF loses the character map of such text and reads it wrongly.

#include "core/pdf/pdf_engine.h"

#include <QImage>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

// A one-page PDF, 300 × 200 points: `cjk` (UTF-16 code units, shown through the Unicode
// character map of `ordering`) at y = 120 and "Hello page" in Helvetica at y = 40; no
// font is embedded.
QByteArray pageWithoutEmbeddedFonts(const char *ordering, const char *cmap, const QString &cjk)
{
    QByteArray hex;
    for (QChar c : cjk)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    const QByteArray content = "BT /F1 40 Tf 20 110 Td <" + hex + "> Tj ET\nBT /F2 30 Tf 20 40 Td (Hello page) Tj ET\n";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 5 0 R /F2 7 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /" + QByteArray(cmap) +
            " /DescendantFonts [6 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /MS-Mincho /CIDSystemInfo << /Registry (Adobe) /Ordering (" +
            QByteArray(ordering) + ") /Supplement 2 >> /FontDescriptor 8 0 R /DW 1000 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /FontDescriptor /FontName /MS-Mincho /Flags 6 /FontBBox [0 -141 1000 859] /ItalicAngle 0 "
        "/Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Dark pixels in the rows [top, bottom) of the rendering.
int inkBetween(const QImage &image, int top, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

struct OrderingCase {
    const char *ordering;
    const char *cmap;
};

TEST(PdfBuiltinFonts, TextWithoutEmbeddedFontsIsReadAndDrawn)
{
    // 文字 ("characters") exists in all four character collections.
    const QString cjk = QStringLiteral("\u6587\u5B57");
    for (const OrderingCase c : {OrderingCase{"Japan1", "UniJIS-UCS2-H"}, OrderingCase{"GB1", "UniGB-UCS2-H"},
                                 OrderingCase{"CNS1", "UniCNS-UCS2-H"}, OrderingCase{"Korea1", "UniKS-UCS2-H"}}) {
        SCOPED_TRACE(c.ordering);
        const QByteArray pdf = pageWithoutEmbeddedFonts(c.ordering, c.cmap, cjk);
        const QStringList texts = pdfjob::pageTexts(pdf);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(cjk)) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("Hello page"))) << texts[0].toStdString();

        // At 72 dpi a pixel is a point, counted from the top: the CJK line's glyphs lie
        // between y = 50 and 90, the Helvetica line's between 130 and 160.
        const QImage image = pdfjob::render(pdf, 0, 72);
        ASSERT_EQ(image.height(), 200);
        EXPECT_GT(inkBetween(image, 50, 90), 100);
        EXPECT_GT(inkBetween(image, 130, 160), 100);
    }
}

} // namespace
} // namespace qelt::testing
