/*
 * Decodes protobuf messages against a fixed table of layouts, refuses bytes that are not in
 * canonical form, and turns the result into labelled rows. decodeStrict picks a layout, decodeAt
 * reads the fields and recurses into sub-messages and Any payloads, and encodeCanonical writes the
 * tree back for comparison with the input. The tree points into the static table behind specs(),
 * but owns its field bytes. namedFields walks it for rows and hands an Any payload without a
 * layout to genericFields, which guesses the structure from the wire format.
 */
#include "core/walletconnect/strict_proto.h"

#include "core/errors.h"
#include "core/proto.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>

namespace qelt::signdoc {

namespace {

using K = FieldKind;

// The wire type is the low three bits of a field key and the field number is the rest: key 0x0a is
// field 1, length-delimited. Types 3 and 4, the groups, have no constant and are rejected.
constexpr int kWireVarint = 0;
constexpr int kWireFixed64 = 1;
constexpr int kWireLengthDelimited = 2;
constexpr int kWireFixed32 = 5;
// Messages inside messages (an authz exec inside an exec...) beyond this are refused.
constexpr int kMaxDepth = 16;
// Protobuf gives field numbers 29 bits, so this is 536870911. The bound also keeps the casts to
// int in decodeAt within range.
constexpr qint64 kMaxFieldNumber = (qint64(1) << 29) - 1;

// For bytes that can be read but are not accepted; truncated input throws FormatError instead.
// [[noreturn]] lets callers go on after a failed check without returning a value.
[[noreturn]] void unusual()
{
    throw SignRequestException(unusualEncodingMessage());
}

const char *const kCoin = "cosmos.base.v1beta1.Coin";
const char *const kAny = "google.protobuf.Any";
const char *const kTimestamp = "google.protobuf.Timestamp";

// The layouts of every message the wallet reads. Fields the wallet does not know (a tip,
// a fee payer, extension options, multisig mode info) are left out on purpose: a request
// that uses them is refused rather than shown in part.
QHash<QString, MessageSpec> buildSpecs()
{
    QHash<QString, MessageSpec> s;
    // Sets both the key and the stored name. QHash::insert replaces, so a name added twice keeps
    // its last layout.
    const auto add = [&s](const char *name, QList<FieldSpec> fields) {
        s.insert(QString::fromLatin1(name), MessageSpec{QString::fromLatin1(name), std::move(fields)});
    };
    // An entry gives number, name, kind, whether it may repeat and, for K::message, the name of
    // the inner layout. K::any needs no such name, since its type URL picks the layout while
    // decoding.
    add(kAny, {{1, "type_url", K::text}, {2, "value", K::bytes}});
    add(kCoin, {{1, "denom", K::text}, {2, "amount", K::text}});
    // nanos is read as a 64-bit value too: protobuf writes a negative int32 sign-extended to 64
    // bits, so both have the same encoding.
    add(kTimestamp, {{1, "seconds", K::int64}, {2, "nanos", K::int64}});
    add("google.protobuf.Duration", {{1, "seconds", K::int64}, {2, "nanos", K::int64}});
    // The transaction.
    add("cosmos.tx.v1beta1.TxBody",
        {{1, "messages", K::any, true}, {2, "memo", K::text}, {3, "timeout_height", K::uint64}});
    add("cosmos.tx.v1beta1.AuthInfo",
        {{1, "signer_infos", K::message, true, "cosmos.tx.v1beta1.SignerInfo"},
         {2, "fee", K::message, false, "cosmos.tx.v1beta1.Fee"}});
    add("cosmos.tx.v1beta1.SignerInfo",
        {{1, "public_key", K::any},
         {2, "mode_info", K::message, false, "cosmos.tx.v1beta1.ModeInfo"},
         {3, "sequence", K::uint64}});
    add("cosmos.tx.v1beta1.ModeInfo", {{1, "single", K::message, false, "cosmos.tx.v1beta1.ModeInfo.Single"}});
    add("cosmos.tx.v1beta1.ModeInfo.Single", {{1, "mode", K::enumeration}});
    add("cosmos.tx.v1beta1.Fee", {{1, "amount", K::message, true, kCoin}, {2, "gas_limit", K::uint64}});
    // Reached through the Any in public_key by its type URL. An Any with a key type that has no
    // layout keeps its bytes undecoded.
    add("cosmos.crypto.secp256k1.PubKey", {{1, "key", K::bytes}});
    // Messages.
    add("cosmos.bank.v1beta1.MsgSend",
        {{1, "from_address", K::text}, {2, "to_address", K::text}, {3, "amount", K::message, true, kCoin}});
    // The numbers jump from 3 to 5. A field number without an entry makes decodeAt refuse the
    // whole message, so the gaps in these tables matter as much as the entries.
    add("cosmwasm.wasm.v1.MsgExecuteContract",
        {{1, "sender", K::text}, {2, "contract", K::text}, {3, "msg", K::bytes}, {5, "funds", K::message, true, kCoin}});
    add("norvale.assets.MsgSendNFT",
        {{1, "sender", K::text}, {2, "class_id", K::text}, {3, "id", K::text}, {4, "receiver", K::text}});
    add("norvale.assets.MsgMintNFT",
        {{1, "minter", K::text}, {2, "class_id", K::text}, {3, "id", K::text}, {4, "recipient", K::text},
         {5, "uri", K::text}, {6, "uri_hash", K::text}, {7, "data", K::text}, {8, "fee", K::message, false, kCoin}});
    add("norvale.assets.MsgCreateClass",
        {{1, "creator", K::text}, {2, "id", K::text}, {3, "name", K::text}, {4, "symbol", K::text},
         {5, "description", K::text}, {6, "uri", K::text}, {7, "uri_hash", K::text}, {10, "soulbound", K::boolean},
         {11, "mutable", K::boolean}, {12, "max_supply", K::uint64}, {13, "fee", K::message, false, kCoin}});
    // The supplies are text here, while MsgCreateClass has max_supply as a varint. The kind must
    // match the wire: text declared as uint64 would be refused for its wire type.
    add("norvale.assets.MsgCreateToken",
        {{1, "creator", K::text}, {2, "subdenom", K::text}, {3, "name", K::text}, {4, "symbol", K::text},
         {5, "decimals", K::uint64}, {6, "description", K::text}, {7, "uri", K::text}, {9, "max_supply", K::text},
         {10, "initial_supply", K::text}, {11, "uri_hash", K::text}, {12, "fee", K::message, false, kCoin}});
    add("norvale.assets.MsgMintTokens",
        {{1, "sender", K::text}, {2, "denom", K::text}, {3, "amount", K::text}, {4, "recipient", K::text},
         {5, "fee", K::message, false, kCoin}});
    // Handing over control: authz and feegrant.
    add("cosmos.authz.v1beta1.MsgGrant",
        {{1, "granter", K::text}, {2, "grantee", K::text}, {3, "grant", K::message, false, "cosmos.authz.v1beta1.Grant"}});
    add("cosmos.authz.v1beta1.Grant", {{1, "authorization", K::any}, {2, "expiration", K::message, false, kTimestamp}});
    add("cosmos.authz.v1beta1.MsgExec", {{1, "grantee", K::text}, {2, "msgs", K::any, true}});
    add("cosmos.authz.v1beta1.MsgRevoke", {{1, "granter", K::text}, {2, "grantee", K::text}, {3, "msg_type_url", K::text}});
    add("cosmos.authz.v1beta1.GenericAuthorization", {{1, "msg", K::text}});
    add("cosmos.bank.v1beta1.SendAuthorization",
        {{1, "spend_limit", K::message, true, kCoin}, {2, "allow_list", K::text, true}});
    add("cosmos.feegrant.v1beta1.MsgGrantAllowance", {{1, "granter", K::text}, {2, "grantee", K::text}, {3, "allowance", K::any}});
    add("cosmos.feegrant.v1beta1.MsgRevokeAllowance", {{1, "granter", K::text}, {2, "grantee", K::text}});
    add("cosmos.feegrant.v1beta1.BasicAllowance",
        {{1, "spend_limit", K::message, true, kCoin}, {2, "expiration", K::message, false, kTimestamp}});
    add("cosmos.feegrant.v1beta1.PeriodicAllowance",
        {{1, "basic", K::message, false, "cosmos.feegrant.v1beta1.BasicAllowance"},
         {2, "period", K::message, false, "google.protobuf.Duration"},
         {3, "period_spend_limit", K::message, true, kCoin},
         {4, "period_can_spend", K::message, true, kCoin},
         {5, "period_reset", K::message, false, kTimestamp}});
    // The allowance inside is an Any again, so a spend limit can sit several layouts down: this
    // one around a PeriodicAllowance around its BasicAllowance. decodeAt follows them all.
    add("cosmos.feegrant.v1beta1.AllowedMsgAllowance", {{1, "allowance", K::any}, {2, "allowed_messages", K::text, true}});
    return s;
}

const QHash<QString, MessageSpec> &specs()
{
    // Built on first use and never changed. Decoded messages hold raw pointers to these specs and
    // their fields, so the table must not be modified or rebuilt while the program runs.
    static const QHash<QString, MessageSpec> all = buildSpecs();
    return all;
}

// A varint of at most 64 bits, written in its shortest form.
class StrictReader {
public:
    explicit StrictReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_pos >= m_bytes.size(); }

