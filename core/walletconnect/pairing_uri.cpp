/*
 * Turns WalletConnect link text into a PairingUri and back. Handed-over bytes are first cut into
 * candidate links by prefix and length alone; the parser then takes one link from left to right
 * and throws FormatError at the first part that does not fit. No state is kept between calls.
 */
#include "core/walletconnect/pairing_uri.h"

#include "core/bytes.h"
#include "core/errors.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace qelt::wc {

namespace {

bool isHex64(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return re.match(s).hasMatch();
}

[[noreturn]] void bad(const QString &why)
{
    throw FormatError(why);
}

} // namespace

QStringList linksInHandover(const QByteArray &message)
{
    constexpr int maxLinks = 16;
    constexpr qsizetype maxLink = 4096;
    QStringList links;
    for (const QByteArray &line : message.split('\n')) {
        // Counts accepted links, so dropped lines do not use up the limit.
        if (links.size() == maxLinks)
            break;
        const QString link = QString::fromUtf8(line).trimmed();
        if (link.size() <= maxLink && link.startsWith(QLatin1String("wc:")))
            links.append(link);
    }
    return links;
}

PairingUri parsePairingUri(const QString &text, qint64 nowSeconds)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1String("wc://")))
        rest = rest.mid(5);
    else if (rest.startsWith(QLatin1String("wc:")))
        rest = rest.mid(3);
    else
        bad(QStringLiteral("That is not a WalletConnect link (it starts with \"wc:\")."));

    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    // A missing "?" gives -1, which is below every valid position of "@", so this also refuses a
    // link without a query.
    if (at < 0 || question < at)
        bad(QStringLiteral("The WalletConnect link is incomplete."));
    PairingUri uri;
    uri.topic = rest.left(at);
    if (!isHex64(uri.topic))
        bad(QStringLiteral("The WalletConnect link has no valid topic."));
    uri.topic = uri.topic.toLower();
    // With a 64-digit topic, "@" is at 64 and "?" at 66, so the version is the 66 - 64 - 1 = 1
    // character between them.
    if (rest.mid(at + 1, question - at - 1) != QLatin1String("2"))
        bad(QStringLiteral("This WalletConnect link is not of version 2."));

    const QUrlQuery query(rest.mid(question + 1));
    // A missing item reads as an empty string, which the hex test refuses, so no separate test for
    // presence is needed.
    QString symKey = query.queryItemValue(QStringLiteral("symKey"), QUrl::FullyDecoded);
    if (!isHex64(symKey))
        bad(QStringLiteral("The WalletConnect link has no valid key."));
    uri.symKey = toSecure(fromHex(symKey));
    secureWipe(symKey);
    uri.relayProtocol = query.queryItemValue(QStringLiteral("relay-protocol"), QUrl::FullyDecoded);
    if (uri.relayProtocol.isEmpty())
        bad(QStringLiteral("The WalletConnect link names no relay protocol."));
    if (query.hasQueryItem(QStringLiteral("expiryTimestamp"))) {
        bool ok = false;
        const qint64 expiry = query.queryItemValue(QStringLiteral("expiryTimestamp")).toLongLong(&ok);
        if (!ok)
            bad(QStringLiteral("The WalletConnect link has an unreadable expiry."));
        if (expiry <= nowSeconds)
            bad(QStringLiteral("This WalletConnect link has expired. Ask the app for a new one."));
        uri.expiryTimestamp = expiry;
    }
    const QString methods = query.queryItemValue(QStringLiteral("methods"), QUrl::FullyDecoded);
    // Empty entries are dropped: "a,,b" gives "a" and "b".
    if (!methods.isEmpty())
        uri.methods = methods.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return uri;
}

// Nothing is checked here: parsePairingUri takes the result only for a topic of 64 hex digits, a
// key of 32 bytes and an expiry still ahead.
QString pairingUriText(const QString &topic, const SecureBytes &symKey, qint64 expiryTimestamp)
{
    return QStringLiteral("wc:%1@2?expiryTimestamp=%2&relay-protocol=irn&symKey=%3")
        .arg(topic)
        .arg(expiryTimestamp)
        .arg(toHex(toByteArray(symKey)));
}

} // namespace qelt::wc
