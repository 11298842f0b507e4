#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"

namespace {

using namespace Platform::Crypto;

struct Base64Case {
    const char* plain;
    const char* encoded;
};

// RFC 4648 section 10.
const Base64Case RFC4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, MatchesRfc4648BothWays) {
    for (const auto& c : RFC4648) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.encoded);
        const auto decoded = Base64Decode(c.encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(ToText(*decoded), c.plain);
    }
}

TEST(Base64, RoundTripsEveryByteValueAndBothExtraCharacters) {
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    const std::string text = Base64Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64Decode(text), all);
}

TEST(Base64, RejectsMalformedText) {
    const char* const invalid[] = {
        "Zg",        // no padding
        "Zg=",       // not whole groups
        "Zm9vY",     // not whole groups
        "Zg==Zg==",  // padding before the end
        "Z===",      // too much padding
        "====",      // padding only
        "=Zg=",      // padding first
        "Zm9v!A==",  // outside the alphabet
        "Zm9-Yg==",  // the URL-safe alphabet
        "Zm 9v",     // white space
        " Zm9v",     // leading white space, which OpenSSL itself would skip
        "Zm9v\n",    // trailing line break
        "Zh==",      // unused bits set: not what an encoder writes
        "Zm9=",      // unused bits set before a single '='
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Base64Decode(text).has_value());
    }
    EXPECT_FALSE(Base64Decode(std::string_view("Zm9v\0\0\0\0", 8)).has_value());
}

}  // namespace
