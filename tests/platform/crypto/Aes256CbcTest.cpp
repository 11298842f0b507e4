#include <gtest/gtest.h>

#include <algorithm>

#include "Hex.h"
#include "platform/crypto/Aes256Cbc.h"

namespace {

using namespace Platform::Crypto;
using cryptotest::FromHex;

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt) and F.2.6 (CBC-AES256.Decrypt).
constexpr const char* NIST_KEY = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
constexpr const char* NIST_IV = "000102030405060708090a0b0c0d0e0f";
constexpr const char* NIST_PLAIN =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";
constexpr const char* NIST_CIPHER =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
    "9cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461"
    "b2eb05e2c39be9fcda6c19078c6a9d1b";

template <class Array>
Array ToArray(const Bytes& bytes) {
    Array out{};
    if (bytes.size() != out.size()) throw std::invalid_argument("test key of the wrong size");
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

class Aes256CbcTest : public ::testing::Test {
protected:
    const Aes256Key m_Key = ToArray<Aes256Key>(FromHex(NIST_KEY));
    const AesIv m_Iv = ToArray<AesIv>(FromHex(NIST_IV));
};

TEST_F(Aes256CbcTest, EncryptsTheNistBlocksThenOneFullPaddingBlock) {
    // The NIST plaintext is whole blocks, so PKCS#7 appends a block of sixteen 0x10 bytes.
    const Bytes cipher = Aes256CbcEncrypt(FromHex(NIST_PLAIN), m_Key, m_Iv);
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), FromHex(NIST_CIPHER));
}

TEST_F(Aes256CbcTest, DecryptsTheNistBlocks) {
    // The published ciphertext carries no padding; the padding block is the CBC encryption of
    // sixteen 0x10 bytes chained on the last published block.
    const Bytes published = FromHex(NIST_CIPHER);
    const Bytes lastBlock(published.end() - 16, published.end());
    const Bytes padBlock = Aes256CbcEncrypt(Bytes(16, 0x10), m_Key, ToArray<AesIv>(lastBlock));
    Bytes cipher = published;
    cipher.insert(cipher.end(), padBlock.begin(), padBlock.begin() + 16);
    EXPECT_EQ(Aes256CbcDecrypt(cipher, m_Key, m_Iv), FromHex(NIST_PLAIN));
}

TEST_F(Aes256CbcTest, RoundTripsEveryLengthAroundTheBlockSize) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const Bytes cipher = Aes256CbcEncrypt(plain, m_Key, m_Iv);
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(Aes256CbcDecrypt(cipher, m_Key, m_Iv), plain);
    }
}

TEST_F(Aes256CbcTest, KeyAndVectorBothChangeTheCiphertext) {
    const Bytes plain = FromHex(NIST_PLAIN);
    Aes256Key otherKey = m_Key;
    otherKey[31] ^= 1;
    AesIv otherIv = m_Iv;
    otherIv[0] ^= 1;
    const Bytes base = Aes256CbcEncrypt(plain, m_Key, m_Iv);
    EXPECT_NE(Aes256CbcEncrypt(plain, otherKey, m_Iv), base);
    EXPECT_NE(Aes256CbcEncrypt(plain, m_Key, otherIv), base);
}

TEST_F(Aes256CbcTest, RefusesBuffersThatAreNotWholeBlocks) {
    const Bytes cipher = Aes256CbcEncrypt(Bytes{1, 2, 3}, m_Key, m_Iv);
    for (std::size_t length : {0u, 1u, 15u, 17u, 31u}) {
        SCOPED_TRACE(length);
        Bytes cut(length, 0xAB);
        std::copy_n(cipher.begin(), std::min(length, cipher.size()), cut.begin());
        EXPECT_FALSE(Aes256CbcDecrypt(cut, m_Key, m_Iv).has_value());
    }
}

TEST_F(Aes256CbcTest, RefusesWrongPadding) {
    // Thirteen data bytes leave three padding bytes 03 03 03. Flipping bits of the previous block
    // (here the vector, since there is one block) changes the decrypted padding in a known way.
    const Bytes plain(13, 0x41);
    const Bytes cipher = Aes256CbcEncrypt(plain, m_Key, m_Iv);
    struct Tamper {
        const char* what;
        std::size_t at;
        std::uint8_t mask;
    };
    const Tamper cases[] = {
        {"last byte 00", 15, 0x03},
        {"last byte 11, longer than a block", 15, 0x03 ^ 0x11},
        {"last byte 04 over 41 03 03 03", 15, 0x03 ^ 0x04},
        {"inner padding byte changed", 14, 0x01},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        AesIv iv = m_Iv;
        iv[t.at] ^= t.mask;
        EXPECT_FALSE(Aes256CbcDecrypt(cipher, m_Key, iv).has_value());
    }
    // The same kind of change on a data byte is not detected by padding: that is the digest's job.
    AesIv iv = m_Iv;
    iv[0] ^= 0x01;
    const auto changed = Aes256CbcDecrypt(cipher, m_Key, iv);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ((*changed)[0], 0x40);
}

}  // namespace
