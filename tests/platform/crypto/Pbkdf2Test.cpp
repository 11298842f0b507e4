/*
 * Checks PBKDF2 with HMAC-SHA1 against published vectors, then the properties callers depend on: a
 * longer output extends a shorter one, the salt matters, and iteration counts below one throw. The
 * costliest vector runs only on request.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Hex.h"
#include "platform/crypto/Pbkdf2.h"

namespace {

using namespace Platform::Crypto;

// Password and salt are std::string because one case has a NUL inside each; a C string would cut
// "pass\0word" to "pass".
struct Pbkdf2Case {
    std::string password;
    std::string salt;
    int iterations;
    const char* derived;
};

// RFC 6070 section 2 (the 16777216-iteration case is the separate slow test below).
const Pbkdf2Case RFC6070[] = {
    {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
    {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
    {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
    {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
     "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
};

TEST(Pbkdf2HmacSha1, MatchesRfc6070) {
    for (const auto& c : RFC6070) {
        SCOPED_TRACE(c.password + " / " + std::to_string(c.iterations));
        const Bytes expected = cryptotest::FromHex(c.derived);
        // The requested length follows from the vector: 40 hex digits ask for 20 bytes, 50 for 25
        // and 32 for 16, so output beyond one SHA-1 block and a shortened block are both covered.
        EXPECT_EQ(Pbkdf2HmacSha1(c.password, ToBytes(c.salt), c.iterations, expected.size()), expected);
    }
}

TEST(Pbkdf2HmacSha1, LongerOutputContinuesTheSameStream) {
    // The key and the vector are taken from one 48-byte output: its head must be the 32-byte output.
    const Bytes salt{1, 2, 3, 4, 5, 6, 7, 8};
    // SHA-1 yields 20-byte blocks, so 48 bytes take three and 32 take two, the second cut after 12
    // bytes.
    const Bytes longer = Pbkdf2HmacSha1("phrase", salt, 1000, 48);
    const Bytes shorter = Pbkdf2HmacSha1("phrase", salt, 1000, 32);
    ASSERT_EQ(longer.size(), 48u);
    EXPECT_EQ(Bytes(longer.begin(), longer.begin() + 32), shorter);
    // Only the last salt byte differs, 9 instead of 8.
    EXPECT_NE(Pbkdf2HmacSha1("phrase", Bytes{1, 2, 3, 4, 5, 6, 7, 9}, 1000, 32), shorter);
}

TEST(Pbkdf2HmacSha1, RejectsZeroIterations) {
    EXPECT_THROW(Pbkdf2HmacSha1("password", ToBytes("salt"), 0, 20), std::invalid_argument);
    // A negative count must be caught as well, not just zero.
    EXPECT_THROW(Pbkdf2HmacSha1("password", ToBytes("salt"), -5, 20), std::invalid_argument);
}

// Takes minutes under the sanitizers; runs only when HUESTACK_SLOW_TESTS is set.
TEST(Pbkdf2HmacSha1, Rfc6070SixteenMillionIterations) {
    // Only the variable's presence counts, so even an empty value enables the run.
    if (std::getenv("HUESTACK_SLOW_TESTS") == nullptr) GTEST_SKIP() << "set HUESTACK_SLOW_TESTS to run";
    EXPECT_EQ(Pbkdf2HmacSha1("password", ToBytes("salt"), 16777216, 20),
              cryptotest::FromHex("eefe3d61cd4da4e4e9945b3d6ba2158c2634e984"));
}

}  // namespace
