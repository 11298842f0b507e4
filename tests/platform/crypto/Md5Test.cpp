/*
 * Checks the MD5 functions against published digests and on input with NUL and non-ASCII bytes,
 * then the byte, text and hex conversions these tests lean on.
 */
#include <gtest/gtest.h>

#include "Hex.h"
#include "platform/crypto/Md5.h"

namespace {

using namespace Platform::Crypto;

struct Md5Case {
    const char* text;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Md5Case RFC1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, MatchesTheRfc1321Suite) {
    for (const auto& c : RFC1321) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Md5Hex(std::string_view(c.text)), c.digest);
        // The raw digest is checked apart from its hex form, so a fault in ToHex cannot hide one
        // in Md5.
        EXPECT_EQ(Md5(ToBytes(c.text)), cryptotest::FromHex(c.digest));
    }
}

TEST(Md5, DigestsEveryByteOfTheText) {
    // Embedded NUL and non-ASCII UTF-8 bytes are part of the input, not terminators.
    const std::string withNul("a\0b", 3);
    // Hashing that stopped at the NUL would see just "a" and give equal digests.
    EXPECT_NE(Md5Hex(withNul), Md5Hex(std::string_view("a")));
    EXPECT_EQ(Md5Hex(withNul), Md5Hex(ToBytes(withNul)));
    EXPECT_EQ(Md5Hex(std::string_view("\xC3\xA9")), Md5Hex(Bytes{0xC3, 0xA9}));
}

TEST(Bytes, HexIsLowerCaseTwoDigitsPerByte) {
    // 0x00 and 0x0F show that leading zeros are kept.
    EXPECT_EQ(ToHex(Bytes{0x00, 0x0F, 0xA0, 0xFF}), "000fa0ff");
    EXPECT_EQ(ToHex(Bytes{}), "");
    // The explicit length 3 carries the NUL through both conversions.
    EXPECT_EQ(ToText(ToBytes(std::string("x\0y", 3))), std::string("x\0y", 3));
}

}  // namespace
