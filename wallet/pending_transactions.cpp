/*
 * Keeps a list of signed transactions in memory and mirrors it as one JSON file. Each public
 * operation on the records first calls load(), which reads the file at most once per setFile();
 * each change then rewrites the whole file through save(). PendingTx converts itself to and from
 * JSON, and its reader accepts a record only when the stored hash matches the stored bytes. With
 * an empty file name the same calls work on memory alone.
 */
#include "wallet/pending_transactions.h"

#include "core/errors.h"
#include "core/json_fields.h"
#include "core/tx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace qelt {

namespace {

namespace jf = jsonfields;

// A stored file bigger than this is not one the wallet wrote.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// Converts to UTC before formatting, so 12:00:00.250 at offset +02:00 is written as 10:00:00.250Z.
// The milliseconds are kept because of() sorts by this time after a reload.
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The inverse of timeText(). A text without a zone mark would be read as local time, then
// converted, so the result is in UTC either way.
QDateTime timeOf(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        throw FormatError(QStringLiteral("Unexpected time in a pending transaction."));
    return time.toUTC();
}

// Turns an absent or unreadable integer into a FormatError naming the key, so that parse() drops
// the record instead of keeping it with a made-up sequence or height.
BigInt requiredInteger(const Json &json, const char *key)
{
    const std::optional<BigInt> n = jf::optionalInteger(jf::member(json, key));
    if (!n)
        throw FormatError(QStringLiteral("Unexpected value of \"%1\".").arg(QString::fromUtf8(key)));
    return *n;
}

} // namespace

Json PendingTx::toJson() const
{
    // The two big integers are stored as decimal text, which keeps every digit whatever their
    // size. The keys must match those fromJson() reads.
    Json json = {
        {"hash", toStd(hash)},
        {"address", toStd(address)},
        {"tx_bytes", txBytes.toBase64().toStdString()},
        {"summary", toStd(summary)},
        {"amount_text", toStd(amountText)},
        {"recipient", toStd(recipient)},
        {"sequence", sequence.str()},
        {"timeout_height", timeoutHeight.str()},
        {"created_at", toStd(timeText(createdAt))},
        {"state", state == State::pending ? "pending" : "not_sent"},
        {"reason", toStd(reason)},
    };
    // The key is left out when there is no doubt time; fromJson() takes an empty text for that
    // case.
    if (doubtSince)
        json["doubt_since"] = toStd(timeText(*doubtSince));
    return json;
}

