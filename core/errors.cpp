/*
 * Turns failures into text a screen can show. Node messages are looked up in a fixed table of
 * case-insensitive patterns, where the first match supplies a plain sentence; both errorText
 * overloads return a failure's own words without consulting that table. nodeTextBehind links the
 * two: it hands back the node's raw text only when the table has a plain wording for it. Nothing
 * is kept between calls except the compiled patterns.
 */
#include "errors.h"

#include <QRegularExpression>

namespace qelt {

namespace {

// The pattern is searched for anywhere in the text, so words the node puts before or after the
// phrase do not prevent a match.
struct NodeFailure {
    const char *pattern;
    // "%1" takes the pattern's first capture.
    const char *sentence;
};

// First match wins: specific subjects before the general form of the same failure. No
// sentence matches any pattern, so a text worded once stays as it is.
const NodeFailure kNodeFailures[] = {
    {"insufficient funds|spendable balance .* is smaller than",
     "Not enough funds for this and its network fee."},
    {"insufficient fee", "The network fee offered is too low for this transaction."},
    {"account sequence mismatch|incorrect account sequence",
     "Another transaction from this wallet was still being processed. Try again in a moment."},
    {"out of gas", "This transaction needed more gas than it was given, so the network did not carry it out."},
    {"attestation \\S+ is (already )?revoked", "This signed page has already been withdrawn."},
    {"identity( of)? \\S+ is (already )?revoked", "This identity has been revoked."},
    {"\\bis (already )?revoked\\b", "This has been revoked on the network."},
    {"escrow #?(\\d+) not found", "There is no escrow #%1 on this network."},
    {"attestation \\S+ not found", "This signed page is not on this network."},
    {"\\bNFT .* not found", "This NFT is not on this network."},
    {"class \\S+ not found", "This collection is not on this network."},
    {"token \\S+ not found", "This token is not on this network."},
    {"account \\S+ not found", "This account is not on this network yet."},
    {"identity .*not found|no identity", "This address has no identity on this network."},
    {"tx not found", "This transaction is not on this network."},
    {"not found", "The network has no record of this."},
    {"not a verified identity", "Only a verified identity can do this."},
    {"is not the issuer of", "Only the account that signed this page can withdraw it."},
    {"only the (creator|admin) of", "Only the creator of this asset can do this."},
    {"does not own NFT", "This wallet does not hold that NFT."},
    {"only the arbiter", "Only the escrow's referee can settle it."},
    {"only the sender or the receiver", "Only the two parties of this escrow can approve it."},
    {"unauthori[sz]ed", "This wallet is not allowed to do this."},
};

} // namespace

std::optional<QString> plainNodeText(const QString &nodeText)
{
    // Compiled once, on the first call, and in table order: the loop below uses one index for both
    // a pattern and its sentence.
    static const auto patterns = [] {
        QList<QRegularExpression> list;
        for (const NodeFailure &f : kNodeFailures)
            list.append(QRegularExpression(QString::fromLatin1(f.pattern),
                                           QRegularExpression::CaseInsensitiveOption));
        return list;
    }();
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        const QRegularExpressionMatch m = patterns[i].match(nodeText);
        if (!m.hasMatch())
            continue;
        QString sentence = QString::fromLatin1(kNodeFailures[i].sentence);
        // Qt warns when arg() finds no marker, hence the check. "escrow #7 not found" captures 7
        // and gives "There is no escrow #7 on this network."
        if (sentence.contains(QLatin1String("%1")))
            sentence = sentence.arg(m.captured(1));
        return sentence;
    }
    return std::nullopt;
}

QString errorText(const std::exception &error)
{
    // Any other exception has only the bytes of what(), which are read as UTF-8.
    if (const auto *e = dynamic_cast<const QeltError *>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

QString errorText(std::exception_ptr error)
{
    // Rethrowing is how the held exception's type is found; the pointer must not be null, as
    // rethrowing null is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

QString nodeTextBehind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChainException &e) {
        // Returns the raw text, not the sentence; a message the table does not know gives an empty
        // string, as does any other kind of failure.
        return plainNodeText(e.message()) ? e.message() : QString();
    } catch (...) {
    }
    return QString();
}

} // namespace qelt
