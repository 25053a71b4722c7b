/*
 * Shapes WalletConnect data into plain maps and lists for the view: the header that names an app
 * and the request to approve a transaction. requestView() builds the request's map,
 * summaryMessages() nests one map per message in it, and requestRow() formats the label and value
 * pairs. No state is kept between calls.
 */
#include "wc_presentation.h"

#include "core/errors.h"
#include "screens/verifier/picture_code.h"

#include <QUrl>

namespace qelt {

QString appHost(const QString &url)
{
    // Text without a scheme parses as a path with an empty host, so it comes back unchanged, as
    // does text that StrictMode rejects.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString host = parsed.isValid() ? parsed.host() : QString();
    return host.isEmpty() ? url : host;
}

QString appIconUrl(const wc::AppMetadata &metadata)
{
    // The first icon served over https wins; other schemes are skipped, and with none left the
    // result is empty.
    for (const QString &icon : metadata.icons)
        if (icon.startsWith(QLatin1String("https://")))
            return icon;
    return {};
}

QVariantMap appHeader(const std::optional<wc::AppMetadata> &metadata)
{
    QVariantMap m;
    // Missing metadata and an empty name both end up as "Unknown app".
    const QString name = metadata ? metadata->name : QString();
    m[QStringLiteral("name")] = name.isEmpty() ? QStringLiteral("Unknown app") : name;
    m[QStringLiteral("host")] = metadata && !metadata->url.isEmpty() ? appHost(metadata->url) : QString();
    m[QStringLiteral("icon")] = metadata ? appIconUrl(*metadata) : QString();
    return m;
}

QVariantMap requestRow(const QString &label, const QString &value)
{
    // The short form takes 12 + 1 + 6 = 19 characters, so only longer addresses gain from it: one
    // of 45 characters shrinks to 19.
    const bool address = value.startsWith(QLatin1String("cosmos1")) && value.size() > 19;
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), address ? value.left(12) + QChar(0x2026) + value.right(6) : value},
            {QStringLiteral("mono"), address},
            {QStringLiteral("block"), value.contains(QLatin1Char('\n'))}};
}

QVariantList summaryMessages(const TxSummary &summary)
{
    QVariantList out;
    for (const TxMessageSummary &m : summary.messages) {
        QVariantList rows;
        for (const auto &[label, value] : m.rows)
            rows.append(requestRow(label, value));
        QVariantList details;
        // Details bypass requestRow(), so an address in them stays whole.
        for (const DetailRow &d : m.details)
            details.append(QVariantMap{{QStringLiteral("depth"), d.depth},
                                       {QStringLiteral("label"), d.label},
                                       {QStringLiteral("value"), d.value}});
        out.append(QVariantMap{{QStringLiteral("title"), m.title},
                               {QStringLiteral("rows"), rows},
                               {QStringLiteral("details"), details}});
    }
    return out;
}

// Any method other than cosmos_signAmino is labelled "Direct", so a further signing method needs
// its own case here.
QVariantMap requestView(const TxSummary &summary, const QString &method)
{
    return {{QStringLiteral("title"), QStringLiteral("Approve transaction?")},
            {QStringLiteral("messages"), summaryMessages(summary)},
            {QStringLiteral("fee"), summary.fee},
            {QStringLiteral("memo"), summary.memo},
            {QStringLiteral("network"), summary.chainId},
            {QStringLiteral("signing"), method == QLatin1String("cosmos_signAmino") ? QStringLiteral("Amino JSON")
                                                                                   : QStringLiteral("Direct")},
            {QStringLiteral("dangers"), summary.dangers},
            {QStringLiteral("cautions"), summary.cautions},
            {QStringLiteral("data"), summary.data}};
}

QString decodeQrPicture(const QByteArray &fileBytes)
{
    // Trimmed so that whitespace around the code's text does not reach the caller.
    return qrTextInPicture(fileBytes).trimmed();
}

} // namespace qelt
