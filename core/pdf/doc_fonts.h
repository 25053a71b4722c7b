#pragma once

// The two fonts every PDF of the wallet is written in (Roboto regular and bold,
// embedded in the program), and the characters that both of them can draw.

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qelt {

class DocFonts {
public:
    // A font of the family at `points` (at 72 dpi one point is one device unit),
    // without fallback to other fonts.
    QFont regular(double points) const;
    QFont bold(double points) const;

    // True for LF and for any code point in the character maps of both fonts.
    bool canDraw(char32_t codePoint) const;

    // Builds the fonts from the bytes of two TrueType files.
    static DocFonts fromData(const QByteArray &regularTtf, const QByteArray &boldTtf);

private:
    QString m_regularFamily;
    QString m_boldFamily;
    std::shared_ptr<const std::vector<bool>> m_drawable;
};

// The distinct characters of the text, by code point in order of first appearance,
// that the fonts cannot draw, each as a one-character text.
QStringList missingGlyphs(const QString &text, const DocFonts &fonts);

// The wallet's fonts, loaded and parsed once per process; later calls get the same.
const DocFonts &loadDocFonts();

// Code points that a TrueType font's character map holds (formats 4 and 12 of its
// Unicode subtables), as a table indexed by code point up to U+10FFFF.
std::vector<bool> fontCharacterMap(const QByteArray &ttf);

} // namespace qelt
