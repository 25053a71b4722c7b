/*
 * Checks the protobuf wire format in both directions: ProtoWriter against expected hex, readProto
 * against hand-written bytes, then the output of one fed into the other. The writer appends to its
 * buffer in call order and leaves out default values. The reader returns the fields in wire order,
 * and their bytes are views into the input, so an input has to outlive the fields read from it.
 * Bad values raise ArgumentError when writing, and bad bytes raise FormatError when reading.
 */
#include "core/errors.h"
#include "core/proto.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qelt;

namespace {

QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Works in BigInt because the tests need 2^64 and above, which a shift of a 64-bit integer cannot
// give.
BigInt pow2(unsigned n)
{
    return BigInt(1) << n;
}

struct WriterCase {
    const char *name;
    // Gets a fresh writer for each case, so the hex is the complete output of this one call.
    std::function<void(ProtoWriter &)> write;
    const char *hex;
};

TEST(ProtoWriter, WritesFieldsAndSkipsDefaults)
{
    // A key is number * 8 + wire type, written as a varint: field 4 as varint gives 0x20, and 300
    // splits into 7-bit groups, low first, as ac 02. Field 16 gives 128, which already needs two
    // bytes, 80 01. Zero, false and empty strings or bytes write nothing, while an empty message
    // still writes its key and length 0, so its presence survives.
    const WriterCase cases[] = {
        {"uint64 zero", [](ProtoWriter &w) { w.uint64(1, 0); }, ""},
        {"uint64 one", [](ProtoWriter &w) { w.uint64(1, 1); }, "0801"},
        {"uint64 300", [](ProtoWriter &w) { w.uint64(4, 300); }, "20ac02"},
        {"uint64 max", [](ProtoWriter &w) { w.uint64(1, pow2(64) - 1); }, "08ffffffffffffffffff01"},
        {"uint64Int zero", [](ProtoWriter &w) { w.uint64Int(1, 0); }, ""},
        {"uint64Int 150", [](ProtoWriter &w) { w.uint64Int(1, 150); }, "089601"},
        {"boolean false", [](ProtoWriter &w) { w.boolean(3, false); }, ""},
        {"boolean true", [](ProtoWriter &w) { w.boolean(3, true); }, "1801"},
        {"string empty", [](ProtoWriter &w) { w.string(2, QString()); }, ""},
        {"string utf8", [](ProtoWriter &w) { w.string(2, QStringLiteral("é€")); }, "1205c3a9e282ac"},
        {"bytes empty", [](ProtoWriter &w) { w.bytes(2, QByteArray()); }, ""},
        {"bytes", [](ProtoWriter &w) { w.bytes(2, hexBytes("00ff")); }, "120200ff"},
        {"message empty", [](ProtoWriter &w) { w.message(1, QByteArray()); }, "0a00"},
        {"large field number", [](ProtoWriter &w) { w.uint64(16, 1); }, "800101"},
        {"two-byte length", [](ProtoWriter &w) { w.bytes(1, QByteArray(200, '\x5a')); },
         "0ac801" "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"
         "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"
         "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"
         "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"
         "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"},
    };
    for (const auto &c : cases) {
        ProtoWriter w;
        c.write(w);
        EXPECT_EQ(w.toBytes().toHex(), QByteArray(c.hex)) << c.name;
    }
}

TEST(ProtoWriter, WritesInCallOrderAndCanContinueAfterToBytes)
{
    ProtoWriter w;
    // The zero in the middle leaves no bytes but still returns the writer, so the chain goes on.
    w.string(1, QStringLiteral("a")).uint64(2, 0).uint64(3, 5);
    EXPECT_EQ(w.toBytes().toHex(), "0a01611805");
    w.boolean(4, true);
    // toBytes neither resets nor closes the writer: the earlier five bytes stay and 20 01 follows.
    EXPECT_EQ(w.toBytes().toHex(), "0a016118052001");
}

TEST(ProtoWriter, RefusesIntegersOutOfRange)
{
    struct Case {
        const char *name;
        std::function<void()> write;
        const char *message;
    };
    // 2^64 is the first value above the range and -1 the first below it.
    const Case cases[] = {
        {"2^64", [] { ProtoWriter().uint64(1, pow2(64)); }, "not a uint64"},
        {"2^100", [] { ProtoWriter().uint64(1, pow2(100)); }, "not a uint64"},
        {"-1 big", [] { ProtoWriter().uint64(1, BigInt(-1)); }, "not a uint64"},
        {"-1 small", [] { ProtoWriter().uint64Int(1, -1); }, "must be >= 0"},
    };
    for (const auto &c : cases) {
        try {
            c.write();
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here, and googletest reports it as a failure.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ArgumentError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.name;
        }
    }
}

TEST(ReadProto, ReadsEveryWireType)
{
    // 1: varint 150; 2: fixed64; 3: "hi"; 4: fixed32; 5: empty bytes; 1 again: varint 2^64-1.
    const QByteArray input = hexBytes("089601"
                                      "110102030405060708"
                                      "1a026869"
                                      "25aabbccdd"
                                      "2a00"
                                      "08ffffffffffffffffff01");
    const ProtoFields fields = readProto(input);
    ASSERT_EQ(fields.size(), 6);

    EXPECT_EQ(fields[0].number, 1);
    EXPECT_EQ(fields[0].varint, BigInt(150));
    EXPECT_FALSE(fields[0].bytes);
    // A varint field has no bytes, and string() then gives an empty string instead of failing.
    EXPECT_EQ(fields[0].string(), QString());

    EXPECT_EQ(fields[1].number, 2);
    EXPECT_FALSE(fields[1].varint);
    ASSERT_TRUE(fields[1].bytes);
    // Fixed-width values stay as raw bytes in wire order; the reader does not turn them into a
    // number.
    EXPECT_EQ(fields[1].bytes->toByteArray().toHex(), "0102030405060708");

    EXPECT_EQ(fields[2].string(), QStringLiteral("hi"));
    // The bytes are a view into the input, not a copy.
    EXPECT_EQ(fields[2].bytes->data(), input.constData() + 14);

    EXPECT_EQ(fields[3].bytes->toByteArray().toHex(), "aabbccdd");

    EXPECT_EQ(fields[4].number, 5);
    // An empty field is present with a length of 0, unlike the varint field above, which has no
    // bytes at all.
    ASSERT_TRUE(fields[4].bytes);
    EXPECT_TRUE(fields[4].bytes->isEmpty());

    // The second field 1 stays a separate entry; duplicates are neither merged nor overwritten.
    EXPECT_EQ(fields[5].varint, pow2(64) - 1);

    EXPECT_TRUE(readProto(QByteArrayView()).isEmpty());
}

TEST(ReadProto, AcceptsVarintsOfUpTo70Bits)
{
    // Ten bytes with every group set: 2^70 - 1.
    const QByteArray all = hexBytes("08ffffffffffffffffff7f");
    // Ten groups of 7 bits make 70, and the reader keeps them all instead of cutting to 64. A
    // caller that needs a uint64 has to check the range itself.
    const ProtoFields f = readProto(all);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].varint, pow2(70) - 1);
    // A single bit in the last group: 2^63.
    const QByteArray top = hexBytes("0880808080808080808001");
    EXPECT_EQ(readProto(top)[0].varint, pow2(63));
}