PendingTx PendingTx::fromJson(const Json &json)
{
    jf::requireObject(json, "pending");
    PendingTx tx;
    // With this option a malformed base64 text decodes to an empty array, so the check below
    // catches damaged bytes as well as missing ones.
    tx.txBytes = QByteArray::fromBase64(jf::text(json, "tx_bytes").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (tx.txBytes.isEmpty())
        throw FormatError(QStringLiteral("A pending transaction without its bytes."));
    // The hash is the bytes' own: a record cannot name another transaction than it holds.
    tx.hash = txHash(tx.txBytes);
    // Case does not matter here because tx.hash already holds the computed form. Later lookups
    // compare exactly and rely on that form.
    if (jf::text(json, "hash").compare(tx.hash, Qt::CaseInsensitive) != 0)
        throw FormatError(QStringLiteral("A pending transaction whose hash is not its bytes'."));
    tx.address = jf::text(json, "address");
    if (tx.address.isEmpty())
        throw FormatError(QStringLiteral("A pending transaction without its account."));
    tx.summary = jf::text(json, "summary");
    tx.amountText = jf::text(json, "amount_text");
    tx.recipient = jf::text(json, "recipient");
    tx.sequence = requiredInteger(json, "sequence");
    tx.timeoutHeight = requiredInteger(json, "timeout_height");
    tx.createdAt = timeOf(jf::text(json, "created_at"));
    const QString state = jf::text(json, "state");
    if (state == QLatin1String("pending"))
        tx.state = State::pending;
    else if (state == QLatin1String("not_sent"))
        tx.state = State::notSent;
    else
        throw FormatError(QStringLiteral("Unexpected state of a pending transaction."));
    tx.reason = jf::text(json, "reason");
    if (const QString doubt = jf::text(json, "doubt_since"); !doubt.isEmpty())
        tx.doubtSince = timeOf(doubt);
    return tx;
}

PendingTransactions::PendingTransactions(QString file) : m_file(std::move(file)) {}

// Drops the records in memory without writing them; the new file is read at the next use, not
// here.
void PendingTransactions::setFile(QString file)
{
    m_file = std::move(file);
    m_loaded = false;
    m_records.clear();
}

// Works entry by entry, so one bad record costs only itself. When two entries carry the same hash
// the first one stays, which keeps hashes unique as put() does.
QList<PendingTx> PendingTransactions::parse(const QByteArray &text)
{
    QList<PendingTx> out;
    // With exceptions off, a text that is not JSON gives a discarded value instead of throwing.
    const Json json = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    const Json *list = jsonfields::member(json, "pending");
    if (!list || !list->is_array())
        return out;
    for (const Json &entry : *list) {
        try {
            PendingTx tx = PendingTx::fromJson(entry);
            if (std::none_of(out.cbegin(), out.cend(), [&](const PendingTx &t) { return t.hash == tx.hash; }))
                out.append(std::move(tx));
        } catch (const QeltError &) {
            // A record that cannot be read is left out; the others stand.
        }
    }
    return out;
}

void PendingTransactions::load() const
{
    if (m_loaded)
        return;
    // Set before the reading, so a missing, oversized or unreadable file counts as an empty list
    // and is not tried again until setFile().
    m_loaded = true;
    m_records.clear();
    if (m_file.isEmpty())
        return;
    QFile in(m_file);
    if (!in.exists() || in.size() > kMaxFileBytes || !in.open(QIODevice::ReadOnly))
        return;
    m_records = parse(in.readAll());
}

void PendingTransactions::save() const
{
    if (m_file.isEmpty())
        return;
    Json list = Json::array();
    for (const PendingTx &tx : m_records)
        list.push_back(tx.toJson());
    // QSaveFile puts its temporary file beside the target, so the folder has to exist before
    // open().
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly))
        throw StateError(QStringLiteral("Could not write %1").arg(QDir::toNativeSeparators(m_file)));
    out.write(compactJson(Json{{"pending", std::move(list)}}));
    // The result of write() needs no check of its own: commit() also fails after an earlier write
    // error, and the old file then stays as it was.
    if (!out.commit())
        throw StateError(QStringLiteral("Could not write %1").arg(QDir::toNativeSeparators(m_file)));
}

QList<PendingTx> PendingTransactions::of(const QString &address) const
{
    load();
    QList<PendingTx> out;
    for (const PendingTx &tx : std::as_const(m_records)) {
        if (tx.address == address)
            out.append(tx);
    }
    // The stable sort keeps records of equal time in their stored order: A at 10:00, B and C at
    // 12:00 come out as B, C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](const PendingTx &a, const PendingTx &b) { return a.createdAt > b.createdAt; });
    return out;
}

// Compares exactly, so a hash in lower case does not find a record stored in upper case. Gives a
// copy; a change to it takes effect only through put().
std::optional<PendingTx> PendingTransactions::find(const QString &hash) const
{
    load();
    for (const PendingTx &tx : std::as_const(m_records)) {
        if (tx.hash == hash)
            return tx;
    }
    return std::nullopt;
}

// A replaced record keeps its place in the list. The list changes before save() runs, so when that
// throws StateError the new record is in memory while the file holds the former list.
void PendingTransactions::put(const PendingTx &record)
{
    load();
    const auto it = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const PendingTx &t) { return t.hash == record.hash; });
    if (it != m_records.end())
        *it = record;
    else
        m_records.append(record);
    save();
}

void PendingTransactions::remove(const QString &hash)
{
    load();
    // The file is rewritten only when something was removed; an unknown hash costs no write.
    if (m_records.removeIf([&](const PendingTx &t) { return t.hash == hash; }) > 0)
        save();
}

void PendingTransactions::removeAccount(const QString &address)
{
    load();
    if (m_records.removeIf([&](const PendingTx &t) { return t.address == address; }) > 0)
        save();
}

} // namespace qelt
