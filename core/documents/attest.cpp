/*
 * Turns the text of a document page into a canonical form, hashes it with a salt, and packs the
 * page into a compact text stamp that can be read back and checked. Encoding goes from page to
 * JSON to raw DEFLATE to base64url behind a version prefix, and decoding reverses this and then
 * refuses content that is not already canonical. The DocPage constructor normalizes name and text,
 * so hashing, saving and stamping work on the same form. The rest reads attestation replies,
 * builds the attest and revoke messages, and converts document types, times and the stored list of
 * hashes. Custom document types live in one mutable list shared by the whole process.
 */
#include "core/documents/attest.h"

#include "core/bech32.h"
#include "core/bytes.h"
#include "core/crypto.h"
#include "core/json_fields.h"
#include "core/proto.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <zlib.h>

#include <cmath>
#include <limits>

namespace qelt {

namespace {

const QString kPrefixV1 = QStringLiteral("norvale-doc:v1:");
const QString kPrefixV2 = QStringLiteral("norvale-doc:v2:");
const QString kDidPrefix = QStringLiteral("did:norvale:");
constexpr qsizetype kMaxNameLength = 100;
constexpr int kMaxSlugLength = 32;
// A stamp's JSON is a few kilobytes at most (it fits one QR code); anything that
// inflates beyond this is refused before it takes the memory.
constexpr qsizetype kMaxPayloadJson = 1024 * 1024;

QString damaged()
{
    return QStringLiteral("The stamp is damaged or incomplete");
}

const QRegularExpression &slugPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9-]{1,32}$"));
    return pattern;
}

// A number of a page record: the integer part of a JSON number, 0 when absent or null;
// TypeError for any other JSON type.
qint64 pageNumber(const Json &obj, const char *key)
{
    const Json *value = jsonfields::member(obj, key);
    if (!value)
        return 0;
    // The unsigned test has to come first, because is_number_integer() is also true for unsigned
    // values. Numbers above the qint64 range are clamped to its maximum instead of wrapping to a
    // negative.
    if (value->is_number_unsigned()) {
        const std::uint64_t n = value->get<std::uint64_t>();
        return n > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                    : qint64(n);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2. The limits of 9.2e18 lie
        // just inside the qint64 range, so the final cast cannot overflow; the negated comparison
        // also catches NaN.
        const double d = std::trunc(value->get<double>());
        if (!(d > -9.2e18))
            return std::numeric_limits<qint64>::min();
        if (!(d < 9.2e18))
            return std::numeric_limits<qint64>::max();
        return qint64(d);
    }
    throw TypeError(QStringLiteral("Unexpected value of \"%1\": expected a number.").arg(QLatin1String(key)));
}

// A text of a page record: "" when absent or null; TypeError for any other JSON type.
QString pageText(const Json &obj, const char *key)
{
    const Json *value = jsonfields::member(obj, key);
    if (!value)
        return {};
    if (!value->is_string())
        throw TypeError(QStringLiteral("Unexpected value of \"%1\": expected text.").arg(QLatin1String(key)));
    return fromStd(value->get_ref<const std::string &>());
}

// A number given as a JSON number or as decimal text; 0 for anything unreadable.
qint64 lenientInteger(const Json &obj, const char *key)
{
    bool ok = false;
    // The whole text must be a decimal integer, so "12" gives 12 while "7.5" gives 0.
    const qint64 n = jsonText(obj, key).toLongLong(&ok, 10);
    return ok ? n : 0;
}

