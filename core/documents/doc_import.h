#pragma once

// Page text from files: plain text, Word documents, and the lines of a PDF page.

#include <QByteArray>
#include <QString>

namespace qelt {

// The largest document part of a Word file that is read; larger ones are refused.
inline constexpr qint64 kMaxDocxXmlBytes = 32 * 1024 * 1024;
// ZIP archives with more entries than this are refused without looking further.
inline constexpr qint64 kMaxDocxEntries = 10000;

// UTF-8 (malformed sequences as U+FFFD) without a leading byte-order mark, with LF line ends.
QString textFromTxt(const QByteArray &bytes);

// The text of a Word document (.docx) as one page: one line per paragraph, tabs as
// spaces, breaks as LF. FormatError "This is not a Word document (.docx). Older .doc files
// are not supported: save it as .docx." for bytes that are not a ZIP archive, and "This is
// not a Word document (.docx)." when word/document.xml is missing or absurdly large.
QString textFromDocx(const QByteArray &bytes);

// Joins the lines of a PDF page that were wrapped inside a sentence; a word split by a
// hyphen at the end of a line is made whole.
QString joinWrappedLines(const QString &text);

} // namespace qelt
