/*
 * Loads a regular and a bold font for documents and works out which characters both can draw.
 * fontCharacterMap parses the raw font bytes into a table of one bit per code point, and fromData
 * intersects the two tables before registering the fonts with Qt. canDraw looks a character up in
 * the result, and missingGlyphs uses it to list what a text contains beyond that. loadDocFonts
 * builds the shared instance from the embedded resources on first use.
 */
#include "core/pdf/doc_fonts.h"

#include "core/errors.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace qelt {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

quint32 be(const QByteArray &data, qsizetype at, int bytes)
{
    // Each multi-byte read of the font passes through this check, so a wrong offset or count
    // inside the file ends as a FormatError instead of a read past the buffer.
    if (at < 0 || at + bytes > data.size())
        throw FormatError(QStringLiteral("The font file is damaged"));
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

void markRange(std::vector<bool> &map, quint32 first, quint32 last)
{
    // Clamping keeps the index inside the map. It also lets the loop end: with last at 0xFFFFFFFF,
    // c would wrap to 0 and never exceed it.
    last = std::min<quint32>(last, kLastCodePoint);
    for (quint32 c = first; c <= last; ++c)
        map[c] = true;
}

// Format 4: segments of 16-bit code points; a code maps to a glyph unless that is 0.
void readFormat4(const QByteArray &d, qsizetype at, std::vector<bool> &map)
{
    const int segments = int(be(d, at + 6, 2) / 2);
    const qsizetype ends = at + 14;
    // The extra 2 skips a padding field between the end codes and the start codes.
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype offsets = deltas + 2 * segments;
    for (int i = 0; i < segments; ++i) {
        const quint32 end = be(d, ends + 2 * i, 2);
        const quint32 start = be(d, starts + 2 * i, 2);
        const quint32 delta = be(d, deltas + 2 * i, 2);
        const quint32 offset = be(d, offsets + 2 * i, 2);
        // 0xFFFF is left out because the format closes its table with a segment for that code,
        // which stands for no character.
        for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
            quint32 glyph;
            if (offset == 0) {
                // The delta works modulo 65536, so it can act as a negative number: code 0x41 with
                // delta 0xFFE4 gives 0x10025, cut to glyph 0x25.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // The offset counts from the position of this segment's own offset entry, not from
                // the start of the table. For start 0x41 and code 0x43 another 4 bytes are added.
                glyph = be(d, offsets + 2 * i + offset + 2 * (c - start), 2);
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0)
                map[c] = true;
        }
    }
}

// Format 12: groups of 32-bit code points mapped to consecutive glyphs.
void readFormat12(const QByteArray &d, qsizetype at, std::vector<bool> &map)
{
    const quint32 groups = be(d, at + 12, 4);
    for (quint32 i = 0; i < groups; ++i) {
        const qsizetype group = at + 16 + qsizetype(i) * 12;
        const quint32 first = be(d, group, 4);
        const quint32 last = be(d, group + 4, 4);
        const quint32 glyph = be(d, group + 8, 4);
        // Has to come before first + 1 below: a first of 0xFFFFFFFF would wrap to 0 and mark the
        // whole map.
        if (first > last || first > kLastCodePoint)
            continue;
        // A group that starts at glyph 0 maps its first code to "missing".
        markRange(map, glyph == 0 ? first + 1 : first, last);
    }
}

QString registerFont(const QByteArray &ttf)
{
    const int id = QFontDatabase::addApplicationFontFromData(ttf);
    // Qt returns a negative id for data it can't load. The family name is taken from the font
    // itself, since makeFont selects by that name.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw StateError(QStringLiteral("The document fonts could not be loaded"));
    return families.first();
}

QFont makeFont(const QString &family, double points, QFont::Weight weight)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setWeight(weight);
    // Without NoFontMerging Qt would fill in missing characters from other fonts, and the drawn
    // text would no longer agree with canDraw.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QByteArray readAsset(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("The document fonts could not be loaded"));
    return file.readAll();
}

} // namespace

std::vector<bool> fontCharacterMap(const QByteArray &d)
{
    std::vector<bool> map(kLastCodePoint + 1, false);
    const int tables = int(be(d, 4, 2));
    qsizetype cmap = -1;
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        // The directory starts at byte 12 with 16 bytes per table. Past the end of the data mid()
        // returns fewer bytes, which match nothing.
        if (d.mid(record, 4) == "cmap")
            cmap = be(d, record + 8, 4);
    }
    if (cmap < 0)
        throw FormatError(QStringLiteral("The font file has no character map"));
    // Unicode subtables: platform 0 (any), and platform 3 encodings 1 (BMP) and 10 (full).
    const int subtables = int(be(d, cmap + 2, 2));
    for (int i = 0; i < subtables; ++i) {
        const qsizetype record = cmap + 4 + qsizetype(i) * 8;
        const quint32 platform = be(d, record, 2);
        const quint32 encoding = be(d, record + 2, 2);
        if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))))
            continue;
        // Subtable offsets count from the start of the cmap table. Accepted subtables add to the
        // same map, so a character counts once any of them has a glyph for it.
        const qsizetype at = cmap + be(d, record + 4, 4);
        switch (be(d, at, 2)) {
        case 4: readFormat4(d, at, map); break;
        case 12: readFormat12(d, at, map); break;
        default: break;
        }
    }
    return map;
}

DocFonts DocFonts::fromData(const QByteArray &regularTtf, const QByteArray &boldTtf)
{
    std::vector<bool> both = fontCharacterMap(regularTtf);
    const std::vector<bool> bold = fontCharacterMap(boldTtf);
    // A character must exist in both weights: one found only in the regular font becomes
    // undrawable. The maps have equal length, so one index serves both.
    for (size_t c = 0; c < both.size(); ++c)
        both[c] = both[c] && bold[c];
    DocFonts fonts;
    // Registration follows the parsing, so a font with unreadable tables throws before Qt is given
    // either one.
    fonts.m_regularFamily = registerFont(regularTtf);
    fonts.m_boldFamily = registerFont(boldTtf);
    fonts.m_drawable = std::make_shared<const std::vector<bool>>(std::move(both));
    return fonts;
}

QFont DocFonts::regular(double points) const
{
    return makeFont(m_regularFamily, points, QFont::Normal);
}

QFont DocFonts::bold(double points) const
{
    return makeFont(m_boldFamily, points, QFont::Bold);
}

bool DocFonts::canDraw(char32_t codePoint) const
{
    // Accepted without a lookup, so missingGlyphs doesn't report the line breaks of a text.
    if (codePoint == U'\n')
        return true;
    // Without a map the answer is false, and the range test guards the index.
    return m_drawable && codePoint <= kLastCodePoint && (*m_drawable)[codePoint];
}

QStringList missingGlyphs(const QString &text, const DocFonts &fonts)
{
    QStringList missing;
    // UTF-32 makes a surrogate pair one character. Each missing character is listed once, in order
    // of first appearance.
    for (char32_t c : text.toUcs4()) {
        if (fonts.canDraw(c))
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        if (!missing.contains(one))
            missing.append(one);
    }
    return missing;
}

const DocFonts &loadDocFonts()
{
    // Loading needs a running QGuiApplication, as QFontDatabase does. If it throws, the static
    // stays unset and a later call loads again.
    static const DocFonts fonts = DocFonts::fromData(readAsset(QStringLiteral(":/qelt/docfonts/Roboto-Regular.ttf")),
                                                     readAsset(QStringLiteral(":/qelt/docfonts/Roboto-Bold.ttf")));
    return fonts;
}

} // namespace qelt