// A date-time member: only non-empty ISO-8601 text counts.
std::optional<QDateTime> timeMember(const Json &obj, const char *key)
{
    const Json *value = jsonfields::member(obj, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return parseUtc(fromStd(value->get_ref<const std::string &>()));
}

// Returns a reference into `obj` or to a shared empty object, so `obj` must outlive the result.
// Readers can then look up members without testing for a missing parent first.
const Json &objectOrEmpty(const Json &obj, const char *key)
{
    static const Json empty = Json::object();
    const Json *value = jsonfields::member(obj, key);
    return value && value->is_object() ? *value : empty;
}

QByteArray rawDeflate(const QByteArray &input)
{
    z_stream stream{};
    // Negative window bits select raw DEFLATE with no zlib header or checksum. rawInflate must use
    // the same -15, or it could not read these bytes.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw StateError(QStringLiteral("The compressor could not start."));
    // deflateBound gives the worst-case size, so a single call with Z_FINISH is enough to complete
    // the stream. The buffer is cut to the bytes really written afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw StateError(QStringLiteral("The compressor failed."));
    out.truncate(written);
    return out;
}

// The inflated bytes of a complete raw DEFLATE stream, or none when the stream is broken,
// incomplete or inflates beyond `limit`.
std::optional<QByteArray> rawInflate(const QByteArray &input, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    QByteArray out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        // The limit is tested before the chunk is appended, so `out` does not grow past it however
        // far a small input expands. Output of exactly `limit` bytes is still accepted.
        if (out.size() + produced > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
        // No input left and no progress: the stream ends early.
        if (result == Z_OK && stream.avail_in == 0 && produced == 0)
            result = Z_BUF_ERROR;
    }
    // Reached from each way out of the loop, so zlib's state is released for broken streams too.
    // Only Z_STREAM_END counts as complete.
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The stamp's JSON object, or FormatError "The stamp is damaged or incomplete".
Json payloadJson(QStringView body)
{
    // The encoder leaves off the '=' padding, so it is added back up to a multiple of four: a body
    // of 10 characters gains two.
    QByteArray base64 = body.toUtf8();
    while (base64.size() % 4 != 0)
        base64.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        base64, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(damaged());
    const std::optional<QByteArray> inflated = rawInflate(*decoded, kMaxPayloadJson);
    if (!inflated)
        throw FormatError(damaged());
    // ConvertInitialBom keeps a leading byte order mark in the decoded text, where the check below
    // can see and refuse it; by default the decoder would drop it silently. Stateless makes a
    // character cut off at the end count as an error. The decoded text serves only this check, as
    // the JSON is parsed from the bytes.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8.decode(*inflated);
    if (utf8.hasError() || text.startsWith(QChar(0xFEFF)))
        throw FormatError(damaged());
    Json json = Json::parse(inflated->constBegin(), inflated->constEnd(), nullptr,
                            /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        throw FormatError(damaged());
    return json;
}

DocTypeList &customTypes()
{
    // Starts empty and is held in memory only. customDocTypes() hands out a reference to this same
    // list, so a change made there shows at once in docTypeLabel() and in later calls of
    // allDocTypes().
    static DocTypeList types;
    return types;
}

std::optional<QString> labelIn(const DocTypeList &types, const QString &slug)
{
    for (const auto &[s, label] : types) {
        if (s == slug)
            return label;
    }
    return std::nullopt;
}

} // namespace

// ---- DocPage ------------------------------------------------------------------------

DocPage::DocPage(QString salt, QString docType, qint64 page, qint64 pages, QString issuer,
                 const QString &name, const QString &text)
    : m_salt(std::move(salt)),
      m_docType(std::move(docType)),
      m_page(page),
      m_pages(pages),
      m_issuer(std::move(issuer)),
      m_name(normalizeDocName(name)),
      m_text(normalizeDocText(text))
{
}

DocPage DocPage::withText(const QString &text) const
{
    // Goes through the constructor so that the new text is normalized like the first one; salt,
    // type, numbering, issuer and name carry over.
    return DocPage(m_salt, m_docType, m_page, m_pages, m_issuer, m_name, text);
}

Json DocPage::toJson() const
{
    Json j = Json::object();
    j["salt"] = toStd(m_salt);
    j["doc_type"] = toStd(m_docType);
    j["page"] = m_page;
    j["pages"] = m_pages;
    j["issuer"] = toStd(m_issuer);
    // The name is left out when empty rather than written as "", because decodeQrPayload refuses a
    // v1 stamp that has a name member at all.
    if (!m_name.isEmpty())
        j["name"] = toStd(m_name);
    j["text"] = toStd(m_text);
    return j;
}

// Accepts records loosely: missing members become "" or 0, page numbers are not range-checked, and
// the constructor normalizes name and text. decodeQrPayload adds the strict checks that a stamp
// needs.
DocPage DocPage::fromJson(const Json &obj)
{
    if (!obj.is_object())
        throw TypeError(QStringLiteral("Unexpected page record: expected an object."));
    return DocPage(pageText(obj, "salt"), pageText(obj, "doc_type"), pageNumber(obj, "page"),
                   pageNumber(obj, "pages"), pageText(obj, "issuer"), pageText(obj, "name"),
                   pageText(obj, "text"));
}

QString DocPage::hash() const
{
    // The issuer is not among the hashed values, so two pages that differ only in issuer have the
    // same hash.
    return docHash(m_docType, m_name, m_page, m_pages, m_salt, m_text);
}

// ---- QrPlacement ------------------------------------------------------------------------

const QList<QrPlacement> &allQrPlacements()
{
    // qrPlacementFromCode searches this list, so a new placement must be added here as well as to
    // the code and label switches. Otherwise its saved code would read back as bottom left.
    static const QList<QrPlacement> all{QrPlacement::topLeft, QrPlacement::topRight,
                                        QrPlacement::bottomLeft, QrPlacement::bottomRight,
                                        QrPlacement::nextPage};
    return all;
}

QString qrPlacementCode(QrPlacement placement)
{
    // These codes are written into saved records, so changing one makes older records fall back to
    // bottom left. That placement leaves the switch by `break`, so the final return also covers
    // values outside the enumeration.
    switch (placement) {
    case QrPlacement::topLeft:
        return QStringLiteral("tl");
    case QrPlacement::topRight:
        return QStringLiteral("tr");
    case QrPlacement::bottomRight:
        return QStringLiteral("br");
    case QrPlacement::nextPage:
        return QStringLiteral("next");
    case QrPlacement::bottomLeft:
        break;
    }
    return QStringLiteral("bl");
}

QString qrPlacementLabel(QrPlacement placement)
{
    switch (placement) {
    case QrPlacement::topLeft:
        return QStringLiteral("Top left");
    case QrPlacement::topRight:
        return QStringLiteral("Top right");
    case QrPlacement::bottomRight:
        return QStringLiteral("Bottom right");
    case QrPlacement::nextPage:
        return QStringLiteral("On next page");
    case QrPlacement::bottomLeft:
        break;
    }
    return QStringLiteral("Bottom left");
}

QrPlacement qrPlacementFromCode(const std::optional<QString> &code)
{
    if (code) {
        for (QrPlacement p : allQrPlacements()) {
            if (qrPlacementCode(p) == *code)
                return p;
        }
    }
    return QrPlacement::bottomLeft;
}

// ---- SignedPage ---------------------------------------------------------------------------

Json SignedPage::toJson() const
{
    // A missing time is written as null, which timeMember reads back as no value.
    const auto timeJson = [](const std::optional<QDateTime> &t) -> Json {
        return t ? Json(toStd(utcText(*t))) : Json(nullptr);
    };
    Json j = Json::object();
    j["page"] = page.toJson();
    j["subject"] = toStd(subject);
    j["expires_at"] = timeJson(expiresAt);
    j["paper"] = toStd(paper);
    j["height"] = height;
    j["time"] = timeJson(time);
    j["issuer_name"] = toStd(issuerName);
    j["tx_hash"] = toStd(txHash);
    // Both optionals are dereferenced here, so hasOriginal() may be true only when width and
    // height are both set.
    if (hasOriginal()) {
        j["original_width"] = *originalWidth;
        j["original_height"] = *originalHeight;
    }
    j["qr_placement"] = toStd(qrPlacementCode(qrPlacement));
    return j;
}

SignedPage SignedPage::fromJson(const Json &obj)
{
    using namespace jsonfields;
    // The page is the one member that must be present. Most of the others fall back to a default
    // when absent, so records written without them still load.
    const Json *pageJson = member(obj, "page");
    if (!pageJson || !pageJson->is_object())
        throw FormatError(QStringLiteral("Unexpected value of \"page\": expected an object."));
    SignedPage out{DocPage::fromJson(*pageJson)};
    out.subject = text(obj, "subject");
    out.expiresAt = timeMember(obj, "expires_at");
    // Assigned only when present, so that a record without the member keeps the default that
    // SignedPage gives to `paper`.
    if (member(obj, "paper"))
        out.paper = text(obj, "paper");
    const Json *height = member(obj, "height");
    // pageNumber throws for a value that is not a number; testing the type first turns such a
    // height into 0 instead.
    out.height = height && height->is_number() ? pageNumber(obj, "height") : 0;
    out.time = timeMember(obj, "time");
    out.issuerName = text(obj, "issuer_name");
    out.txHash = text(obj, "tx_hash");
    const auto real = [&](const char *key) -> std::optional<double> {
        const Json *value = member(obj, key);
        if (!value || !value->is_number())
            return std::nullopt;
        return value->get<double>();
    };
    out.originalWidth = real("original_width");
    out.originalHeight = real("original_height");
    const Json *placement = member(obj, "qr_placement");
    out.qrPlacement = qrPlacementFromCode(
        placement && placement->is_string() ? std::optional(fromStd(placement->get<std::string>()))
                                            : std::nullopt);
    return out;
}

// ---- replies ------------------------------------------------------------------------------

AttestParams AttestParams::fromJson(const Json &reply)
{
    const Json &params = objectOrEmpty(reply, "params");
    AttestParams p;
    p.enabled = jsonfields::flag(params, "enabled");
    p.attestFee = jsonfields::coinAmount(params, "attest_fee");
    bool ok = false;
    const qint64 maxPages = jsonText(params, "max_pages").toLongLong(&ok, 10);
    // An unreadable or missing limit becomes 100, not the 0 that lenientInteger would give and
    // that would read as no pages allowed.
    p.maxPages = ok ? maxPages : 100;
    return p;
}

AttestationInfo AttestationInfo::fromJson(const Json &reply)
{
    using namespace jsonfields;
    // The details come from the nested "attestation" object, while found, revoked, expired and the
    // issuer's name and level sit on the reply itself. Without the nested object its numbers
    // become 0 and its times stay unset.
    const Json &a = objectOrEmpty(reply, "attestation");
    AttestationInfo info;
    info.found = flag(reply, "found");
    info.issuer = text(a, "issuer");
    info.issuerName = text(reply, "issuer_name");
    const Json *level = member(reply, "issuer_level");
    // Only this exact text counts as verified; another level, a missing one or a numeric one gives
    // false.
    info.issuerVerified = level && level->is_string() && level->get_ref<const std::string &>() == "LEVEL_VERIFIED";
    info.docType = text(a, "doc_type");
    info.page = lenientInteger(a, "page");
    info.pages = lenientInteger(a, "pages");
    info.subject = text(a, "subject");
    info.height = lenientInteger(a, "height");
    info.time = timeMember(a, "time");
    info.expiresAt = timeMember(a, "expires_at");
    info.revoked = flag(reply, "revoked");
    info.revokeReason = text(a, "revoke_reason");
    info.expired = flag(reply, "expired");
    return info;
}

// ---- text and names ---------------------------------------------------------------------

QString normalizeDocText(const QString &text)
{
    // The result is what gets hashed, so a change to a rule here changes the hash of pages whose
    // text it touches, and stamps made earlier may no longer decode. For example, "  a \t b "
    // followed by an empty line and “c” becomes two lines, a b and "c": runs of blanks shrink to
    // one space, line ends are trimmed, empty lines vanish and curly quotes turn straight.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t = t.normalized(QString::NormalizationForm_C);
    for (QChar &c : t) {
        switch (c.unicode()) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032:
            c = u'\'';
            break;
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
            c = u'"';
            break;
        default:
            break;
        }
    }
    QString out;
    out.reserve(t.size());
    for (QStringView line : QStringView(t).split(u'\n')) {
        QString cleaned;
        cleaned.reserve(line.size());
        bool pendingSpace = false;
        for (QChar c : line) {
            if (c == u' ' || c == u'\t' || c == QChar(0x00A0)) {
                // A blank is only remembered here and written when another character follows.
                // Leading blanks are therefore dropped, because `cleaned` is still empty, and
                // trailing ones are never written.
                pendingSpace = !cleaned.isEmpty();
                continue;
            }
            if (pendingSpace)
                cleaned.append(u' ');
            pendingSpace = false;
            cleaned.append(c);
        }
        if (cleaned.isEmpty())
            continue;
        if (!out.isEmpty())
            out.append(u'\n');
        out.append(cleaned);
    }
    return out;
}

QString normalizeDocName(const QString &name)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString n = name;
    // Line breaks count as whitespace too, so a name always ends up on one line: "A", a line break
    // and " B" give "A B". normalizeDocText then trims the ends and straightens the quotes.
    n.replace(whitespace, QStringLiteral(" "));
    return normalizeDocText(n);
}

