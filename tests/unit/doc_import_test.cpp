/*
 * Tests text import from plain text and Word files, and the rejoining of wrapped lines. The Word
 * tests use real archives: docx() puts a body fragment into a document part, zipOf() writes the
 * parts to a temporary file through libzip and reads the bytes back, and failure() hands them to
 * textFromDocx. Since failure() turns a FormatError into text starting with "error: ", one string
 * comparison covers both success and refusal.
 */
#include "core/documents/doc_import.h"
#include "core/errors.h"

#include "support/table_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <utility>
#include <vector>

using namespace qelt;
using namespace qelt::testing;

namespace {

// A ZIP archive of the given entries, written by libzip.
QByteArray zipOf(const std::vector<std::pair<const char *, QByteArray>> &entries)
{
    // The directory and its file are deleted when this object goes out of scope, so the archive
    // has to be returned as bytes, not as a path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.zip"));
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto &[name, data] : entries) {
        // The final 0 leaves the buffer owned by the caller. libzip reads it only in zip_close, so
        // the entries must stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        EXPECT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray docx(const QByteArray &body)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                           "<w:body>" + body + "</w:body></w:document>";
    return zipOf({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}});
}

std::string failure(const QByteArray &bytes)
{
    try {
        return s(textFromDocx(bytes));
    } catch (const FormatError &e) {
        return "error: " + s(e.message());
    }
}

TEST(DocImport, PlainText)
{
    // The leading mark is dropped, and both CRLF and a lone CR become LF.
    EXPECT_EQ(s(textFromTxt("\xEF\xBB\xBFline one\r\nline two\rthree\n")), "line one\nline two\nthree\n");
    // Only one mark goes; malformed UTF-8 becomes U+FFFD.
    EXPECT_EQ(s(textFromTxt("\xEF\xBB\xBF\xEF\xBB\xBF" "caf\xE9")), "\xEF\xBB\xBF" "caf\xEF\xBF\xBD");
}

TEST(DocImport, WordParagraphsRunsAndEntities)
{
    struct Case {
        const char *what;
        QByteArray body;
        const char *expected;
    };
    // Each w:p ends in one line feed, even when empty: four paragraphs, two of them empty, give
    // "one\n\n\ntwo\n". Inside a run, w:tab becomes a space and w:br or w:cr a line feed.
    const Case cases[] = {
        {"a word split over two runs",
         R"(<w:p w:rsidR="00A1"><w:pPr><w:jc w:val="left"/></w:pPr><w:r><w:t>Hel</w:t></w:r><w:r><w:t xml:space="preserve">lo</w:t></w:r></w:p>)",
         "Hello\n"},
        {"tab between runs, break inside the paragraph",
         "<w:p><w:r><w:t>Name:</w:t><w:tab/><w:t>Ann</w:t><w:br/><w:t>Lee</w:t><w:cr/><w:t>x</w:t></w:r></w:p>",
         "Name: Ann\nLee\nx\n"},
        {"page break with attributes", R"(<w:p><w:r><w:t>a</w:t><w:br w:type="page"/><w:t>b</w:t></w:r></w:p>)",
         "a\nb\n"},
        {"entities", "<w:p><w:r><w:t>A &amp; B &lt;C&gt; &quot;q&quot; &apos;s&apos; &#169; &#xA9; &#xa9;</w:t></w:r></w:p>",
         "A & B <C> \"q\" 's' \u00a9 \u00a9 \u00a9\n"},
        {"empty paragraphs, also with attributes",
         R"(<w:p><w:r><w:t>one</w:t></w:r></w:p><w:p/><w:p w14:paraId="1A2B"/><w:p><w:r><w:t>two</w:t></w:r></w:p>)",
         "one\n\n\ntwo\n"},
        {"empty text element", R"(<w:p><w:r><w:t/><w:t xml:space="preserve"/><w:t>x</w:t></w:r></w:p>)", "x\n"},
        {"properties, deleted text and tab stops are left out",
         R"(<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr><w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:r><w:t>kept</w:t></w:r></w:p>)",
         "kept\n"},
        {"multi-line text content", "<w:p><w:r><w:t>a\nb</w:t></w:r></w:p>", "a\nb\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failure(docx(c.body)), c.expected) << c.what;

    // The number lies above 1114111 (U+10FFFF), the last Unicode code point, so it has no
    // character to stand for.
    EXPECT_EQ(failure(docx("<w:p><w:r><w:t>&#99999999;</w:t></w:r></w:p>")),
              "error: Invalid character reference &#99999999;");
}

TEST(DocImport, NotAWordDocument)
{
    const std::string notZip = "error: This is not a Word document (.docx). Older .doc files are not supported: save it as .docx.";
    const std::string notWord = "error: This is not a Word document (.docx).";
    EXPECT_EQ(failure("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 an old .doc"), notZip);
    EXPECT_EQ(failure(QByteArray()), notZip);
    const QByteArray good = docx("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    // A ZIP archive keeps its directory at the end, so the first half alone cannot be opened.
    EXPECT_EQ(failure(good.left(good.size() / 2)), notZip);
    EXPECT_EQ(failure(zipOf({{"content.xml", "<office/>"}})), notWord);

    // A document part that inflates beyond the limit is refused before it is read whole.
    const QByteArray bomb = zipOf({{"word/document.xml", QByteArray(kMaxDocxXmlBytes + 1, '<')}});
    EXPECT_LT(bomb.size(), 1024 * 1024);
    EXPECT_EQ(failure(bomb), notWord);

    std::vector<std::pair<const char *, QByteArray>> many;
    std::vector<std::string> names;
    names.reserve(kMaxDocxEntries + 1);
    for (qint64 i = 0; i <= kMaxDocxEntries; ++i)
        names.push_back("f" + std::to_string(i));
    // The pairs store bare pointers, so all names must be in place before c_str() is taken; a
    // later reallocation could move them.
    for (const std::string &name : names)
        many.emplace_back(name.c_str(), QByteArray());
    many.emplace_back("word/document.xml", QByteArray("<w:p/>"));
    EXPECT_EQ(failure(zipOf(many)), notZip);
}

TEST(DocImport, JoinWrappedLines)
{
    struct Case {
        const char *input;
        const char *expected;
    };
    // A break becomes a space when the sentence seems to run on. It stays after a colon or a full
    // stop, even one inside quotes, before a capital, and at a blank line. A hyphen attached to a
    // word disappears with its break, while a free-standing one is kept.
    const Case cases[] = {
        {"The tenant pays\nthe rent monthly.", "The tenant pays the rent monthly."},
        {"a paragraph wrapped\nover three\r\nlines", "a paragraph wrapped over three lines"},
        {"Terms:\nthe rent", "Terms:\nthe rent"},
        {"He said \"stop.\"\nand left", "He said \"stop.\"\nand left"},
        {"one, two,\nThree", "one, two,\nThree"},
        {"a well-know-\nn word", "a well-known word"},
        {"a list -\nnext item", "a list - next item"},
        {"opening\n(aside) and\n\u201cquote\u201d", "opening (aside) and \u201cquote\u201d"},
        {"First paragraph\n\nsecond paragraph", "First paragraph\n\nsecond paragraph"},
        {"  padded  \n  lines  ", "padded lines"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(joinWrappedLines(QString::fromUtf8(c.input))), c.expected) << c.input;
}

} // namespace
