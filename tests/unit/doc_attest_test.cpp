/*
 * Checks the path of a signed document page: its text and name are normalised, hashed with a salt,
 * packed as compressed JSON into a QR stamp and read back, and the chain messages and replies
 * around it are encoded and parsed. The helper page() supplies one standard page, while stampOf()
 * builds stamps the encoder would not write, so the decoder can be tried on its own. Fixed hashes,
 * stamps and hex strings pin the exact bytes, so a change of format shows up even where a round
 * trip would still succeed. The list of custom document types is shared state that its test fills
 * and clears again.
 */
#include "core/bech32.h"
#include "core/documents/attest.h"
#include "core/errors.h"

#include "support/table_text.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <zlib.h>

using namespace qelt;
using namespace qelt::testing;

namespace {

// Salt and issuer are part of the fixed hashes and stamps below; changing either means computing
// those values anew.
const QString kSalt = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kIssuer = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");

// The standard page, page 1 of 2, with the name first because it is what tests vary most. The
// constructor tidies name and text but does not check ranges or slugs, which is why page 0 or the
// type "Job Letter" can be encoded further down and is refused only on decoding.
DocPage page(const QString &name = {}, const QString &text = QStringLiteral("Hello\nWorld"),
             qint64 number = 1, qint64 pages = 2, const QString &type = QStringLiteral("invoice"))
{
    return DocPage(kSalt, type, number, pages, kIssuer, name, text);
}

// A stamp made from any JSON text, so that payloads the encoder never writes can be tried.
QString stampOf(const QByteArray &json, const char *prefix = "norvale-doc:v1:")
{
    z_stream z{};
    // Negative window bits select raw DEFLATE, with neither zlib header nor checksum, which is the
    // form the stamps use.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() must be asked after the init, as its answer depends on the settings. With a
    // buffer of that size a single deflate() call with Z_FINISH completes, so no loop is needed.
    QByteArray out(int(deflateBound(&z, uLong(json.size()))), 0);
    // The cast only satisfies the signature of zlib, whose input pointer is not const by default;
    // deflate() reads the input and does not write to it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(json.data()));
    z.avail_in = uInt(json.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from its upper bound to the bytes really written; leftover zeros would
    // otherwise be encoded into the stamp.
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return QString::fromLatin1(prefix)
        + QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The decoder's failure text, or "ok".
std::string decodeOutcome(const QString &stamp)
{
    // Only FormatError becomes text. Members of the wrong JSON type raise TypeError, which passes
    // through here and is tested separately with EXPECT_THROW.
    try {
        decodeQrPayload(stamp);
        return "ok";
    } catch (const FormatError &e) {
        return s(e.message());
    }
}

// ---- normalisation -------------------------------------------------------------------

TEST(DocNormalize, Text)
{
    struct Case {
        const char *input;
        const char *expected;
    };
    // CR LF, a lone CR and LF all end a line; lines are then trimmed and empty ones dropped. Runs
    // of spaces, tabs and no-break spaces shrink to one space, and curly quotes and primes become
    // plain ones. Text that is blank throughout ends as an empty string. A bar is kept, although a
    // name may not contain one.
    const Case cases[] = {
        // CR LF, an empty line, leading spaces, two no-break spaces between two words.
        {"Dear Ann,\r\n\r\n   pay\u00a0\u00a0now\r\n", "Dear Ann,\npay now"},
        {"a\rb\r\n\rc", "a\nb\nc"},
        {"\u2018quoted\u2019 \u201cword\u201d \u201a\u201b\u2032 \u201e\u201f\u2033", "'quoted' \"word\" ''' \"\"\""},
        {"tab\there  and   there \t ", "tab here and there"},
        {"e\u0301t\u00e9", "\u00e9t\u00e9"}, // NFC
        {"\u00ab\u2039x\u203a\u00bb", "\u00ab\u2039x\u203a\u00bb"}, // no other quote is mapped
        {" \n \t\n\u00a0", ""},
        {"a|b\n\n\n", "a|b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(normalizeDocText(QString::fromUtf8(c.input))), c.expected) << c.input;
}

TEST(DocNormalize, NamesAndTheirProblems)
{
    // Unlike in text, a line break in a name turns into a space, so a name is a single line.
    EXPECT_EQ(s(normalizeDocName(QStringLiteral("  March\r\n rent\t2025 "))), "March rent 2025");
    EXPECT_EQ(s(normalizeDocName(QString::fromUtf8("em\u2003space"))), "em space");

    struct Case {
        QString name;
        const char *problem;
    };
    // An empty name is no problem, as a page need not have one. The last case has 3 + 100 + 2 =
    // 105 characters as typed but 100 once trimmed, and so just fits.
    const Case cases[] = {
        {QString(), "<none>"},
        {QStringLiteral("Lease | part 2"), "A name cannot contain \"|\""},
        {QString(100, u'x'), "<none>"},
        {QString(101, u'x'), "At most 100 characters"},
        // Counted after normalisation: the spaces around go.
        {QStringLiteral("   ") + QString(100, u'x') + QStringLiteral("\n\n"), "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(opt(docNameProblem(c.name)), c.problem) << s(c.name);
}

// ---- hash, payload ---------------------------------------------------------------------

TEST(DocHash, PreimageFollowsTheName)
{
    // SHA-256 of "norvale-doc-v1|{salt}|invoice|1/2|Hello\nWorld" and of the v2 preimage
    // with the name "March rent", computed independently.
    EXPECT_EQ(s(page().hash()), "1e7c970b04c15ab306ca3d4fbec1c43ac43febd381c60857a7b67b0cd9236f7a");
    // The name is tidied to "March rent" before hashing, so stray spaces typed by a user do not
    // change the hash.
    EXPECT_EQ(s(page(QStringLiteral(" March  rent ")).hash()),
              "94a9d7c0de3d8323b5a6b62315e1ac4b2d617f899816656677b5c1cca94a66ab");
    // The record stores canonical text, so untidy input hashes the same.
    EXPECT_EQ(page({}, QStringLiteral("  Hello \r\n\r\nWorld\n")).hash(), page().hash());
}

TEST(DocSalt, FreshHexEveryTime)
{
    // 32 lowercase hex digits are 128 bits. Two equal salts in a row are so unlikely that the
    // inequality below does not make the test flaky.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    const QString a = newDocSalt();
    EXPECT_TRUE(hex.match(a).hasMatch()) << s(a);
    EXPECT_NE(a, newDocSalt());
}

// Compares whole stamps and not just what they decode to, so key order, JSON spacing, compression
// settings and the Base64 alphabet are all pinned. Another deflater may validly produce different
// bytes for the same JSON and would then fail here.
TEST(DocPayload, EncodesLikeAnIndependentDeflater)
{
    // Made with Python's zlib (raw DEFLATE, level 9) over the compact JSON of the
    // canonical page (the typographic quotes are plain ones by then).
    EXPECT_EQ(s(encodeQrPayload(page())),
              "norvale-doc:v1:JY7LCoMwEEX_ZdYuTHz7Bf2DbgolTkYRUvMYlcTSf29Kd5fD4XDfwMrsMEJZCiFlVdV107Rt1_X9MCg1"
              "TYhaE80zFKAtPvfkKNvrdtoVKUOnlgzEfzCMsoCV-aCQLbT8six8cj46P3gMzNci3Rl9G7i8_FKlhI25zi4eubVT_F25kTH2"
              "sd1tMBo-Xw");
    // A page with a name switches the prefix to v2 and adds the name to the JSON; the accented
    // letter and the quotes check that normalised UTF-8 goes in.
    EXPECT_EQ(s(encodeQrPayload(page(QStringLiteral("March rent"),
                                     QString::fromUtf8("Caf\u00e9 \u201cx\u201d")))),
              "norvale-doc:v2:JY5LCoMwFEW3Im_swMS_0467A6HEZ7SCnyQvSmLpgrqObqyRzi6Hw-G-gMRsoYEkYYzzNM2yPC-Ksqyquhai6xD7XsphgBj6DR_WKxnsaT22CWWASowBsP8gaHgME9EuTbBwo2Ujpr3STulaoyE6R64OpwtDyanH1HvM5_Mo3R5aq1iu-F0YfEZGrjYwK9117yaG7ydqwbUA7x8");
}

TEST(DocPayload, RoundTrips)
{
    // Covers an emoji that needs two UTF-16 units, characters JSON must escape, the last page of a
    // document and a long text that compresses strongly.
    const DocPage pages[] = {
        page(),
        page(QStringLiteral("March rent")),
        page({}, QString::fromUtf8("\u00c5ngstr\u00f6m \U0001F600 \"quotes\" \\ back|slash"), 3, 3),
        page({}, QString(3000, u'x')),
    };
    for (const DocPage &p : pages) {
        const QString stamp = encodeQrPayload(p);
        EXPECT_TRUE(isDocStamp(stamp));
        // The version follows from the name alone: v2 exactly when there is one.
        EXPECT_EQ(stamp.startsWith(QStringLiteral("norvale-doc:v2:")), !p.name().isEmpty());
        // None of "=", "+" and "/" may appear, since the body is unpadded and uses the URL
        // alphabet.
        EXPECT_FALSE(stamp.contains(u'=') || stamp.contains(u'+') || stamp.contains(u'/'));
        EXPECT_EQ(decodeQrPayload(stamp), p) << s(stamp);
    }
    // "name" is written only when there is one.
    EXPECT_EQ(page().toJson().dump(),
              R"({"salt":"00112233445566778899aabbccddeeff","doc_type":"invoice","page":1,"pages":2,)"
              R"("issuer":"cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu","text":"Hello\nWorld"})");
    EXPECT_TRUE(page(QStringLiteral("n")).toJson().contains("name"));
}

TEST(DocPayload, EveryFailure)
{
    const QString v1 = encodeQrPayload(page());
    const QString v2 = encodeQrPayload(page(QStringLiteral("March rent")));
    // Swaps only the version and keeps the body. Both prefixes are 15 characters long, so one
    // constant fits either.
    const auto swapPrefix = [](const QString &stamp, const char *prefix) {
        return QString::fromLatin1(prefix) + stamp.mid(kQrPayloadPrefixLength);
    };
    // The members every payload needs, apart from name and text, which the cases add. Salt "s" and
    // issuer "i" are enough: some cases with this head decode without complaint, so their form is
    // not checked.
    const QByteArray head = R"("salt":"s","doc_type":"invoice","page":1,"pages":1,"issuer":"i")";
    const auto json = [&](const char *rest) { return "{" + head + rest + "}"; };
    // A body of 4n+1 Base64 digits cannot be padded into whole bytes.
    QString oneDigitTooMany = v1;
    // Each Base64 digit carries 6 bits, so a single digit left over after groups of four can't
    // fill a byte. At most three rounds reach that length.
    while ((oneDigitTooMany.size() - kQrPayloadPrefixLength) % 4 != 1)
        oneDigitTooMany.append(u'A');

    struct Case {
        const char *what;
        QString stamp;
        const char *expected;
    };
    // The three texts mark three stages: the prefix is compared, case included; then Base64,
    // DEFLATE, UTF-8 and JSON are undone; last, the members are checked. Untidy text or names are
    // refused and not repaired, because the hash is taken over the tidy form. A null name counts
    // as absent and so suits v1. Page 1.9 of 1 passes because the fraction is dropped; rounding
    // would give 2, beyond the last page. The replace() leaves "pages" alone, since the pattern
    // includes the closing quote.
    const Case cases[] = {
        {"other text", QStringLiteral("https://example.com"), "Not a norvale document stamp"},
        {"unknown version", QStringLiteral("norvale-doc:v3:abcd"), "Not a norvale document stamp"},
        {"upper case prefix", v1.toUpper(), "Not a norvale document stamp"},
        {"truncated", v1.left(v1.size() - 6), "The stamp is damaged or incomplete"},
        {"one Base64 digit too many", oneDigitTooMany, "The stamp is damaged or incomplete"},
        {"standard alphabet", v1 + QStringLiteral("+/"), "The stamp is damaged or incomplete"},
        {"empty body", QStringLiteral("norvale-doc:v1:"), "The stamp is damaged or incomplete"},
        {"not DEFLATE", QStringLiteral("norvale-doc:v1:SGVsbG8gd29ybGQ"), "The stamp is damaged or incomplete"},
        {"not JSON", stampOf("hello"), "The stamp is damaged or incomplete"},
        {"a JSON list", stampOf("[1,2]"), "The stamp is damaged or incomplete"},
        {"bad UTF-8", stampOf(json(",\"text\":\"caf\xe9\"")), "The stamp is damaged or incomplete"},
        {"v1 carrying a name", swapPrefix(v2, "norvale-doc:v1:"), "The stamp does not follow format v1"},
        {"v2 without a name", swapPrefix(v1, "norvale-doc:v2:"), "The stamp does not follow format v2"},
        {"v2 with an empty name", stampOf(json(",\"name\":\"\",\"text\":\"t\""), "norvale-doc:v2:"),
         "The stamp does not follow format v2"},
        {"v2 with an untidy name", stampOf(json(",\"name\":\" a\",\"text\":\"t\""), "norvale-doc:v2:"),
         "The stamp does not follow format v2"},
        {"v2 with a bar in the name", stampOf(json(",\"name\":\"a|b\",\"text\":\"t\""), "norvale-doc:v2:"),
         "The stamp does not follow format v2"},
        {"v1 with a null name", stampOf(json(",\"name\":null,\"text\":\"t\"")), "ok"},
        {"page 0", encodeQrPayload(page({}, QStringLiteral("t"), 0, 1)), "The stamp does not follow format v1"},
        {"pages below page", encodeQrPayload(page({}, QStringLiteral("t"), 3, 2)),
         "The stamp does not follow format v1"},
        {"bad type slug", encodeQrPayload(page({}, QStringLiteral("t"), 1, 1, QStringLiteral("Job Letter"))),
         "The stamp does not follow format v1"},
        {"trailing space", stampOf(json(",\"text\":\"a \"")), "The stamp does not follow format v1"},
        {"blank line", stampOf(json(",\"text\":\"a\\n\\nb\"")), "The stamp does not follow format v1"},
        {"no text", stampOf(json("")), "The stamp does not follow format v1"},
        {"fractional page", stampOf(json(",\"text\":\"t\"").replace("\"page\":1", "\"page\":1.9")), "ok"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeOutcome(c.stamp), c.expected) << c.what;

    // A member of the wrong JSON type is a type error, not a format error.
    EXPECT_THROW(decodeQrPayload(stampOf(json(",\"text\":5"))), TypeError);
    // The text "1" is not taken as a page number here, unlike in the replies from the chain tested
    // further down.
    EXPECT_THROW(decodeQrPayload(stampOf("{\"page\":\"1\",\"text\":\"t\"}")), TypeError);
}

TEST(DocPayload, InflationIsBounded)
{
    // 1 KiB of DEFLATE that would inflate to about a megabyte of spaces inside a JSON text.
    QByteArray huge = R"({"salt":"s","doc_type":"x","page":1,"pages":1,"issuer":"i","text":")";
    // 4 * 1024 * 1024 spaces shrink to a few kilobytes, as DEFLATE reaches about 1000 to 1. Blank
    // text would also break the format rules, but the text expected below is the one for damage,
    // so the decoder must give up while inflating and not after building the whole string.
    huge += QByteArray(4 * 1024 * 1024, ' ');
    huge += "\"}";
    EXPECT_EQ(decodeOutcome(stampOf(huge)), "The stamp is damaged or incomplete");
}

// ---- subject, placeholders, types --------------------------------------------------------

TEST(DocSubject, AddressOrDid)
{
    // Twenty bytes is the length of an ordinary account address; encoding them here gives a valid
    // checksum without a fixed string.
    const QString address = bech32Encode(QByteArray(20, '\x07'));
    const std::string did = "did:norvale:" + s(address);
    EXPECT_EQ(opt(subjectDid(address)), did);
    EXPECT_EQ(opt(subjectDid(QStringLiteral("did:norvale:") + address)), did);
    // Whitespace around the whole input is trimmed, but a space between the prefix and the address
    // is refused, as the next case shows.
    EXPECT_EQ(opt(subjectDid(QStringLiteral("  did:norvale:") + address + QStringLiteral("\n"))), did);
    EXPECT_EQ(opt(subjectDid(QStringLiteral("did:norvale: ") + address)), "<none>");
    // Replacing the last character breaks the Bech32 checksum. This works only while the address
    // does not itself end in "q", so check that if the bytes above change.
    EXPECT_EQ(opt(subjectDid(address.left(address.size() - 1) + u'q')), "<none>");
    EXPECT_EQ(opt(subjectDid(QStringLiteral("did:norvale:"))), "<none>");
    EXPECT_EQ(opt(subjectDid(QString())), "<none>");
}

TEST(DocPlaceholders, DistinctInOrder)
{
    // A repeated [Name] is listed once, at its first place. Empty brackets and ones that run over
    // a line break do not count, and of nested brackets only the inner pair does.
    EXPECT_EQ(unfilledPlaceholders(QStringLiteral("Dear [Name], on [Date] we [Name] paid [] [a\nb] [[x]]")),
              (QStringList{QStringLiteral("[Name]"), QStringLiteral("[Date]"), QStringLiteral("[x]")}));
    // 40 characters between the brackets are still a placeholder and 41 are not, so longer
    // bracketed passages count as ordinary text.
    EXPECT_EQ(unfilledPlaceholders(QLatin1Char('[') + QString(40, u'y') + QLatin1Char(']')).size(), 1);
    EXPECT_TRUE(unfilledPlaceholders(QLatin1Char('[') + QString(41, u'y') + QLatin1Char(']')).isEmpty());
}

TEST(DocTypes, SlugsWordsAndLabels)
{
    struct SlugCase {
        QString name;
        const char *slug;
    };
    // Letters are lowered, and each run of other characters becomes one hyphen. "Ab " and 40 c's
    // give "ab-" plus 29 c's, 32 in all. With 31 a's the cut at 32 falls just after the hyphen,
    // which is then dropped, leaving 31. É is not an ASCII letter, so of "Été" only "t" remains,
    // and a name without usable characters has no slug.
    const SlugCase slugs[] = {
        {QStringLiteral("  Lease Agreement 2025! "), "lease-agreement-2025"},
        {QStringLiteral("Ab ") + QString(40, u'c'), "ab-ccccccccccccccccccccccccccccc"}, // cut to 32
        {QString(31, u'a') + QStringLiteral(" bcd"), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}, // no trailing hyphen
        {QStringLiteral("!!! ---"), "<none>"},
        {QStringLiteral("\u00c9t\u00e9"), "t"},
        {QString(), "<none>"},
    };
    for (const auto &c : slugs)
        EXPECT_EQ(opt(docTypeSlug(c.name)), c.slug) << s(c.name);

    EXPECT_TRUE(validDocType(QStringLiteral("a-1")));
    EXPECT_FALSE(validDocType(QStringLiteral("A")));
    EXPECT_FALSE(validDocType(QString(33, u'a')));
    EXPECT_FALSE(validDocType(QString()));

    EXPECT_EQ(s(docTypeWords(QStringLiteral("tenancy-deposit-receipt"))), "Tenancy deposit receipt");
    // With no words between the hyphens the slug itself is returned, so the label is not blank.
    EXPECT_EQ(s(docTypeWords(QStringLiteral("--"))), "--");

    // Writes to the list shared by the whole process, which docTypeLabel() and allDocTypes() read.
    // It is cleared at the end so that later tests see only the built-in types.
    customDocTypes() = {{QStringLiteral("lease"), QStringLiteral("Lease agreement")}};
    EXPECT_EQ(s(docTypeLabel(QStringLiteral("other"))), "Other document");
    EXPECT_EQ(s(docTypeLabel(QStringLiteral("lease"))), "Lease agreement");
    EXPECT_EQ(s(docTypeLabel(QStringLiteral("tenancy-deposit-receipt"))), "Tenancy deposit receipt");
    const DocTypeList all = allDocTypes();
    // Six built-in types and the custom one, which comes last. The assertion also guards first()
    // and last(), which need a list that is not empty.
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(s(all.first().first), "job-letter");
    EXPECT_EQ(s(all.last().first), "lease");
    customDocTypes().clear();
}

// ---- records and replies ---------------------------------------------------------------

TEST(SignedPageRecord, JsonRoundTripAndDefaults)
{
    // Every optional member is set, so the round trip and the list of keys below cover the full
    // record.
    SignedPage record{page(QStringLiteral("March rent"))};
    record.subject = QStringLiteral("did:norvale:x");
    record.expiresAt = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    record.paper = QStringLiteral("a4");
    record.height = 42;
    record.time = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    record.issuerName = QStringLiteral("ANN LEE");
    record.txHash = QStringLiteral("ABCD");
    record.originalWidth = 595.5;
    record.originalHeight = 842;
    record.qrPlacement = QrPlacement::bottomRight;

    const Json json = record.toJson();
    EXPECT_EQ(json["expires_at"], "2030-01-02T03:04:05.000Z");
    EXPECT_EQ(json["qr_placement"], "br");
    // Json keeps the order in which members were added, so this string pins the order of the
    // stored record.
    std::string keys;
    for (const auto &[key, value] : json.items())
        keys += key + ",";
    EXPECT_EQ(keys, "page,subject,expires_at,paper,height,time,issuer_name,tx_hash,original_width,"
                    "original_height,qr_placement,");
    // Goes through text and not straight from the Json object, so what is lost in writing or
    // reading shows as well.
    EXPECT_EQ(SignedPage::fromJson(Json::parse(json.dump())), record);

    // One size alone is not written.
    record.originalHeight.reset();
    // The original size is stored as a pair: without the height the width is left out too.
    EXPECT_FALSE(record.toJson().contains("original_width"));

    // A record with gaps still loads. An unreadable expiry becomes none, a missing paper becomes
    // "letter" and an unknown placement becomes bottom left. The page lacks its type and issuer,
    // so reading a record is less strict than decoding a stamp.
    const SignedPage sparse = SignedPage::fromJson(parse(
        R"({"page":{"salt":"s","page":1,"pages":1,"text":"t"},"expires_at":"soon","time":"2025-06-01T14:00:00+02:00",)"
        R"("height":7.8,"qr_placement":"middle"})"));
    EXPECT_EQ(sparse.paper, QStringLiteral("letter"));
    EXPECT_FALSE(sparse.expiresAt);
    // 14:00 at +02:00 is 12:00 UTC.
    EXPECT_EQ(sparse.time, QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
    // QDateTime compares moments in time, so the equality above would hold for a local or offset
    // time as well. The time spec needs its own check.
    EXPECT_EQ(sparse.time->timeSpec(), Qt::UTC);
    EXPECT_EQ(sparse.height, 7);
    EXPECT_EQ(sparse.qrPlacement, QrPlacement::bottomLeft);
    EXPECT_FALSE(sparse.hasOriginal());
    // The page itself has no default: if it is not an object, the record is refused.
    EXPECT_THROW(SignedPage::fromJson(parse(R"({"page":"x"})")), FormatError);
}

TEST(QrPlacements, CodesAndLabels)
{
    struct Case {
        std::optional<QString> code;
        QrPlacement expected;
    };
    // Codes are case-sensitive, so "BR" is unknown and falls back to bottom left, as does a
    // missing code.
    const Case cases[] = {
        {QStringLiteral("tl"), QrPlacement::topLeft},     {QStringLiteral("tr"), QrPlacement::topRight},
        {QStringLiteral("bl"), QrPlacement::bottomLeft},  {QStringLiteral("br"), QrPlacement::bottomRight},
        {QStringLiteral("next"), QrPlacement::nextPage},  {QStringLiteral("BR"), QrPlacement::bottomLeft},
        {std::nullopt, QrPlacement::bottomLeft},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qrPlacementFromCode(c.code), c.expected) << opt(c.code);
    QStringList labels;
    for (QrPlacement p : allQrPlacements())
        labels << qrPlacementLabel(p);
    EXPECT_EQ(labels.join(u','), QStringLiteral("Top left,Top right,Bottom left,Bottom right,On next page"));
}

TEST(AttestReplies, AttestationAndParams)
{
    // Integers may arrive as text or as JSON numbers: page is "2" and pages is 3. The nanoseconds
    // are cut to 123 milliseconds, the finest step QDateTime holds, and an empty expires_at means
    // no expiry.
    const AttestationInfo info = AttestationInfo::fromJson(parse(R"({
        "found": true, "issuer_name": "ANN LEE", "issuer_level": "LEVEL_VERIFIED",
        "revoked": true, "expired": false,
        "attestation": {"issuer": "cosmos1a", "doc_type": "invoice", "page": "2", "pages": 3,
                        "subject": "did:norvale:x", "height": "120", "time": "2025-06-01T12:00:00.123456789Z",
                        "expires_at": "", "revoke_reason": "typo"}})"));
    EXPECT_TRUE(info.found);
    EXPECT_TRUE(info.issuerVerified);
    EXPECT_TRUE(info.revoked);
    EXPECT_FALSE(info.expired);
    EXPECT_EQ(info.page, 2);
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.height, 120);
    EXPECT_EQ(info.time, QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0, 123), Qt::UTC));
    EXPECT_FALSE(info.expiresAt);
    EXPECT_EQ(s(info.revokeReason), "typo");
    EXPECT_EQ(s(info.issuerName), "ANN LEE");

    // Flags must be real booleans, so the text "true" does not count as found. An attestation that
    // is no object reads as an empty one, and a level other than verified leaves issuerVerified
    // false.
    const AttestationInfo none = AttestationInfo::fromJson(parse(R"({"found": "true", "attestation": 5,
        "issuer_level": "LEVEL_REGISTERED"})"));
    EXPECT_FALSE(none.found);
    EXPECT_FALSE(none.issuerVerified);
    EXPECT_EQ(none.height, 0);
    // A number with trailing characters gives 0 and not 12, so half-read text is never taken for a
    // height.
    EXPECT_EQ(AttestationInfo::fromJson(parse(R"({"attestation": {"height": "12x"}})")).height, 0);

    // The fee has 21 digits, more than a 64-bit integer can hold, and must come back digit for
    // digit.
    const AttestParams params = AttestParams::fromJson(
        parse(R"({"params": {"enabled": true, "attest_fee": {"denom": "qelm", "amount": "123456789012345678901"},
                  "max_pages": "20"}})"));
    EXPECT_TRUE(params.enabled);
    EXPECT_EQ(toDecimal(params.attestFee), QStringLiteral("123456789012345678901"));
    EXPECT_EQ(params.maxPages, 20);
    // An unreadable max_pages falls back to 100 and not to 0; the fee and the enabled flag default
    // to 0 and false.
    const AttestParams defaults = AttestParams::fromJson(parse(R"({"params": {"max_pages": "many"}})"));
    EXPECT_FALSE(defaults.enabled);
    EXPECT_EQ(defaults.attestFee, 0);
    EXPECT_EQ(defaults.maxPages, 100);
}

TEST(AttestMessages, Bytes)
{
    const QString hash = QStringLiteral("abababab");
    const QString issuer = QStringLiteral("cosmos1x");
    // The arguments do not follow the field order on the wire, which is issuer, hash, type, page,
    // pages, subject, expiry, fee. In the hex, 2001 is page 1 in field 4 and 2802 is 2 pages in
    // field 5. The expiry is a nested Timestamp whose 0880e2cfaa06 holds 1700000000 seconds, and
    // the fee is a coin of 250 qelm.
    const EncodedMsg full = msgAttest(QStringLiteral("invoice"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
                                      hash, issuer, 250, 1, 2, QStringLiteral("did:x"));
    EXPECT_EQ(s(full.typeUrl), "/norvale.attest.MsgAttest");
    EXPECT_EQ(hex(full), "0a08636f736d6f733178120861626162616261621a07696e766f6963652001280232056469643a78"
                         "3a060880e2cfaa06420b0a0471656c6d1203323530");
    // No subject, no expiry, no fee: those fields are left out.
    EXPECT_EQ(hex(msgAttest(QStringLiteral("invoice"), std::nullopt, hash, issuer, 0, 1, 2, {})),
              "0a08636f736d6f733178120861626162616261621a07696e766f69636520012802");

    // The reason is trimmed to the 9 bytes of "moved out", hence 1a09 in the hex. A reason of
    // spaces only is empty after trimming, and field 3 is then left out.
    const EncodedMsg revoke = msgRevokeAttestation(hash, QStringLiteral("  moved out \n"), issuer);
    EXPECT_EQ(s(revoke.typeUrl), "/norvale.attest.MsgRevoke");
    EXPECT_EQ(hex(revoke), "0a08636f736d6f733178120861626162616261621a096d6f766564206f7574");
    EXPECT_EQ(hex(msgRevokeAttestation(hash, QStringLiteral("  "), issuer)),
              "0a08636f736d6f73317812086162616261626162");
}

} // namespace