std::optional<QString> docNameProblem(const QString &name)
{
    const QString n = normalizeDocName(name);
    // The bar separates the fields of the text that docHash builds, so a name containing one could
    // blur where the name ends and the page text begins. An empty name passes here and means a
    // page without a name.
    if (n.contains(u'|'))
        return QStringLiteral("A name cannot contain \"|\"");
    if (n.size() > kMaxNameLength)
        return QStringLiteral("At most 100 characters");
    return std::nullopt;
}

// ---- hash, salt, subject ----------------------------------------------------------------

QString docHash(const QString &docType, const QString &name, qint64 page, qint64 pages,
                const QString &salt, const QString &text)
{
    // Hashes its arguments as given, so callers must pass normalized name and text, as
    // DocPage::hash does. Page 1 of 2 without a name hashes "norvale-doc-v1|salt|type|1/2|text";
    // with a name, the tag changes to v2 and the name goes before the text. The text comes last,
    // so bars inside it need no escaping.
    const QString numbers = QString::number(page) + u'/' + QString::number(pages);
    const QString preimage = name.isEmpty()
        ? QStringLiteral("norvale-doc-v1|") + salt + u'|' + docType + u'|' + numbers + u'|' + text
        : QStringLiteral("norvale-doc-v2|") + salt + u'|' + docType + u'|' + numbers + u'|' + name
              + u'|' + text;
    return toHex(crypto::sha256(preimage.toUtf8()));
}