TEST(ReadProto, LooksUpFieldsByNumber)
{
    const QByteArray input = hexBytes("0a01611001" "0a0162");
    const ProtoFields f = readProto(input);
    ASSERT_TRUE(f.field(1));
    // field gives the first match, and fields gives every match in wire order, even with field 2
    // lying between them.
    EXPECT_EQ(f.field(1)->string(), QStringLiteral("a"));
    const QList<ProtoField> ones = f.fields(1);
    ASSERT_EQ(ones.size(), 2);
    EXPECT_EQ(ones[0].string(), QStringLiteral("a"));
    EXPECT_EQ(ones[1].string(), QStringLiteral("b"));
    EXPECT_FALSE(f.field(3));
    EXPECT_TRUE(f.fields(3).isEmpty());
}

TEST(ReadProto, DecodesMalformedUtf8WithReplacementCharacters)
{
    const QByteArray input = hexBytes("0a0361ff62");
    const ProtoFields f = readProto(input);
    EXPECT_EQ(f[0].string(), QStringLiteral(u"a\uFFFDb"));
}

TEST(ReadProto, RoundTripsWriterOutput)
{
    ProtoWriter inner;
    inner.string(1, QStringLiteral("qelm")).string(2, QStringLiteral("250"));
    ProtoWriter outer;
    outer.message(1, inner.toBytes()).uint64(2, pow2(64) - 1).boolean(3, true);
    const QByteArray bytes = outer.toBytes();

    const ProtoFields f = readProto(bytes);
    ASSERT_EQ(f.size(), 3);
    // The inner bytes are a view into the same buffer, so the nested message is parsed in place
    // and bytes must live until coin is done.
    const ProtoFields coin = readProto(*f.field(1)->bytes);
    EXPECT_EQ(coin.field(1)->string(), QStringLiteral("qelm"));
    EXPECT_EQ(coin.field(2)->string(), QStringLiteral("250"));
    EXPECT_EQ(f.field(2)->varint, pow2(64) - 1);
    EXPECT_EQ(f.field(3)->varint, BigInt(1));
}

TEST(ReadProto, RefusesMalformedInput)
{
    struct Case {
        const char *hex;
        const char *message;
    };
    // The low three bits of a key are the wire type: 0x0b is field 1 with type 3. 0a 05 41 42
    // announces five bytes and has two. The length fe ff .. 7f is 2^63 - 2, so adding it to
    // position 10 would pass the signed 64-bit maximum.
    const Case cases[] = {
        {"0a054142", "truncated field"},
        {"0b", "unsupported wire type 3"},
        {"0c", "unsupported wire type 4"},
        {"0e", "unsupported wire type 6"},
        {"0f", "unsupported wire type 7"},
        {"80", "truncated varint"},
        {"08", "truncated varint"},
        {"0880", "truncated varint"},
        {"0a", "truncated varint"},
        {"8080808080808080808001", "varint too long"},
        {"08ffffffffffffffffffff01", "varint too long"},
        {"0901020304050607", "truncated fixed64"},
        {"0d010203", "truncated fixed32"},
        // A length of 2^64 - 1 is -1 as a 64-bit integer.
        {"0affffffffffffffffff01", "truncated field"},
        // A length that would overflow the position when added to it.
        {"0afeffffffffffffff7f00", "truncated field"},
        // Fields before the fault do not rescue the message.
        {"0801" "0a0541", "truncated field"},
    };
    for (const auto &c : cases) {
        try {
            const QByteArray input = hexBytes(c.hex);
            readProto(input);
            ADD_FAILURE() << c.hex << ": no error";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.hex;
        }
    }
}

} // namespace
