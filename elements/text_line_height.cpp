/*
 * Applies the fixed height to the paragraphs of the document now and again after each
 * contentsChanged, which covers paragraphs added by typing or by replacing the text. Both setters
 * end in apply().
 */
#include "elements/text_line_height.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qelt {

void TextLineHeight::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    // The old document may outlive this connection, and its edits must no longer trigger apply().
    if (m_text)
        disconnect(m_text, nullptr, this, nullptr);
    m_document = document;
    m_text = document ? document->textDocument() : nullptr;
    if (m_text)
        connect(m_text, &QTextDocument::contentsChanged, this, &TextLineHeight::apply);
    Q_EMIT changed();
    apply();
}

void TextLineHeight::setLineHeight(qreal height)
{
    if (qFuzzyCompare(height, m_lineHeight))
        return;
    m_lineHeight = height;
    Q_EMIT changed();
    apply();
}

void TextLineHeight::apply()
{
    // Setting a block format emits contentsChanged, which calls apply() again; m_applying stops
    // that recursion. A height of zero or less leaves existing formats as they are.
    if (!m_text || m_lineHeight <= 0 || m_applying)
        return;
    m_applying = true;
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight &&
            qFuzzyCompare(format.lineHeight(), m_lineHeight))
            continue;
        format.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
        QTextCursor cursor(block);
        cursor.setBlockFormat(format);
    }
    m_applying = false;
}

} // namespace qelt