QString newDocSalt()
{
    // 16 random bytes, written as 32 hex digits. A fresh salt gives two pages with the same
    // content different hashes.
    return toHex(toByteArray(crypto::randomBytes(16)));
}

std::optional<QString> subjectDid(const QString &input)
{
    QString rest = input.trimmed();
    if (rest.startsWith(kDidPrefix))
        rest = rest.mid(kDidPrefix.size());
    // The first trim only reaches the outer ends, so this refuses a blank between the prefix and
    // the address. A bare address and a prefixed one both come out in the prefixed form.
    if (rest != rest.trimmed() || !isValidAddress(rest))
        return std::nullopt;
    return kDidPrefix + rest;
}

// ---- QR payload -------------------------------------------------------------------------

QString encodeQrPayload(const DocPage &page)
{
    // Compact output keeps the stamp short. The `replace` handler substitutes invalid UTF-8
    // instead of letting dump() throw.
    const QByteArray json = QByteArray::fromStdString(
        page.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
    const QByteArray packed = rawDeflate(json).toBase64(QByteArray::Base64UrlEncoding
                                                        | QByteArray::OmitTrailingEquals);
    // The prefix follows the same rule as docHash: v1 without a name, v2 with one.
    return (page.name().isEmpty() ? kPrefixV1 : kPrefixV2) + QString::fromLatin1(packed);
}

bool isDocStamp(const QString &text)
{
    return text.startsWith(kPrefixV1) || text.startsWith(kPrefixV2);
}

DocPage decodeQrPayload(const QString &text)
{
    if (!isDocStamp(text))
        throw FormatError(QStringLiteral("Not a norvale document stamp"));
    const bool v2 = text.startsWith(kPrefixV2);
    // Both prefixes are 15 characters long, so one length serves for either version.
    const Json json = payloadJson(QStringView(text).mid(kQrPayloadPrefixLength));
    const DocPage page = DocPage::fromJson(json);

    const auto follows = [&] {
        const Json *textJson = jsonfields::member(json, "text");
        // The constructor has already normalized page.text(), so comparing it with the raw member
        // shows whether the stamp was canonical. A raw text of "a  b" with two blanks differs from
        // the normalized "a b" and is refused.
        if (!textJson || !textJson->is_string() || fromStd(textJson->get<std::string>()) != page.text())
            return false;
        const Json *nameJson = jsonfields::member(json, "name");
        if (v2) {
            if (!nameJson || !nameJson->is_string())
                return false;
            const QString name = fromStd(nameJson->get<std::string>());
            if (name.isEmpty() || name != normalizeDocName(name) || docNameProblem(name))
                return false;
        } else if (nameJson) {
            return false;
        }
        // The type only has to look like a slug and need not be in the known lists. Page numbers
        // start at 1 and cannot exceed the total, so 3 of 2 is refused.
        return validDocType(page.docType()) && page.page() >= 1 && page.pages() >= page.page();
    };
    if (!follows())
        throw FormatError(QStringLiteral("The stamp does not follow format %1")
                              .arg(v2 ? QStringLiteral("v2") : QStringLiteral("v1")));
    return page;
}

QStringList unfilledPlaceholders(const QString &text)
{
    // Matches 1 to 40 characters in square brackets on one line, with no bracket inside, so "[]"
    // is not a placeholder. Results keep the order of first appearance without repeats: "[Date]
    // [Name] [Date]" gives "[Date]" and "[Name]".
    static const QRegularExpression pattern(QStringLiteral("\\[[^\\[\\]\\n]{1,40}\\]"));
    QStringList out;
    QSet<QString> seen;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text)) {
        const QString found = m.captured(0);
        if (!seen.contains(found)) {
            seen.insert(found);
            out.append(found);
        }
    }
    return out;
}

