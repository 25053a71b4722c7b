#include "core/verify/ocr.h"

#include "core/documents/attest.h"
#include "core/errors.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

namespace qelt {

namespace {

bool hasLetterOrDigit(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

} // namespace

QList<OcrLine> readPictureLines(const QImage &picture)
{
    QList<OcrLine> lines;
    if (picture.isNull())
        return lines;
    const QImage grey =
        picture.format() == QImage::Format_Grayscale8 ? picture : picture.convertToFormat(QImage::Format_Grayscale8);
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng") != 0)
        throw StateError(QStringLiteral("Text recognition could not start (its English language data is missing)"));
    api.SetVariable("debug_file", "/dev/null");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (api.Recognize(nullptr) != 0)
        throw StateError(QStringLiteral("The picture's text could not be read"));
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return lines;
    const auto level = tesseract::RIL_TEXTLINE;
    do {
        if (it->Empty(level))
            continue;
        const std::unique_ptr<char[]> raw(it->GetUTF8Text(level));
        const QString text = raw ? QString::fromUtf8(raw.get()).trimmed() : QString();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text.isEmpty() || !hasLetterOrDigit(text) || !it->BoundingBox(level, &left, &top, &right, &bottom))
            continue;
        lines.append(OcrLine{text.simplified(), double(top), double(bottom), double(left), double(right)});
    } while (it->Next(level));
    return lines;
}

QString ocrComparable(const QString &text)
{
    QString out = normalizeDocText(text).normalized(QString::NormalizationForm_KC);
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x2018: case 0x2019: case 0x201A: case 0x2032: c = u'\''; break;
        case 0x201C: case 0x201D: case 0x201E: case 0x2033: c = u'"'; break;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: c = u'-'; break;
        default: break;
        }
    }
    return out;
}

} // namespace qelt
