/*
 * Turns the bytes of text and Word files into plain page text, and separately mends lines broken
 * inside a sentence. For Word, the archive reader enforces the size limits and yields the XML, one
 * pattern cuts it into paragraphs, a second finds the runs in each, and entities are decoded last,
 * so a decoded "<" can't be taken for a tag. No XML parser is involved: elements match only under
 * the "w:" prefix. Nothing but the compiled patterns is kept between calls.
 */
#include "core/documents/doc_import.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <zip.h>

#include <memory>

namespace qelt {

namespace {

QString notZip()
{
    return QStringLiteral(
        "This is not a Word document (.docx). Older .doc files are not supported: save it as .docx.");
}

QString notWord()
{
    return QStringLiteral("This is not a Word document (.docx).");
}

// Paragraphs; the empty element comes first so that an empty paragraph with attributes
// is not read as the opening tag of a paragraph that runs on into the next one.
const QRegularExpression &paragraphPattern()
{
    // After "w:p" must come whitespace, "/" or ">", which keeps "<w:pPr>" from opening a
    // paragraph. The lazy group ends at the first closing tag.
    static const QRegularExpression pattern(
        QStringLiteral("<w:p(?:\\s[^>]*)?/>|<w:p(?:\\s[^>]*)?>(.*?)</w:p>"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Text, tabs, breaks and carriage returns of a paragraph; an empty text element gives nothing.
const QRegularExpression &runPattern()
{
    // A tab counts only without attributes, so a tab stop definition such as "<w:tab w:val=.../>"
    // adds no space.
    static const QRegularExpression pattern(
        QStringLiteral("<w:t(?:\\s[^>]*)?/>|<w:t(?:\\s[^>]*)?>(.*?)</w:t>|<w:tab/>|<w:br(?:\\s[^>]*)?/>|<w:cr/>"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &entityPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("&(amp|lt|gt|quot|apos|#\\d+|#x[0-9a-fA-F]+);"));
    return pattern;
}

// Takes the reference without "&" and ";": "#65" and "#x41" both give "A". A number too large for
// 64 bits fails the conversion and is refused like one above 0x10FFFF.
QString characterOf(const QString &reference)
{
    bool ok = false;
    const bool hex = reference.startsWith(QLatin1String("#x"));
    const qulonglong code = reference.mid(hex ? 2 : 1).toULongLong(&ok, hex ? 16 : 10);
    if (!ok || code > 0x10FFFF)
        throw FormatError(QStringLiteral("Invalid character reference &%1;").arg(reference));
    // Surrogate halves are not characters by themselves, so they become U+FFFD instead of failing
    // the whole document.
    if (code >= 0xD800 && code <= 0xDFFF)
        return QString(QChar::ReplacementCharacter);
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

// One pass from left to right whose output is not scanned again: "&amp;lt;" gives "&lt;", not "<".
// Entities the pattern doesn't know stay as written.
QString replaceEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : entityPattern().globalMatch(text)) {
        out.append(QStringView(text).mid(from, m.capturedStart() - from));
        const QString name = m.captured(1);
        if (name == QLatin1String("amp"))
            out.append(u'&');
        else if (name == QLatin1String("lt"))
            out.append(u'<');
        else if (name == QLatin1String("gt"))
            out.append(u'>');
        else if (name == QLatin1String("quot"))
            out.append(u'"');
        else if (name == QLatin1String("apos"))
            out.append(u'\'');
        else
            out.append(characterOf(name));
        from = m.capturedEnd();
    }
    out.append(QStringView(text).mid(from));
    return out;
}

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The bytes of word/document.xml, at most kMaxDocxXmlBytes of them.
QByteArray documentPart(const QByteArray &bytes)
{
    // Shorter than the end record of an empty archive: libzip would take it for a new one.
    constexpr qsizetype kEndRecordBytes = 22;
    if (bytes.size() < kEndRecordBytes)
        throw FormatError(notZip());
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so bytes must
    // outlive the archive, as it does within this function.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw FormatError(notZip());
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and zip_discard releases it.
        zip_source_free(source);
        throw FormatError(notZip());
    }
    if (zip_get_num_entries(archive.get(), 0) > kMaxDocxEntries)
        throw FormatError(notZip());

    const zip_int64_t index = zip_name_locate(archive.get(), "word/document.xml", 0);
    if (index < 0)
        throw FormatError(notWord());
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0
        || ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxDocxXmlBytes)))
        throw FormatError(notWord());

    // Declared after the archive so that it is destroyed first: the entry is closed before its
    // archive is discarded.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!file)
        throw FormatError(notWord());
    // The declared size is not trusted: reading stops one byte past the limit.
    QByteArray out;
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        if (n < 0)
            throw FormatError(notWord());
        if (n == 0)
            break;
        // Checked before appending, so the result never exceeds 33,554,432 bytes; a part of
        // exactly that size still passes.
        if (out.size() + n > kMaxDocxXmlBytes)
            throw FormatError(notWord());
        out.append(chunk, qsizetype(n));
    }
    return out;
}

} // namespace

QString textFromTxt(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error now, not a remainder held for a later
    // call. ConvertInitialBom keeps the mark as a character, which the next step removes once.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pairs go first; otherwise "\r\n" would turn into two line feeds. "a\r\nb\rc" becomes
    // "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString textFromDocx(const QByteArray &bytes)
{
    const QString xml = QString::fromUtf8(documentPart(bytes));
    QString out;
    for (const QRegularExpressionMatch &paragraph : paragraphPattern().globalMatch(xml)) {
        // Empty for a self-closing paragraph, which therefore yields a blank line.
        const QString content = paragraph.captured(1);
        for (const QRegularExpressionMatch &run : runPattern().globalMatch(content)) {
            const QStringView tag = run.capturedView(0);
            if (tag.startsWith(QLatin1String("<w:tab")))
                out.append(u' ');
            else if (tag.startsWith(QLatin1String("<w:br")) || tag.startsWith(QLatin1String("<w:cr")))
                out.append(u'\n');
            else
                out.append(replaceEntities(run.captured(1)));
        }
        // The last paragraph gets its line feed too: "A" and "B" give "A\nB\n".
        out.append(u'\n');
    }
    return out;
}

QString joinWrappedLines(const QString &text)
{
    // One closing quote or bracket may follow the punctuation, so a line ending in "below.)" also
    // counts as finished.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?:;][\"\u201d\u2019)\\]]?$"));
    // Only a to z and the opening quotes mark a continuation; a line starting with a capital, a
    // digit or an accented letter stays separate.
    static const QRegularExpression startsLower(QStringLiteral("^[a-z(\u201c\"]"));
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList out;
    for (const QString &raw : unified.split(u'\n')) {
        const QString line = raw.trimmed();
        // Tested against the line as joined so far, so a sentence can gather several lines: "The
        // fee is", "due now.", "Pay here." gives "The fee is due now." and "Pay here.". A blank
        // line is kept as an empty entry and blocks joining across it.
        if (!line.isEmpty() && !out.isEmpty() && !out.last().isEmpty()
            && !sentenceEnd.match(out.last()).hasMatch() && startsLower.match(line).hasMatch()) {
            QString &previous = out.last();
            // "docu-" and "ment" give "document", while a hyphen after a space is a dash and
            // stays: "paid -" and "in full" give "paid - in full".
            if (previous.endsWith(u'-') && !previous.endsWith(QLatin1String(" -"))) {
                previous.chop(1);
                previous.append(line);
            } else {
                previous.append(u' ').append(line);
            }
            continue;
        }
        out.append(line);
    }
    return out.join(u'\n');
}

} // namespace qelt