// ---- document types -----------------------------------------------------------------------

const DocTypeList &builtInDocTypes()
{
    static const DocTypeList types{
        {QStringLiteral("job-letter"), QStringLiteral("Job letter")},
        {QStringLiteral("reference-letter"), QStringLiteral("Reference letter")},
        {QStringLiteral("certificate"), QStringLiteral("Certificate")},
        {QStringLiteral("invoice"), QStringLiteral("Invoice")},
        {QStringLiteral("receipt"), QStringLiteral("Receipt")},
        {QStringLiteral("other"), QStringLiteral("Other document")},
    };
    return types;
}

bool isBuiltInDocType(const QString &slug)
{
    return labelIn(builtInDocTypes(), slug).has_value();
}

DocTypeList &customDocTypes()
{
    return customTypes();
}

DocTypeList allDocTypes()
{
    // A copy with the built-in types first; changing it does not affect the shared custom list.
    DocTypeList all = builtInDocTypes();
    all.append(customTypes());
    return all;
}

bool validDocType(const QString &slug)
{
    return slugPattern().match(slug).hasMatch();
}

std::optional<QString> docTypeSlug(const QString &name)
{
    const QString lower = name.toLower();
    QString slug;
    slug.reserve(lower.size());
    // Each run of other characters becomes a single hyphen, accented letters included: "Café Menu
    // 2" gives "caf-menu-2".
    for (QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            slug.append(c);
        else if (!slug.endsWith(u'-'))
            slug.append(u'-');
    }
    const auto trimHyphens = [](QString &s, bool leading) {
        while (s.endsWith(u'-'))
            s.chop(1);
        while (leading && s.startsWith(u'-'))
            s.remove(0, 1);
    };
    trimHyphens(slug, true);
    if (slug.size() > kMaxSlugLength) {
        // Cutting at 32 characters can leave a hyphen at the end, so the end is trimmed again. The
        // start was already trimmed above.
        slug.truncate(kMaxSlugLength);
        trimHyphens(slug, false);
    }
    // A name without a Latin letter or digit, such as "!!!", has shrunk to an empty slug by now
    // and yields no value.
    if (!validDocType(slug))
        return std::nullopt;
    return slug;
}

