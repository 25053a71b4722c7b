/*
 * Parses a transaction search into conditions and tests transactions against them. parse splits
 * the text at AND, matches each part against one pattern, then refuses pairings of key, operator
 * and value that the pattern lets through. matches relies on those checks: it treats tx.height and
 * tx.hash apart, looks up other keys in the events, and stops at the first condition that fails.
 */
#include "tx_query.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace qelt::devnet {

namespace {

bool compareHeight(qint64 height, const QString &op, qint64 value)
{
    if (op == QLatin1String("="))
        return height == value;
    if (op == QLatin1String("<"))
        return height < value;
    if (op == QLatin1String("<="))
        return height <= value;
    if (op == QLatin1String(">"))
        return height > value;
    if (op == QLatin1String(">="))
        return height >= value;
    // parse refuses CONTAINS for a height, so the operators it lets through are all handled above.
    return false;
}

} // namespace

TxQuery TxQuery::parse(const QString &text)
{
    // key, operator, then a quoted text (no quote inside) or a number.
    static const QRegularExpression condition(QStringLiteral(
        R"(^\s*([A-Za-z0-9_\-]+)\.([A-Za-z0-9_.\-]+)\s*(<=|>=|=|<|>|\s+CONTAINS\s+)\s*(?:'([^']*)'|(\d+))\s*$)"));
    static const QRegularExpression andSeparator(QStringLiteral(R"(\s+AND\s+)"));

    TxQuery query;
    if (text.trimmed().isEmpty())
        throw FormatError(QStringLiteral("query cannot be empty"));
    for (const QString &part : text.split(andSeparator)) {
        // The type pattern has no dot, so the first dot ends it: a.b.c='x' has type a and key b.c.
        const QRegularExpressionMatch m = condition.match(part);
        if (!m.hasMatch())
            throw FormatError(QStringLiteral("invalid condition \"%1\"").arg(part.trimmed()));
        // CONTAINS is captured with the spaces around it, hence the trim. hasCaptured tells the
        // quoted empty value '' from an unquoted number, which a test for empty text could not.
        Condition c{m.captured(1), m.captured(2), m.captured(3).trimmed(),
                    m.hasCaptured(4) ? m.captured(4) : m.captured(5)};
        const bool quoted = m.hasCaptured(4);
        const bool height = c.eventType == QLatin1String("tx") && c.key == QLatin1String("height");
        if (height && (quoted || c.op == QLatin1String("CONTAINS")))
            throw FormatError(QStringLiteral("tx.height takes a number"));
        if (!height && c.op != QLatin1String("=") && c.op != QLatin1String("CONTAINS"))
            throw FormatError(QStringLiteral("%1.%2 can only be compared with = or CONTAINS").arg(c.eventType, c.key));
        if (!height && !quoted)
            throw FormatError(QStringLiteral("the value of %1.%2 must be quoted").arg(c.eventType, c.key));
        query.conditions.append(std::move(c));
    }
    return query;
}

bool TxQuery::matches(const QList<Event> &events, qint64 height, const QString &hash) const
{
    for (const Condition &c : conditions) {
        if (c.eventType == QLatin1String("tx") && c.key == QLatin1String("height")) {
            // parse accepts digits of any length; a number beyond qint64 fails to convert and the
            // transaction does not match.
            bool ok = false;
            const qint64 value = c.value.toLongLong(&ok);
            if (!ok || !compareHeight(height, c.op, value))
                return false;
            continue;
        }
        if (c.eventType == QLatin1String("tx") && c.key == QLatin1String("hash")) {
            if (c.value.compare(hash, Qt::CaseInsensitive) != 0)
                return false;
            continue;
        }
        // Starts afresh for each condition, so two conditions may be met by different events;
        // within one condition, type, key and value must come from the same event.
        bool found = false;
        for (const Event &e : events) {
            if (e.type != c.eventType)
                continue;
            for (const auto &[key, value] : e.attributes) {
                if (key == c.key && (c.op == QLatin1String("CONTAINS") ? value.contains(c.value) : value == c.value)) {
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace qelt::devnet
