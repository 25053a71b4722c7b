/*
 * Reads the text lines of a picture with Tesseract, whose functions are resolved at run time into
 * one table shared by later calls. readPicture walks the recognised words, joins them into pieces
 * of lines, takes the page's tilt from the slopes of the base lines and turns the pieces' boxes
 * back by it. PictureText::turnedBack applies the same turn to a code's box, so that it can be
 * compared with the lines, and therefore needs the tilt readPicture has set. ocrComparable works
 * on text alone, evening out characters that look alike in print.
 */
#include "core/verify/ocr.h"

#include "core/documents/attest.h"
#include "core/errors.h"

// Tesseract's C interface, for its types: the library itself is loaded on first use.
#include <tesseract/capi.h>

#include <QLibrary>
#include <QLineF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace qelt {

namespace {

bool hasLetterOrDigit(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// The functions of Tesseract's C interface that reading a picture needs, resolved from the
// library the first time a picture is read. The program does not link it: Tesseract brings
// some forty libraries of its own (network, compression, Kerberos ...) that every start
// would load for a feature used now and then.
struct Tesseract {
    // decltype takes the signatures from the header without referring to the functions themselves,
    // so calls are type-checked and nothing has to be linked.
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit3) init = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessResultIteratorGetPageIteratorConst) pageIterator = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) text = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessPageIteratorIsAtBeginningOf) isAtBeginningOf = nullptr;
    decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
    decltype(&TessPageIteratorBaseline) baseline = nullptr;
    // True when every pointer above was resolved; check it before calling through any of them.
    bool loaded = false;
};

// The static is filled once, even with several threads calling. A failed load is kept too: later
// calls get the same unloaded table and do not try again.
const Tesseract &tesseract()
{
    static const Tesseract api = [] {
        Tesseract t;
        // Asks for major version 5 first (libtesseract.so.5 on Linux), then for the plain name,
        // for systems that install it without a version.
        QLibrary library(QStringLiteral("tesseract"), 5);
        if (!library.load()) {
            library.setFileName(QStringLiteral("tesseract"));
            if (!library.load())
                return t;
        }
        bool all = true;
        // Takes the field by reference and casts to that field's own type. One missing name leaves
        // `all` false, whatever resolves after it.
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            all = all && function;
        };
        resolve(t.create, "TessBaseAPICreate");
        resolve(t.destroy, "TessBaseAPIDelete");
        resolve(t.init, "TessBaseAPIInit3");
        resolve(t.setVariable, "TessBaseAPISetVariable");
        resolve(t.setPageSegMode, "TessBaseAPISetPageSegMode");
        resolve(t.setImage, "TessBaseAPISetImage");
        resolve(t.recognize, "TessBaseAPIRecognize");
        resolve(t.iterator, "TessBaseAPIGetIterator");
        resolve(t.deleteIterator, "TessResultIteratorDelete");
        resolve(t.pageIterator, "TessResultIteratorGetPageIteratorConst");
        resolve(t.next, "TessResultIteratorNext");
        resolve(t.text, "TessResultIteratorGetUTF8Text");
        resolve(t.deleteText, "TessDeleteText");
        resolve(t.isAtBeginningOf, "TessPageIteratorIsAtBeginningOf");
        resolve(t.boundingBox, "TessPageIteratorBoundingBox");
        resolve(t.baseline, "TessPageIteratorBaseline");
        // Loaded for the rest of the process (QLibrary unloads only when asked to).
        t.loaded = all;
        return t;
    }();
    return api;
}

} // namespace