QString docTypeWords(const QString &slug)
{
    // "job-letter" becomes "Job letter". A slug made only of hyphens has no words and is returned
    // unchanged, which also keeps words[0] from being read on an empty string.
    QString words = slug.split(u'-', Qt::SkipEmptyParts).join(u' ');
    if (words.isEmpty())
        return slug;
    words[0] = words[0].toUpper();
    return words;
}

QString docTypeLabel(const QString &slug)
{
    // Built-in labels win over a custom type with the same slug. An unknown slug, for instance
    // from someone else's stamp, still gets a readable label from its words.
    if (auto label = labelIn(builtInDocTypes(), slug))
        return *label;
    if (auto label = labelIn(customTypes(), slug))
        return *label;
    return docTypeWords(slug);
}

// ---- messages -----------------------------------------------------------------------------

EncodedMsg msgAttest(const QString &docType, const std::optional<QDateTime> &expiresAt,
                     const QString &hash, const QString &issuer, const BigInt &fee, qint64 page,
                     qint64 pages, const QString &subject)
{
    ProtoWriter w;
    // The field numbers are the wire format and must match the chain's message definition; they do
    // not follow the order of this function's parameters.
    w.string(1, issuer).string(2, hash).string(3, docType).uint64Int(4, page).uint64Int(5, pages)
        .string(6, subject);
    if (expiresAt) {
        ProtoWriter timestamp;
        // Only whole seconds are sent, in field 1 of the timestamp; milliseconds of the expiry are
        // dropped. Without an expiry, field 7 is left out entirely.
        timestamp.uint64Int(1, expiresAt->toSecsSinceEpoch());
        w.message(7, timestamp.toBytes());
    }
    // A zero fee is expressed by leaving the coin out, not by sending an amount of 0.
    if (fee > 0)
        w.message(8, encodeCoin(QStringLiteral("qelm"), fee));
    return {QStringLiteral("/norvale.attest.MsgAttest"), w.toBytes()};
}