    std::uint64_t varint()
    {
        std::uint64_t value = 0;
        // Each byte gives seven bits, low ones first: ac 02 is 44 + (2 << 7) = 300. Ten bytes
        // would cover 70 bits, so the tenth may carry nothing but bit 63.
        for (int i = 0; i < 10; ++i) {
            if (atEnd())
                throw FormatError(QStringLiteral("truncated varint"));
            const auto byte = std::uint8_t(m_bytes[m_pos++]);
            if (i == 9 && byte > 1)
                unusual(); // more than 64 bits
            value |= std::uint64_t(byte & 0x7f) << (7 * i);
            if ((byte & 0x80) == 0) {
                // A last byte of 0 adds no bits: 80 00 is just 0 in two bytes. A lone 00 passes
                // here, and decodeAt decides whether a 0 may stand.
                if (byte == 0 && i > 0)
                    unusual(); // a longer form than needed
                return value;
            }
        }
        unusual();
    }

    QByteArrayView take(std::uint64_t n)
    {
        // Compared as unsigned before any cast, because a length beyond the range of qsizetype
        // would turn negative and pass a signed test. m_pos never goes past the end, so the
        // subtraction cannot wrap.
        if (n > std::uint64_t(m_bytes.size() - m_pos))
            throw FormatError(QStringLiteral("truncated field"));
        const QByteArrayView view = m_bytes.sliced(m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return view;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

bool validUtf8(QByteArrayView bytes)
{
    // Calling the decoder only prepares the work; making the QString runs it, so hasError() would
    // report nothing without the otherwise unused text. Stateless makes a sequence cut off at the
    // end count as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

int wireTypeOf(FieldKind kind)
{
    switch (kind) {
    case K::uint64:
    case K::int64:
    case K::boolean:
    case K::enumeration:
        return kWireVarint;
    // Text, bytes, messages and Any travel as a length and content. A new varint kind must be
    // listed above, or decodeAt would refuse its fields for their wire type.
    default:
        return kWireLengthDelimited;
    }
}

// Reads one message and recurses for those inside it; the top level is depth 0 and 16 is the last
// depth allowed. Empty input gives a message with no fields, which in proto3 means that all of
// them have their defaults.
DecodedMessage decodeAt(const MessageSpec &spec, QByteArrayView bytes, int depth)
{
    if (depth > kMaxDepth)
        unusual();
    DecodedMessage out;
    out.spec = &spec;
    StrictReader reader(bytes);
    QSet<int> seen;
    // Starts below every valid number. Fields 1, 3, 3, 5 pass if 3 is repeated; 1, 3, 2 is
    // refused, and so is a second 1 when 1 is not repeated.
    int last = 0;
    while (!reader.atEnd()) {
        const std::uint64_t key = reader.varint();
        const std::uint64_t number = key >> 3;
        if (number < 1 || number > std::uint64_t(kMaxFieldNumber))
            unusual();
        const int wireType = int(key & 7);
        // Groups and the undefined types 6 and 7 are a format error. Fixed 32-bit and 64-bit
        // fields pass this test but match no kind in the table, so the next one refuses them.
        if (wireType != kWireVarint && wireType != kWireFixed64 && wireType != kWireLengthDelimited
            && wireType != kWireFixed32)
            throw FormatError(QStringLiteral("unsupported wire type %1").arg(wireType));
        const FieldSpec *fs = spec.field(qint64(number));
        if (!fs || int(key & 7) != wireTypeOf(fs->kind))
            unusual();
        // Field order, and a repeated field all in one run.
        if (int(number) < last || (int(number) == last && !fs->repeated))
            unusual();
        if (int(number) != last && seen.contains(int(number)))
            unusual();
        seen.insert(int(number));
        last = int(number);
        DecodedField f;
        f.spec = fs;
        if (wireTypeOf(fs->kind) == kWireVarint) {
            const std::uint64_t v = reader.varint();
            if ((fs->kind == K::boolean && v > 1) || v == 0)
                unusual(); // a default written out, or a boolean that is not 0 or 1
            // A negative int64 is kept as its unsigned 64-bit pattern: -1 is stored as
            // 18446744073709551615, and namedFields turns it back.
            f.number = BigInt(v);
        } else {
            const QByteArrayView value = reader.take(reader.varint());
            // A copy, so the result does not depend on the caller's buffer. Sub-messages keep
            // their bytes too, although encodeCanonical writes those from the decoded form.
            f.bytes = value.toByteArray();
            if (fs->kind == K::text && (value.isEmpty() || !validUtf8(value)))
                unusual();
            if (fs->kind == K::bytes && value.isEmpty())
                unusual();
            // An empty sub-message is allowed, unlike empty text or bytes: protobuf tells a
            // present one from an absent one, and encodeCanonical writes it.
            if (fs->kind == K::message) {
                // The pointer is used unchecked, so each inner layout named in buildSpecs needs
                // its own entry there.
                const MessageSpec *inner = messageSpec(QString::fromLatin1(fs->message));
                f.message = std::make_shared<DecodedMessage>(decodeAt(*inner, value, depth + 1));
            } else if (fs->kind == K::any) {
                auto any = std::make_shared<DecodedMessage>(decodeAt(*messageSpec(QString::fromLatin1(kAny)), value, depth + 1));
                // The payload gets the same depth as its Any, so a message inside an Any costs one
                // level, not two. Without a known layout `payload` stays null and the raw value
                // remains. A known type without a value decodes as a message with no fields.
                if (const MessageSpec *payload = specOfTypeUrl(any->typeUrl()))
                    any->payload = std::make_shared<DecodedMessage>(decodeAt(*payload, any->anyValue(), depth + 1));
                f.message = std::move(any);
            }
        }
        out.fields.append(std::move(f));
    }
    return out;
}

QString hexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

// Printable UTF-8: valid, and no control characters but line breaks and tabs.
bool printable(QByteArrayView bytes)
{
    // Empty bytes do not count as printable, so genericFields lists an empty field as bytes, not
    // as text.
    if (bytes.isEmpty() || !validUtf8(bytes))
        return false;
    for (const QChar c : QString::fromUtf8(bytes)) {
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// `varint` is filled for wire type 0 and `bytes` for the others. The view points into the buffer
// given to readLoose, which must outlive the list.
struct RawField {
    qint64 number = 0;
    int wireType = 0;
    std::uint64_t varint = 0;
    QByteArrayView bytes;
};

// The bytes as a message of any layout; none when they do not read as one to the end.
std::optional<QList<RawField>> readLoose(QByteArrayView bytes)
{
    QList<RawField> out;
    qsizetype pos = 0;
    // Looser than StrictReader: forms longer than needed are accepted, and the loop below takes
    // fields in any order and any number of times. Input that ends inside a varint gives false.
    const auto varint = [&](std::uint64_t &value) {
        value = 0;
        for (int i = 0; i < 10 && pos < bytes.size(); ++i) {
            const auto byte = std::uint8_t(bytes[pos++]);
            value |= std::uint64_t(byte & 0x7f) << (7 * i);
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    };
    const auto take = [&](std::uint64_t n, QByteArrayView &view) {
        if (n > std::uint64_t(bytes.size() - pos))
            return false;
        view = bytes.sliced(pos, qsizetype(n));
        pos += qsizetype(n);
        return true;
    };
    while (pos < bytes.size()) {
        std::uint64_t key = 0;
        if (!varint(key) || (key >> 3) < 1 || (key >> 3) > std::uint64_t(kMaxFieldNumber))
            return std::nullopt;
        RawField f;
        f.number = qint64(key >> 3);
        f.wireType = int(key & 7);
        std::uint64_t length = 0;
        // Stays false for the group types and for 6 and 7, so one such field makes the entire
        // input unreadable as a message.
        bool ok = false;
        switch (f.wireType) {
        case kWireVarint:
            ok = varint(f.varint);
            break;
        case kWireFixed64:
            ok = take(8, f.bytes);
            break;
        case kWireLengthDelimited:
            ok = varint(length) && take(length, f.bytes);
            break;
        case kWireFixed32:
            ok = take(4, f.bytes);
            break;
        default:
            break;
        }
        if (!ok)
            return std::nullopt;
        out.append(f);
    }
    return out;
}

} // namespace

QString unusualEncodingMessage()
{
    return QStringLiteral("This request is encoded in an unusual way, so it can't be shown safely and will not be signed.");
}

// Null means that the layout does not know the number, which decodeAt turns into a refusal.
const FieldSpec *MessageSpec::field(qint64 number) const
{
    for (const FieldSpec &f : fields)
        if (f.number == number)
            return &f;
    return nullptr;
}

const MessageSpec *messageSpec(const QString &name)
{
    const auto it = specs().find(name);
    return it == specs().end() ? nullptr : &*it;
}

const MessageSpec *specOfTypeUrl(const QString &typeUrl)
{
    // Matches the form "/cosmos.bank.v1beta1.MsgSend". A URL with a host in front of the slash
    // gets no layout, and its value is shown by genericFields.
    if (!typeUrl.startsWith(QLatin1Char('/')))
        return nullptr;
    const QString name = typeUrl.mid(1);
    // The transaction's own envelopes never travel inside an Any.
    if (name.startsWith(QLatin1String("cosmos.tx.")) || name.startsWith(QLatin1String("google.protobuf.")))
        return nullptr;
    return messageSpec(name);
}

// decodeStrict refuses scalar defaults that are written out, so null can stand for 0 or empty as
// well as absent. The pointer leads into `fields` and is valid only as long as that list.
const DecodedField *DecodedMessage::first(int number) const
{
    for (const DecodedField &f : fields)
        if (f.spec->number == number)
            return &f;
    return nullptr;
}

QList<const DecodedField *> DecodedMessage::all(int number) const
{
    QList<const DecodedField *> out;
    for (const DecodedField &f : fields)
        if (f.spec->number == number)
            out.append(&f);
    return out;
}

QString DecodedMessage::text(int number) const
{
    const DecodedField *f = first(number);
    return f ? f->text() : QString();
}

// Number 2 is the value in the layout of Any; on another message this would return the bytes of
// whatever its field 2 is.
QByteArray DecodedMessage::anyValue() const
{
    const DecodedField *f = first(2);
    return f ? f->bytes : QByteArray();
}

DecodedMessage decodeStrict(const QString &specName, QByteArrayView bytes)
{
    // A name without a layout is refused with the same exception as a bad encoding.
    const MessageSpec *spec = messageSpec(specName);
    if (!spec)
        unusual();
    DecodedMessage m = decodeAt(*spec, bytes, 0);
    // What was read, written again, must be what came: then every reader reads the same.
    if (encodeCanonical(m) != bytes)
        unusual();
    return m;
}

QByteArray encodeCanonical(const DecodedMessage &message)
{
    // The writer leaves out zero integers and empty texts and bytes, and always writes
    // sub-messages: the canonical form.
    ProtoWriter w;
    QList<const DecodedField *> ordered;
    for (const DecodedField &f : message.fields)
        ordered.append(&f);
    // Stable, because the elements of a repeated field share a number and their order has meaning:
    // swapping two messages of a transaction would change it.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const DecodedField *a, const DecodedField *b) { return a->spec->number < b->spec->number; });
    for (const DecodedField *f : ordered) {
        const int n = f->spec->number;
        switch (f->spec->kind) {
        case K::uint64:
        case K::int64:
        case K::boolean:
        case K::enumeration:
            w.uint64(n, f->number);
            break;
        case K::text:
        case K::bytes:
            w.bytes(n, f->bytes);
            break;
        case K::message:
            w.message(n, encodeCanonical(*f->message));
            break;
        case K::any: {
            const DecodedMessage &any = *f->message;
            // A decoded payload is written again from its fields, so the comparison in
            // decodeStrict reaches inside the Any. An unknown payload is copied as it came, so its
            // inner encoding is not checked.
            const QByteArray value = any.payload ? encodeCanonical(*any.payload) : any.anyValue();
            w.message(n, ProtoWriter().string(1, any.typeUrl()).bytes(2, value).toBytes());
            break;
        }
        }
    }
    return w.toBytes();
}

QList<DetailRow> genericFields(QByteArrayView bytes, int depth)
{
    QList<DetailRow> rows;
    const auto fields = readLoose(bytes);
    // Empty input does read as a message, one without fields, and gives no rows.
    if (!fields) {
        rows.append({depth, QStringLiteral("bytes"), hexText(bytes)});
        return rows;
    }
    for (const RawField &f : *fields) {
        const QString number = QStringLiteral("#%1").arg(f.number);
        switch (f.wireType) {
        case kWireVarint:
            rows.append({depth, number + QStringLiteral(" varint"), QString::number(f.varint)});
            break;
        case kWireFixed64:
        case kWireFixed32:
            rows.append({depth, number + (f.wireType == kWireFixed64 ? QStringLiteral(" fixed64") : QStringLiteral(" fixed32")),
                         hexText(f.bytes)});
            break;
        default:
            // Wire type 2 does not tell what it holds, so text is tried first, then a message,
            // then hex. The bytes 28 41 are shown as the text "(A", although they also read as
            // field 5 with varint 65. 0a 01 41 contains a control character, so it becomes a
            // message whose field 1 is the text "A". From kMaxDepth on, nesting is no longer
            // followed and hex is shown.
            if (printable(f.bytes)) {
                rows.append({depth, number + QStringLiteral(" text"), QString::fromUtf8(f.bytes)});
            } else if (const auto nested = readLoose(f.bytes); nested && !nested->isEmpty() && depth < kMaxDepth) {
                rows.append({depth, number + QStringLiteral(" message"), QString()});
                rows.append(genericFields(f.bytes, depth + 1));
            } else {
                rows.append({depth, number + QStringLiteral(" bytes"), hexText(f.bytes)});
            }
        }
    }
    return rows;
}

// Rows follow the order of `fields`, and children stand one level below their parent. An absent
// field gives no row, so a value of 0 does not show up at all.
QList<DetailRow> namedFields(const DecodedMessage &message, int depth)
{
    QList<DetailRow> rows;
    for (const DecodedField &f : message.fields) {
        const QString label = QString::fromLatin1(f.spec->name);
        switch (f.spec->kind) {
        case K::uint64:
        case K::enumeration:
            rows.append({depth, label, QString::fromStdString(f.number.str())});
            break;
        case K::int64:
            // Goes from the unsigned pattern back to signed: 18446744073709551615 becomes -1.
            // Without the casts a negative number of seconds would show as a huge one.
            rows.append({depth, label, QString::number(qint64(f.number.convert_to<std::uint64_t>()))});
            break;
        case K::boolean:
            // decodeAt refuses a boolean written as 0, so one that is present is true.
            rows.append({depth, label, QStringLiteral("true")});
            break;
        case K::text:
            rows.append({depth, label, f.text()});
            break;
        case K::bytes:
            // The msg of a MsgExecuteContract is normally JSON and so appears as text; bytes that
            // are not printable appear as hex.
            rows.append({depth, label, printable(f.bytes) ? f.text() : hexText(f.bytes)});
            break;
        case K::message:
            rows.append({depth, label, QString()});
            rows.append(namedFields(*f.message, depth + 1));
            break;
        case K::any: {
            const DecodedMessage &any = *f.message;
            // The type URL takes the place of the value, so a type without a layout is still named
            // above its raw fields. The payload's rows come directly below, with no row for the
            // Any's own two fields.
            rows.append({depth, label, any.typeUrl()});
            if (any.payload)
                rows.append(namedFields(*any.payload, depth + 1));
            else if (!any.anyValue().isEmpty())
                rows.append(genericFields(any.anyValue(), depth + 1));
            break;
        }
        }
    }
    return rows;
}

} // namespace qelt::signdoc