// Turns the four corners and returns the upright box around them, which grows with the tilt: a box
// from 0 to 100 both ways, at 0.1 radians, becomes about 0 to 109.5 across and -10 to 99.5 down.
FoundQr PictureText::turnedBack(FoundQr code) const
{
    const double c = std::cos(tilt), sn = std::sin(tilt);
    // Must stay the same turn as in readPicture. A point (cos, sin) along a tilted line lands on
    // (1, 0), which is level.
    const auto turn = [&](double x, double y) { return QPointF(x * c + y * sn, -x * sn + y * c); };
    const QPointF corners[] = {turn(code.left, code.top), turn(code.right, code.top), turn(code.left, code.bottom),
                               turn(code.right, code.bottom)};
    // Starts from a real corner; starting from zero would stretch the box to the picture's origin.
    code.left = code.right = corners[0].x();
    code.top = code.bottom = corners[0].y();
    for (const QPointF &p : corners) {
        code.left = std::min(code.left, p.x());
        code.right = std::max(code.right, p.x());
        code.top = std::min(code.top, p.y());
        code.bottom = std::max(code.bottom, p.y());
    }
    return code;
}

PictureText readPicture(const QImage &picture)
{
    PictureText result;
    if (picture.isNull())
        return result;
    const QImage grey =
        picture.format() == QImage::Format_Grayscale8 ? picture : picture.convertToFormat(QImage::Format_Grayscale8);
    const Tesseract &tess = tesseract();
    if (!tess.loaded)
        throw StateError(QStringLiteral("Text recognition could not start (its library, Tesseract 5, is missing)"));
    // The handle is released on every way out, the throws below included.
    const std::unique_ptr<TessBaseAPI, decltype(tess.destroy)> api(tess.create(), tess.destroy);
    if (!api || tess.init(api.get(), nullptr, "eng") != 0)
        throw StateError(QStringLiteral("Text recognition could not start (its English language data is missing)"));
    tess.setVariable(api.get(), "debug_file", "/dev/null");
    // Finds blocks and columns by itself but does not detect the page's orientation.
    tess.setPageSegMode(api.get(), tesseract::PSM_AUTO);
    // One byte per pixel. The row length is passed separately because QImage pads rows: 101 pixels
    // usually take 104 bytes.
    tess.setImage(api.get(), grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (tess.recognize(api.get(), nullptr) != 0)
        throw StateError(QStringLiteral("The picture's text could not be read"));
    // Declared after `api`, so it is deleted first, while the recogniser it reads from still
    // exists.
    const std::unique_ptr<TessResultIterator, decltype(tess.deleteIterator)> it(tess.iterator(api.get()),
                                                                                tess.deleteIterator);
    if (!it)
        return result;
    // A view of the same iterator: it moves along with `it` and must not be deleted on its own.
    const TessPageIterator *page = tess.pageIterator(it.get());
    // A word's text, or none where the iterator is at no word (an empty block).
    const auto wordText = [&]() -> std::optional<QString> {
        char *raw = tess.text(it.get(), tesseract::RIL_WORD);
        if (!raw)
            return std::nullopt;
        const QString text = QString::fromUtf8(raw);
        tess.deleteText(raw);
        return text;
    };

    // Lines as Tesseract reads them can run across the page's columns and the stamp beside
    // them; they are cut where the gap between two words is wider than twice the line's
    // height, and each piece is a line of its own.
    struct Read {
        QString text;
        QRect box;
        std::optional<QLineF> baseline; // of the whole line
    };
    std::vector<Read> reads;
    std::vector<double> slopes;
    std::optional<Read> piece;
    std::optional<QLineF> lineBase;
    int lineHeight = 0;
    // Ends the open piece, if there is one. The reset is needed even after the move, since a
    // moved-from optional still counts as holding a value.
    const auto close = [&] {
        if (piece && hasLetterOrDigit(piece->text))
            reads.push_back(std::move(*piece));
        piece.reset();
    };
    // The iterator already stands on the first word, so the step comes last; `continue` also goes
    // through that step.
    do {
        const std::optional<QString> text = wordText();
        if (!text)
            continue;
        if (tess.isAtBeginningOf(page, tesseract::RIL_TEXTLINE)) {
            close();
            lineBase.reset();
            int left = 0, top = 0, right = 0, bottom = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            lineHeight =
                tess.boundingBox(page, tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom) ? bottom - top : 0;
            // A base line no longer than two thirds of the line's height (20 pixels for a height
            // of 30) gives too rough a slope. x2 > x1 also keeps the later division by its dx
            // valid.
            if (tess.baseline(page, tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) && x2 - x1 > 2 * lineHeight / 3
                && x2 > x1) {
                lineBase = QLineF(x1, y1, x2, y2);
                slopes.push_back(std::atan2(double(y2 - y1), double(x2 - x1)));
            }
        }
        const QString word = text->simplified();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (word.isEmpty() || !tess.boundingBox(page, tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        // Tesseract's right and bottom lie just past the word, QRect's corners are inside it,
        // hence the -1.
        const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
        const int height = std::max({lineHeight, box.height(), 1});
        // With a height of 20 and a piece ending at pixel 299, a word starting at 339 still joins
        // it and one at 340 opens a new piece.
        if (piece && left - piece->box.right() > 2 * height)
            close();
        if (!piece) {
            piece = Read{word, box, lineBase};
        } else {
            piece->text += u' ' + word;
            piece->box = piece->box.united(box);
        }
    } while (tess.next(it.get(), tesseract::RIL_WORD));
    // No further line start follows to close the last piece.
    close();

    if (!slopes.empty()) {
        // The median keeps one misread line from tilting the page: 0.01, 0.02 and 0.5 give 0.02.
        // Without slopes the tilt stays 0.
        std::nth_element(slopes.begin(), slopes.begin() + std::ptrdiff_t(slopes.size() / 2), slopes.end());
        result.tilt = slopes[slopes.size() / 2];
    }
    const double c = std::cos(result.tilt), sn = std::sin(result.tilt);
    const auto turn = [&](QPointF p) { return QPointF(p.x() * c + p.y() * sn, -p.x() * sn + p.y() * c); };
    // A tilted line's box is about height × cos + width × sin high. For a box 1000 wide and 50
    // high at 0.03 radians, about 20 remains; the floor of 0.3 × 50 = 15 guards against a
    // difference near or below zero.
    for (const Read &read : reads) {
        // The line's own height, without what its tilt adds to its box.
        const double height = std::max(0.3 * read.box.height(),
                                       (read.box.height() - read.box.width() * std::fabs(sn)) / std::max(c, 0.5));
        OcrLine line{read.text, 0, 0, 0, 0};
        if (read.baseline) {
            // The line's base line across this piece of it.
            const QLineF &base = *read.baseline;
            const auto yAt = [&](double x) { return base.y1() + (x - base.x1()) * base.dy() / base.dx(); };
            const QPointF a = turn(QPointF(read.box.left(), yAt(read.box.left())));
            const QPointF b = turn(QPointF(read.box.right() + 1, yAt(read.box.right() + 1)));
            const double y = (a.y() + b.y()) / 2;
            // Three quarters of the height go above the base line and one quarter below it: height
            // 20 at y = 100 gives 85 to 105.
            line.top = y - 0.75 * height;
            line.bottom = y + 0.25 * height;
            line.left = std::min(a.x(), b.x());
            line.right = std::max(a.x(), b.x());
        } else {
            // Without a base line the box's centre is turned and the line laid evenly around it.
            const QPointF centre = turn(QRectF(read.box).center());
            const double width = read.box.width() / std::max(c, 0.5);
            line.top = centre.y() - height / 2;
            line.bottom = centre.y() + height / 2;
            line.left = centre.x() - width / 2;
            line.right = centre.x() + width / 2;
        }
        result.lines.append(line);
    }
    return result;
}

QString ocrComparable(const QString &text)
{
    // Compatibility normalisation splits ligatures, such as "ﬁ" into "fi", but leaves curly quotes
    // and most dashes, which the loop replaces one for one.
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