EncodedMsg msgRevokeAttestation(const QString &hash, const QString &reason, const QString &issuer)
{
    ProtoWriter w;
    w.string(1, issuer).string(2, hash).string(3, reason.trimmed());
    return {QStringLiteral("/norvale.attest.MsgRevoke"), w.toBytes()};
}

// ---- the wallet's index of signed pages ---------------------------------------------------

QList<QString> attestIndexFromText(const QString &stored)
{
    const Json json = Json::parse(stored.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_array())
        return {};
    QList<QString> hashes;
    for (const Json &item : json) {
        // One entry that is not text discards the whole index, so callers get either the complete
        // list or an empty one, never a partial list.
        if (!item.is_string())
            return {};
        hashes.append(fromStd(item.get<std::string>()));
    }
    return hashes;
}

QString attestIndexText(const QList<QString> &hashes)
{
    Json json = Json::array();
    for (const QString &hash : hashes)
        json.push_back(toStd(hash));
    return fromStd(json.dump());
}

// ---- shared readers -----------------------------------------------------------------------

std::optional<QDateTime> parseUtc(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) {
        // Nanosecond fractions, as Go writes them: milliseconds are kept.
        static const QRegularExpression longFraction(QStringLiteral(
            "^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\d+(Z|[+-]\\d\\d:?\\d\\d)?$"));
        // Cuts the fraction after three digits and puts the zone back: ".123456789Z" is parsed
        // again as ".123Z". The extra digits are dropped, not rounded.
        const QRegularExpressionMatch m = longFraction.match(text);
        if (m.hasMatch())
            t = QDateTime::fromString(m.captured(1) + m.captured(2), Qt::ISODateWithMs);
    }
    if (!t.isValid())
        return std::nullopt;
    return t.toUTC();
}

QString utcText(const QDateTime &time)
{
    // Converts to UTC before writing, so the stored text does not depend on the zone of `time`,
    // and it keeps milliseconds so that parseUtc gets the same instant back.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace qelt
