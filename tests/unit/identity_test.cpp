/*
 * Pins the identity rules from typed text to signed message. Names, phones and ID numbers are
 * first brought to one spelling, then joined with a salt into a single string and hashed, so each
 * later result depends on that clean-up. A verification code carries the same details as JSON;
 * parsing it rebuilds them, and comparing their hash with the one on a network record decides
 * whether the person can be verified. Expected hashes, JSON and message bytes are literals, so a
 * changed separator, field order or clean-up step fails here.
 */
#include "core/errors.h"
#include "core/identity.h"

#include "support/table_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace qelt;
using namespace qelt::testing;

namespace {

// 32 lower-case hex digits, the form VerificationCode::parse accepts. The hash and JSON literals
// below were made with this value, so changing it means recomputing them.
const QString kSalt = QStringLiteral("00112233445566778899aabbccddeeff");

// ---- normalisation and validation -----------------------------------------------

TEST(IdentityNormalize, Phone)
{
    struct Case {
        const char *input;
        const char *expected;
    };
    // Separators are dropped first, and the digit count then picks the prefix. Seven digits gain
    // +1868 (555 0100 gives +18685550100), ten starting with 868 gain +1, and eleven starting with
    // 1 gain only the plus. A number typed with a plus keeps its own country code and needs 8 to
    // 15 digits.
    const Case cases[] = {
        {"+44 20 7946 0958", "+442079460958"},
        {"868 555 0100", "+18685550100"},
        {"555 0100", "+18685550100"},
        {"555-0100", "+18685550100"},
        {"1 868 555 0100", "+18685550100"},
        {"+1 868 555 0100", "+18685550100"},
        {"(868) 555-0100", "+18685550100"},
        {"  +1 (868) 555.0100  ", "+18685550100"},
        {"12345678901", "+12345678901"}, // 11 digits starting with 1, no plus
        {"22345678901", "<none>"},       // 11 digits not starting with 1
        {"1234", "<none>"},
        {"8675550100", "<none>"},        // 10 digits not starting with 868
        {"+12345678", "+12345678"},      // shortest: first digit and 7 more
        {"+1234567", "<none>"},
        {"+123456789012345", "+123456789012345"}, // longest: 15 digits
        {"+1234567890123456", "<none>"},
        {"+0 868 555 0100", "<none>"},   // no leading zero after the plus
        {"", "<none>"},
        {"+", "<none>"},
        {"phone", "<none>"},
        {"\u0668\u0666\u0668\u0665\u0665\u0665\u0660\u0661\u0660\u0660", "<none>"}, // non-ASCII digits
    };
    // fromUtf8 turns the last row into real Arabic-Indic digits. QChar::isDigit accepts those, so
    // a digit test that is not limited to ASCII would fail that row.
    for (const auto &c : cases)
        EXPECT_EQ(opt(normalizePhone(QString::fromUtf8(c.input))), c.expected) << c.input;
}

// Both functions feed the hash, so different typings of one entry have to give identical text.
// Names keep single spaces between words, while ID numbers lose every character other than A-Z and
// 0-9 after upper-casing.
TEST(IdentityNormalize, NameAndNationalId)
{
    EXPECT_EQ(s(normalizeName(QStringLiteral("  ann   marie\t lee \n"))), "ANN MARIE LEE");
    // Upper-casing has to cover accented letters too; an ASCII-only version would leave them small
    // and change the hash.
    EXPECT_EQ(s(normalizeName(QStringLiteral("jos\u00e9 \u00f1u\u00f1ez"))), "JOS\u00c9 \u00d1U\u00d1EZ");
    // A blank name becomes empty rather than one space, which lets later code test for a missing
    // name with isEmpty.
    EXPECT_EQ(s(normalizeName(QStringLiteral("   "))), "");

    EXPECT_EQ(s(normalizeNationalId(QStringLiteral("ab-12 345"))), "AB12345");
    EXPECT_EQ(s(normalizeNationalId(QStringLiteral("a-b-c"))), "ABC");
    EXPECT_EQ(s(normalizeNationalId(QStringLiteral("x\u00e9 1/2"))), "X12"); // É is not A-Z
}

TEST(IdentityValidation, Messages)
{
    const std::string fullName = "Your full name, as on your ID card";
    const std::string phone = "A phone number, e.g. 868 555 0100 or +1 868 555 0100";
    const std::string id = "The number on your national ID card (5 to 20 letters or digits)";
    struct Case {
        // The four rules share this signature, so one table can drive them all. A rule returns a
        // message for the form to show, or no value when the input is acceptable.
        std::optional<QString> (*rule)(const QString &);
        QString input;
        std::string expected;
    };
    // 49 letters, a space and 50 letters make exactly 100 characters, the longest full name
    // allowed. The space matters, because without it the missing-space message would hide the
    // length limit.
    const QString hundred = QString(49, u'a') + u' ' + QString(50, u'b');
    // Name and ID limits apply to the normalised text, not to what was typed: "12 34-" has six
    // characters but only four that count, so it is below the minimum of 5, while "ab-12 345"
    // counts as 7. Blank input passes the name, phone and ID rules, but an empty verifier name is
    // refused.
    const Case cases[] = {
        {nameError, "", "<none>"},
        {nameError, "    ", "<none>"}, // emptiness is the form's business
        {nameError, "ann", fullName},
        {nameError, "ab", fullName},
        {nameError, "a b", "<none>"},
        {nameError, "  ann    lee  ", "<none>"},
        {nameError, hundred, "<none>"},
        {nameError, hundred + u'c', "At most 100 characters"},
        {nameError, QString(120, u'a'), fullName}, // no space is tested first

        {phoneError, "", "<none>"},
        {phoneError, "   ", "<none>"},
        {phoneError, "1234", phone},
        {phoneError, "868 555 0100", "<none>"},

        {nationalIdError, "", "<none>"},
        {nationalIdError, "  ", "<none>"},
        {nationalIdError, "ab-12 345", "<none>"},
        {nationalIdError, "a-b-c", id},
        {nationalIdError, "---", id},
        {nationalIdError, "12345", "<none>"},
        {nationalIdError, "1234", id},
        {nationalIdError, QString(20, u'9'), "<none>"},
        {nationalIdError, QString(21, u'9'), id},
        {nationalIdError, "12 34-", id},

        {verifierNameError, "", "Enter a name"},
        {verifierNameError, "Port of Spain desk", "<none>"},
        {verifierNameError, QString(64, u'x'), "<none>"},
        {verifierNameError, QString(65, u'x'), "At most 64 characters"},
        {verifierNameError, " " + QString(64, u'x'), "At most 64 characters"}, // length first
        {verifierNameError, " desk", "No spaces at the start or end"},
        {verifierNameError, "desk\t", "No spaces at the start or end"},
        {verifierNameError, "desk\none", "Keep it on one line"},
        {verifierNameError, QStringLiteral("desk\u007fone"), "Keep it on one line"},
        {verifierNameError, QStringLiteral("desk\u0085one"), "Keep it on one line"},
        {verifierNameError, QStringLiteral("desk\u00a0one"), "<none>"},
    };
    // The verifier rule looks at length, then at the ends, then at control characters, and reports
    // the first problem. A space plus 64 letters is 65 characters, so it gets the length message,
    // and a trailing tab gets the message about the ends. A no-break space inside the name is not
    // a control character and passes.
    for (const auto &c : cases)
        EXPECT_EQ(opt(c.rule(c.input)), c.expected) << s(c.input);
}

TEST(IdentityValidation, VerifierNameCountsCodePoints)
{
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    QString name;
    // Builds 64 code points that take 128 UTF-16 units. A rule based on QString::size would refuse
    // this name, since it counts units.
    for (int i = 0; i < 64; ++i)
        name += emoji;
    EXPECT_EQ(opt(verifierNameError(name)), "<none>");
    EXPECT_EQ(opt(verifierNameError(name + emoji)), "At most 64 characters");
}

// ---- details ---------------------------------------------------------------------

TEST(IdentityDetails, ConstructorNormalisesAndHashesThePreimage)
{
    // The constructor takes the national ID before the phone, but the preimage below puts the
    // phone first. All of them are strings, so swapped arguments would compile and quietly give
    // another hash.
    const IdentityDetails d(QStringLiteral("  ann  marie lee "), QStringLiteral("ab-12 345"),
                            QStringLiteral("868 555 0100"), kSalt);
    EXPECT_EQ(s(d.salt()), s(kSalt));
    EXPECT_EQ(s(d.name()), "ANN MARIE LEE");
    EXPECT_EQ(s(d.phone()), "+18685550100");
    EXPECT_EQ(s(d.nationalId()), "AB12345");
    // The format tag comes first and "|" separates the parts. The salt goes in as its hex text,
    // not as the 16 bytes it stands for. Any change to this layout gives a hash that no longer
    // matches those already registered.
    EXPECT_EQ(s(d.preimage()),
              "norvale-id-v1|00112233445566778899aabbccddeeff|ANN MARIE LEE|+18685550100|AB12345");
    EXPECT_EQ(s(d.hash()), "b39192abcd41854efb97aade1818d3bf1bb4f9f3db469d14c82584b388fa99ec");

    // Non-ASCII text is hashed as UTF-8.
    const IdentityDetails u(QStringLiteral("jos\u00e9 \u00f1u\u00f1ez"), QStringLiteral("x1234567"),
                            QStringLiteral("+44 20 7946 0958"), kSalt);
    // The upper-cased name holds three accented letters of two bytes each in UTF-8. Latin-1 would
    // give one byte each and so a different hash.
    EXPECT_EQ(s(u.hash()), "cb3d3c7c6ca63ac95a82ffc41447b028ae2df5f6a31ca71c8f67505390bb4d88");
}

TEST(IdentityDetails, EveryFieldAndTheOrderChangeTheHash)
{
    const QString base = IdentityDetails("ann lee", "AB12345", "+18685550100", kSalt).hash();
    // The first four rows change one input each. The last also shows that each field gets its own
    // clean-up: as an ID, "ann lee" loses its space, so the preimage ends in
    // AB12345|+18685550100|ANNLEE.
    const IdentityDetails variants[] = {
        {"ann leo", "AB12345", "+18685550100", kSalt},
        {"ann lee", "AB12346", "+18685550100", kSalt},
        {"ann lee", "AB12345", "+18685550101", kSalt},
        {"ann lee", "AB12345", "+18685550100", "10112233445566778899aabbccddeeff"},
        {"AB12345", "ann lee", "+18685550100", kSalt}, // name and ID swapped
    };
    for (const auto &v : variants)
        EXPECT_NE(s(v.hash()), s(base)) << s(v.preimage());
}

TEST(IdentityDetails, UnacceptedPhoneIsKeptTrimmed)
{
    // The constructor does not refuse or blank a phone that normalizePhone rejects. Having an
    // IdentityDetails is therefore no proof of a valid phone; phoneError has to be asked about the
    // typed text.
    const IdentityDetails d("ann lee", "AB12345", "  ext. 12  ", kSalt);
    EXPECT_EQ(s(d.phone()), "ext. 12");
}

TEST(IdentityDetails, MaskedNationalId)
{
    struct Case {
        const char *id;
        const char *masked;
    };
    // The last three characters stay readable and each one before them becomes a bullet, so nine
    // digits give six bullets and 789. An ID of three characters or fewer is shown whole.
    const Case cases[] = {
        {"", ""},
        {"ABC", "ABC"},
        {"ABCD", "\u2022BCD"},
        {"123456789", "\u2022\u2022\u2022\u2022\u2022\u2022789"},
    };
    for (const auto &c : cases) {
        const IdentityDetails d("ann lee", QString::fromUtf8(c.id), "", kSalt);
        EXPECT_EQ(s(d.maskedNationalId()), c.masked) << c.id;
    }
}

TEST(IdentityDetails, JsonRoundTripNormalisesAgain)
{
    const IdentityDetails d("ann lee", "ab-12 345", "555 0100", kSalt);
    // The comparison is on text, so it fixes the key order and the lack of spaces as well as the
    // values. What is written is the normalised form, not the typed one.
    EXPECT_EQ(d.toJson().dump(),
              R"({"format":"norvale-id-v1","salt":"00112233445566778899aabbccddeeff","name":"ANN LEE",)"
              R"("phone":"+18685550100","national_id":"AB12345"})");
    // Reading runs the clean-up a second time, so normalising clean text must leave it alone:
    // +18685550100 has to stay as it is. Otherwise the hash would change after a save and reload.
    EXPECT_EQ(IdentityDetails::fromJson(d.toJson()), d);

    // Stored text that escaped normalisation is normalised when read; "format" is ignored.
    const auto read = IdentityDetails::fromJson(parse(
        R"({"format":"other","salt":"00112233445566778899aabbccddeeff","name":" ann  lee",)"
        R"("phone":"555 0100","national_id":"ab-12 345"})"));
    EXPECT_EQ(read, d);

    // Missing keys read as empty strings, so a successful fromJson does not mean the details are
    // complete. A key holding the wrong type throws instead.
    const auto empty = IdentityDetails::fromJson(parse("{}"));
    EXPECT_TRUE(empty.name().isEmpty() && empty.salt().isEmpty() && empty.nationalId().isEmpty());

    EXPECT_THROW(IdentityDetails::fromJson(parse(R"({"name": 5})")), FormatError);
    EXPECT_THROW(IdentityDetails::fromJson(parse(R"({"salt": ["x"]})")), FormatError);
}

// ---- records from the network ----------------------------------------------------

TEST(IdentityInfo, FromReply)
{
    // The limit sits beside "identity" in the reply, not inside it, and arrives as text.
    const auto info = IdentityInfo::fromJson(parse(R"({
        "identity": {"address": "cosmos1x", "did": "did:norvale:cosmos1x", "level": "LEVEL_VERIFIED",
                     "details_hash": "ab", "revoked": false, "verified_by": "cosmos1v"},
        "transfer_limit": "5000000"})"));
    EXPECT_EQ(s(info.did), "did:norvale:cosmos1x");
    EXPECT_EQ(info.level, IdentityLevel::verified);
    EXPECT_EQ(s(info.detailsHash), "ab");
    EXPECT_FALSE(info.revoked);
    EXPECT_EQ(s(info.verifiedBy), "cosmos1v");
    // ASSERT leaves the test here if there is no limit, so the next line never dereferences an
    // empty optional.
    ASSERT_TRUE(info.transferLimit);
    EXPECT_EQ(*info.transferLimit, 5000000);

    // An empty object is a valid reply and gives the lowest level, with no limit set. An unset
    // limit is distinct from zero: limitText words the two differently.
    const auto bare = IdentityInfo::fromJson(parse("{}"));
    EXPECT_EQ(bare.level, IdentityLevel::unregistered);
    EXPECT_TRUE(bare.did.isEmpty() && bare.detailsHash.isEmpty() && bare.verifiedBy.isEmpty());
    EXPECT_FALSE(bare.revoked);
    EXPECT_FALSE(bare.transferLimit);
}

TEST(IdentityInfo, LevelsFlagsAndLimits)
{
    struct Case {
        const char *reply;
        IdentityLevel level;
        bool revoked;
        std::optional<int> limit;
    };
    // Only the exact level names count; a number or another letter case falls back to
    // unregistered. The limit must be plain decimal digits, so "0100" is 100 and not octal, while
    // "1e3", "-5", empty text and null leave it unset. Only a JSON true sets revoked, not the text
    // "true".
    const Case cases[] = {
        {R"({"identity":{"level":"LEVEL_REGISTERED"},"transfer_limit":"1000"})", IdentityLevel::registered, false, 1000},
        {R"({"identity":{"level":"LEVEL_UNSPECIFIED"},"transfer_limit":""})", IdentityLevel::unregistered, false, {}},
        {R"({"transfer_limit":"0100"})", IdentityLevel::unregistered, false, 100},
        {R"({"identity":{"level":2},"transfer_limit":"1e3"})", IdentityLevel::unregistered, false, {}},
        {R"({"identity":{"level":"level_verified"},"transfer_limit":"-5"})", IdentityLevel::unregistered, false, {}},
        {R"({"identity":{"revoked":true,"level":"LEVEL_VERIFIED"}})", IdentityLevel::verified, true, {}},
        {R"({"identity":{"revoked":"true"},"transfer_limit":null})", IdentityLevel::unregistered, false, {}},
    };
    for (const auto &c : cases) {
        const auto info = IdentityInfo::fromJson(parse(c.reply));
        EXPECT_EQ(info.level, c.level) << c.reply;
        EXPECT_EQ(info.revoked, c.revoked) << c.reply;
        // Presence is compared before the value, so a limit that is missing on one side is
        // reported without dereferencing it.
        EXPECT_EQ(info.transferLimit.has_value(), c.limit.has_value()) << c.reply;
        if (c.limit && info.transferLimit)
            EXPECT_EQ(*info.transferLimit, *c.limit) << c.reply;
    }
}

TEST(IdentityInfo, WrongTypesFailTheDecoding)
{
    // Text fields are strict where level and revoked are lenient: a value of another type throws
    // instead of falling back to a default. A null limit is still accepted, as the table above
    // shows, but a number is not.
    const char *replies[] = {
        R"({"identity":{"did":5}})",
        R"({"identity":{"details_hash":true}})",
        R"({"identity":{"verified_by":{}}})",
        R"({"identity":"cosmos1x"})",
        R"({"transfer_limit":1000})", // the limit must be text
    };
    for (const char *reply : replies)
        EXPECT_THROW(IdentityInfo::fromJson(parse(reply)), FormatError) << reply;
}

TEST(IdentityParams, FromReply)
{
    // Two fields named authority are given on purpose: the one outside "params" wins. Amounts may
    // be text or whole numbers here, unlike the transfer limit, and the fee keeps its amount while
    // its denom plays no part.
    const auto p = IdentityParams::fromJson(parse(R"({
        "params": {"limits_enabled": true, "unregistered_limit": "100000", "registered_limit": 5000000,
                   "register_fee": {"denom": "uother", "amount": "2000"}, "authority": "cosmos1inner"},
        "authority": "cosmos1admin"})"));
    EXPECT_TRUE(p.limitsEnabled);
    EXPECT_EQ(p.unregisteredLimit, 100000);
    EXPECT_EQ(p.registeredLimit, 5000000);
    EXPECT_EQ(p.registerFee, 2000);
    EXPECT_EQ(s(p.authority), "cosmos1admin");

    // Values that cannot be used fall back instead of throwing: a negative or fractional limit
    // becomes 0 and the text "true" leaves limits off. Code that reads a 0 cannot tell it from a
    // limit really set to zero.
    const auto odd = IdentityParams::fromJson(parse(R"({
        "params": {"limits_enabled": "true", "unregistered_limit": "-1", "registered_limit": 1.5,
                   "register_fee": {"amount": 7}}})"));
    EXPECT_FALSE(odd.limitsEnabled);
    EXPECT_EQ(odd.unregisteredLimit, 0);
    EXPECT_EQ(odd.registeredLimit, 0);
    EXPECT_EQ(odd.registerFee, 7);
    EXPECT_TRUE(odd.authority.isEmpty());

    EXPECT_THROW(IdentityParams::fromJson(parse(R"({"authority": 1})")), FormatError);
}

TEST(Verifier, FromObject)
{
    const auto v = Verifier::fromJson(parse(R"({"address":"cosmos1v","name":"Desk A","added_height":"42"})"));
    EXPECT_EQ(s(v.address), "cosmos1v");
    EXPECT_EQ(s(v.name), "Desk A");
    EXPECT_EQ(v.addedHeight, 42);
    EXPECT_EQ(Verifier::fromJson(parse(R"({"added_height":42})")).addedHeight, 42);
    // The height accepts text or a number, but 23 digits do not fit in 64 bits. The result is 0
    // rather than a wrapped or clamped value.
    EXPECT_EQ(Verifier::fromJson(parse(R"({"added_height":"99999999999999999999999"})")).addedHeight, 0);
    EXPECT_THROW(Verifier::fromJson(parse(R"({"name":["Desk"]})")), FormatError);
}

TEST(IdentityReplies, VerifierAndVerifierLists)
{
    const auto found = verifierFromReply(parse(R"({"found":true,"verifier":{"address":"cosmos1v","name":"Desk"}})"));
    ASSERT_TRUE(found);
    EXPECT_EQ(s(found->name), "Desk");
    // "found" alone decides whether there is a result. With it true and no verifier object, the
    // caller gets a verifier with empty fields, so an address still needs checking before use.
    const auto foundEmpty = verifierFromReply(parse(R"({"found":true})"));
    ASSERT_TRUE(foundEmpty);
    EXPECT_TRUE(foundEmpty->address.isEmpty());
    // A verifier object is ignored unless "found" is a JSON true; false, the text "true" and a
    // missing key all mean no result.
    EXPECT_FALSE(verifierFromReply(parse(R"({"found":false,"verifier":{"address":"cosmos1v"}})")));
    EXPECT_FALSE(verifierFromReply(parse(R"({"found":"true","verifier":{"address":"cosmos1v"}})")));
    EXPECT_FALSE(verifierFromReply(parse(R"({"verifier":{"address":"cosmos1v"}})")));

    const auto list = verifiersFromReply(parse(
        R"({"verifiers":[{"address":"cosmos1b","name":"B"},{"address":"cosmos1a","name":"A"}]})"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(s(list[0].address), "cosmos1b"); // reply order
    EXPECT_EQ(s(list[1].address), "cosmos1a");
    EXPECT_TRUE(verifiersFromReply(parse("{}")).isEmpty());

    const char *bad[] = {R"({"verifiers":[1]})", R"({"verifiers":{"a":{}}})",
                         R"({"found":true,"verifier":"cosmos1v"})"};
    // Each reply is malformed for just one of the two decoders. The first two have no "found", so
    // verifierFromReply returns nothing and verifiersFromReply throws; the third throws in the
    // first call.
    for (const char *reply : bad) {
        EXPECT_THROW(
            {
                verifierFromReply(parse(reply));
                verifiersFromReply(parse(reply));
            },
            FormatError)
            << reply;
    }
}

// ---- verification code -----------------------------------------------------------

TEST(VerificationCode, EncodeIsCompactUtf8AndParsesBack)
{
    const IdentityDetails d(QStringLiteral("jos\u00e9 lee"), "ab-12 345", "555 0100", kSalt);
    const QString code = VerificationCode::encode("did:norvale:cosmos1abc", d);
    EXPECT_EQ(code.toUtf8().toStdString(),
              "{\"did\":\"did:norvale:cosmos1abc\",\"format\":\"norvale-id-v1\","
              "\"salt\":\"00112233445566778899aabbccddeeff\",\"name\":\"JOS\u00c9 LEE\","
              "\"phone\":\"+18685550100\",\"national_id\":\"AB12345\"}");

    // Whitespace around a pasted code is ignored. The address is the DID without its
    // "did:norvale:" prefix, and the details compare equal to those that were encoded.
    const auto parsed = VerificationCode::parse("  \n" + code + "\t ");
    EXPECT_EQ(s(parsed.address), "cosmos1abc");
    EXPECT_EQ(parsed.details, d);
}

TEST(VerificationCode, ParseFailures)
{
    const std::string notCode = "This is not a norvale verification code.";
    const std::string noDid = "The code has no norvale DID.";
    const std::string badSalt = "The code's salt is not valid.";
    const char *salt = R"("salt":"00112233445566778899aabbccddeeff")";
    const char *fields = R"("name":"Ann Lee","phone":"555 0100","national_id":"AB12345")";
    // Joins ready-made JSON members into an object. An empty part is skipped, so a case can leave
    // out a key, and the size test adds a comma only once something follows the opening brace.
    auto code = [&](const std::string &did, const std::string &format, const std::string &saltPart,
                    const std::string &rest) {
        std::string out = "{";
        for (const auto &part : {did, format, saltPart, rest}) {
            if (part.empty())
                continue;
            if (out.size() > 1)
                out += ",";
            out += part;
        }
        return out + "}";
    };
    const std::string did = R"("did":"did:norvale:cosmos1abc")";
    const std::string fmt = R"("format":"norvale-id-v1")";
    struct Case {
        std::string text;
        std::string message;
    };
    // The checks run in a fixed order: JSON object, DID, format, salt, then name, phone and
    // national_id. The DID prefix is case-sensitive. The salt needs exactly 32 lower-case hex
    // digits, so 31, 33 or upper-case ones fail; the row ending in \n guards against a pattern
    // closed with $, which would match before a final newline. A field that is missing, empty or
    // not text counts as absent.
    const Case cases[] = {
        {"", notCode},
        {"norvale", notCode},
        {"[1,2]", notCode},
        {"\"did:norvale:x\"", notCode},
        {"{\"did\":", notCode},
        {code("", fmt, salt, fields), noDid},
        {code(R"("did":"did:key:cosmos1abc")", fmt, salt, fields), noDid},
        {code(R"("did":"DID:NORVALE:cosmos1abc")", fmt, salt, fields), noDid},
        {code(R"("did":7)", fmt, salt, fields), noDid},
        {code(did, "", salt, fields), "Unknown details format \"null\" (expected norvale-id-v1)."},
        {code(did, R"("format":"norvale-id-v2")", salt, fields),
         "Unknown details format \"norvale-id-v2\" (expected norvale-id-v1)."},
        {code(did, R"("format":1)", salt, fields), "Unknown details format \"1\" (expected norvale-id-v1)."},
        {code(did, fmt, "", fields), badSalt},
        {code(did, fmt, R"("salt":"00112233445566778899AABBCCDDEEFF")", fields), badSalt},
        {code(did, fmt, R"("salt":"00112233445566778899aabbccddeef")", fields), badSalt},
        {code(did, fmt, R"("salt":"00112233445566778899aabbccddeeff\n")", fields), badSalt},
        {code(did, fmt, R"("salt":"00112233445566778899aabbccddeeff0")", fields), badSalt},
        {code(did, fmt, R"("salt":"00112233445566778899aabbccddeeff")", ""), "The code has no name."},
        {code(did, fmt, salt, R"("name":"","phone":"","national_id":"")"), "The code has no name."},
        {code(did, fmt, salt, R"("name":"Ann Lee","phone":"","national_id":"AB12345")"), "The code has no phone."},
        {code(did, fmt, salt, R"("name":"Ann Lee","phone":5550100,"national_id":"AB12345")"),
         "The code has no phone."},
        {code(did, fmt, salt, R"("name":"Ann Lee","phone":"555 0100")"), "The code has no national_id."},
        // Earlier checks win: a bad salt is reported before the missing fields.
        {code(did, fmt, R"("salt":"zz")", ""), badSalt},
        {code(R"("did":"x")", R"("format":"x")", R"("salt":"zz")", ""), noDid},
    };
    // The format message quotes the value found: text appears as it is, a number as its digits and
    // a missing key as null.
    for (const auto &c : cases) {
        try {
            // parse has to throw, so reaching the next line is itself the failure. Only
            // FormatError is caught; another exception type would fail the test.
            VerificationCode::parse(QString::fromStdString(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FormatError &e) {
            EXPECT_EQ(s(e.message()), c.message) << c.text;
        }
    }
}

TEST(VerificationCode, DeeplyNestedFormatIsReportedWithoutRecursion)
{
    // 100,000 nested arrays, enough to exhaust the stack if the value were written into the
    // message by a function that calls itself for each level.
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    const std::string text = R"({"did":"did:norvale:x","format":)" + nested + "}";
    try {
        VerificationCode::parse(QString::fromStdString(text));
        ADD_FAILURE() << "accepted";
    } catch (const FormatError &e) {
        // Only the start is compared, which leaves the way the nested value is shown open to
        // change.
        EXPECT_TRUE(e.message().startsWith("Unknown details format \""));
    }
}

// ---- rules over records ----------------------------------------------------------

TEST(CheckVerification, OrderOfTests)
{
    const IdentityDetails registered("ann lee", "AB12345", "555 0100", kSalt);
    // The same person typed with other spacing and case still matches.
    const auto code = VerificationCode::parse(VerificationCode::encode(
        "did:norvale:cosmos1x", IdentityDetails("  ANN   lee ", "ab12345", "+1 868 555 0100", kSalt)));
    // Both typings reduce to ANN LEE, +18685550100 and AB12345 with the same salt, so the details
    // in the code give this same hash.
    const QString hash = registered.hash();
    struct Case {
        IdentityLevel level;
        QString detailsHash;
        bool revoked;
        VerifyCheck expected;
    };
    // Revocation is tested first, so it hides both a verified level and a missing registration. An
    // empty hash counts as not registered even when the level says registered, so it is never
    // reported as a mismatch.
    const Case cases[] = {
        {IdentityLevel::registered, hash, false, VerifyCheck::ready},
        {IdentityLevel::registered, QString(64, u'0'), false, VerifyCheck::mismatch},
        {IdentityLevel::registered, "", false, VerifyCheck::notRegistered},
        {IdentityLevel::unregistered, hash, false, VerifyCheck::notRegistered},
        {IdentityLevel::verified, hash, false, VerifyCheck::alreadyVerified},
        {IdentityLevel::verified, hash, true, VerifyCheck::revoked},
        {IdentityLevel::unregistered, "", true, VerifyCheck::revoked},
    };
    for (const auto &c : cases) {
        // The DID stays empty here and the first row is still ready, so checkVerification does not
        // compare addresses. The caller has to pass the record that belongs to the address in the
        // code.
        IdentityInfo info;
        info.level = c.level;
        info.detailsHash = c.detailsHash;
        info.revoked = c.revoked;
        EXPECT_EQ(checkVerification(code, info), c.expected)
            << int(c.level) << " " << s(c.detailsHash) << " " << c.revoked;
    }
}

TEST(RegisteredName, OnlyForALiveMatchingRegistration)
{
    const IdentityDetails details("ann lee", "AB12345", "555 0100", kSalt);
    // The baseline that yields a name. Each variant below copies it and breaks one condition, so a
    // failure points to the condition that was not checked.
    IdentityInfo live;
    live.level = IdentityLevel::registered;
    live.detailsHash = details.hash();

    EXPECT_EQ(opt(registeredName(live, details)), "ANN LEE");
    EXPECT_EQ(opt(registeredName(std::nullopt, details)), "<none>");
    EXPECT_EQ(opt(registeredName(live, std::nullopt)), "<none>");

    IdentityInfo other = live;
    other.detailsHash = QString(64, u'0');
    EXPECT_EQ(opt(registeredName(other, details)), "<none>");
    IdentityInfo revoked = live;
    revoked.revoked = true;
    EXPECT_EQ(opt(registeredName(revoked, details)), "<none>");
    IdentityInfo unregistered = live;
    unregistered.level = IdentityLevel::unregistered;
    EXPECT_EQ(opt(registeredName(unregistered, details)), "<none>");

    // The record's hash is recomputed for the blank name so that it matches; the empty name is
    // then the only reason left for returning no value.
    const IdentityDetails nameless("   ", "AB12345", "555 0100", kSalt);
    IdentityInfo namelessInfo = live;
    namelessInfo.detailsHash = nameless.hash();
    EXPECT_EQ(opt(registeredName(namelessInfo, nameless)), "<none>");
}

TEST(IdentityText, LimitAndLevels)
{
    // Amounts are held in thousandths of the displayed unit: 5000000 reads as 5,000 and 1500 as
    // 1.5. A limit of 0 is a real limit and must not read like an unset one.
    EXPECT_EQ(s(limitText(std::nullopt)), "No transfer limit");
    EXPECT_EQ(s(limitText(BigInt(5000000))), "Send up to 5,000 Qelt per transaction");
    EXPECT_EQ(s(limitText(BigInt(1500))), "Send up to 1.5 Qelt per transaction");
    EXPECT_EQ(s(limitText(BigInt(0))), "Send up to 0 Qelt per transaction");

    EXPECT_EQ(s(identityLevelLabel(IdentityLevel::unregistered)), "Unregistered");
    EXPECT_EQ(s(identityLevelLabel(IdentityLevel::registered)), "Registered");
    EXPECT_EQ(s(identityLevelLabel(IdentityLevel::verified)), "Verified");
    EXPECT_EQ(identityLevelTone(IdentityLevel::unregistered), "warning");
    EXPECT_EQ(identityLevelTone(IdentityLevel::registered), "info");
    EXPECT_EQ(identityLevelTone(IdentityLevel::verified), "success");
}

// ---- messages ----------------------------------------------------------------------

TEST(IdentityMessages, ByteExactEncodings)
{
    struct Case {
        EncodedMsg msg;
        const char *typeUrl;
        const char *hex;
    };
    // Protobuf wire bytes: a tag holding field number and wire type, a length, then the data. 0a
    // 02 6d65 is field 1, two bytes, "me"; the signer comes first in the bytes though it is a
    // later argument. The fee is a nested message of 0b = 11 bytes: six for the denom and five for
    // the amount, sent as the text "500". In MsgSetLevel, 18 02 is field 3 as a varint; the
    // function has no level argument and supplies the 2 itself.
    const Case cases[] = {
        // signer "me", hash "h1", Coin{"qelm", "500"}
        {msgRegister("h1", 500, "me"), "/norvale.identity.MsgRegister",
         "0a026d65" "12026831" "1a0b" "0a0471656c6d" "1203353030"},
        // a zero fee leaves out field 3
        {msgRegister("h1", 0, "me"), "/norvale.identity.MsgRegister", "0a026d65" "12026831"},
        {msgSetLevel("you", "me"), "/norvale.identity.MsgSetLevel", "0a026d65" "1203796f75" "1802"},
        {msgAddVerifier("you", "me", "Ann Lee"), "/norvale.identity.MsgAddVerifier",
         "0a026d65" "1203796f75" "1a07416e6e204c6565"},
        {msgRemoveVerifier("you", "me"), "/norvale.identity.MsgRemoveVerifier", "0a026d65" "1203796f75"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s(c.msg.typeUrl), c.typeUrl);
        EXPECT_EQ(hex(c.msg), c.hex) << c.typeUrl;
    }
}

TEST(IdentityMessages, RegisterCarriesTheFullHash)
{
    const QString hash = IdentityDetails("ann lee", "AB12345", "555 0100", kSalt).hash();
    const EncodedMsg msg = msgRegister(hash, 0, "me");
    // The hash travels as its 64 hex characters, not as 32 raw bytes, so the length byte is 40 in
    // hex. toHex then writes each of those characters as two digits to match the dump.
    EXPECT_EQ(hex(msg), "0a026d65" "1240" + QByteArray(hash.toLatin1()).toHex().toStdString());
}

} // namespace
