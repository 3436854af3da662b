// Known-answer tests from public vectors (FIPS 46, FIPS 81, SP 800-38A, RFC 4231, FIPS 180) and the
// padding and key checks of the ciphers.
#include <gtest/gtest.h>

#include "engine/core/exceptions.h"
#include "engine/io/base64.h"
#include "engine/io/crypto.h"

namespace engine {
namespace {

// Holds the static Crypto functions to fixed answers: DES and AES-256 in CBC mode, SHA-256 and
// HMAC-SHA256. Hex text goes through H into Bytes, through the cipher or hash, and back out
// through ToHex, whose digits are lower case, so expected strings must be lower case too. Bad
// keys, IVs and sizes on encryption are expected as ArgumentException, while damaged ciphertext on
// decryption gives an empty optional. H records a failure for malformed hex and goes on with empty
// Bytes, so the test that called it still runs to its own checks.
Bytes H(std::string_view hex) {
  auto b = FromHex(hex);
  EXPECT_TRUE(b.has_value()) << hex;
  return b.value_or(Bytes{});
}

TEST(Des, Fips46SingleBlock) {
  // CBC XORs the first plain block with the IV, and an IV of zeros changes nothing, so this one
  // block shows the bare block cipher.
  const Bytes c = Crypto::DesCbcEncrypt(H("133457799BBCDFF1"), Bytes(8, 0), H("0123456789ABCDEF"), Padding::None);
  EXPECT_EQ(ToHex(c), "85e813540f0ab405");
  auto p = Crypto::DesCbcDecrypt(H("133457799BBCDFF1"), Bytes(8, 0), c, Padding::None);
  // Must be fatal, because the next line dereferences the optional.
  ASSERT_TRUE(p);
  EXPECT_EQ(ToHex(*p), "0123456789abcdef");
}

TEST(Des, Fips81CbcExample) {
  const Bytes key = H("0123456789abcdef"), iv = H("1234567890abcdef");
  // The trailing space counts: the text is 24 characters, exactly three 8-byte blocks, which
  // Padding::None needs.
  const std::string plain = "Now is the time for all ";
  const std::string expected = "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6";
  EXPECT_EQ(ToHex(Crypto::DesCbcEncrypt(key, iv, AsBytes(plain), Padding::None)), expected);
  // With PKCS#7 the same three blocks come first, then one whole block of padding.
  const Bytes padded = Crypto::DesCbcEncrypt(key, iv, AsBytes(plain));
  // PKCS#7 pads even a text that already fills its blocks, so 24 bytes become 32 and the decoder
  // always finds a count to remove.
  ASSERT_EQ(padded.size(), 32u);
  // A CBC block depends only on itself and the blocks before it, so padding at the end leaves the
  // first 48 hex digits as they were.
  EXPECT_EQ(ToHex(padded).substr(0, expected.size()), expected);
  auto back = Crypto::DesCbcDecrypt(key, iv, padded);
  ASSERT_TRUE(back);
  EXPECT_EQ(ToString(*back), plain);
}

TEST(Des, AsciiKeyAsKeyAndIvMatchesReference) {
  // Reference from an independent DES-CBC/PKCS#7 implementation: "{}" with key = IV = "12345678".
  const Bytes key = ToBytes("12345678");
  const Bytes c = Crypto::DesCbcEncrypt(key, key, AsBytes("{}"));
  // Two bytes of text and six bytes of padding fill one block.
  EXPECT_EQ(c.size(), 8u);
  EXPECT_EQ(Base64::Encode(c), "qpjAZJQcFjc=");
  EXPECT_EQ(ToString(*Crypto::DesCbcDecrypt(key, key, c)), "{}");
}

TEST(Des, RoundTripsEveryLengthAroundBlocks) {
  const Bytes key = ToBytes("k3yK3y!!");
  // The range covers the empty text and the lengths just below, at and just above 8, 16 and 24.
  for (std::size_t n = 0; n <= 25; ++n) {
    Bytes plain(n);
    // The bytes differ at every position (1, 38, 75, ...; 260 wraps to 4 at i = 7), so a swapped,
    // lost or repeated byte would show.
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 37 + 1);
    const Bytes c = Crypto::DesCbcEncrypt(key, key, plain);
    // Integer division gives the padded size: 0 and 7 bytes make 8, while 8 bytes make 16 because
    // a whole padding block is added.
    EXPECT_EQ(c.size(), (n / 8 + 1) * 8) << n;
    auto p = Crypto::DesCbcDecrypt(key, key, c);
    ASSERT_TRUE(p) << n;
    EXPECT_EQ(*p, plain) << n;
  }
}

TEST(Des, RejectsBadKeysAndSizes) {
  const Bytes iv(8, 0);
  // Each row breaks one rule only and names the argument that the exception must blame.
  struct Case {
    Bytes key, iv;
    const char* param;
  } cases[] = {
      {H("0101010101010101"), iv, "key"},  // weak
      {H("01FE01FE01FE01FE"), iv, "key"},  // semi-weak
      {Bytes(7, 'a'), iv, "key"},
      {Bytes(9, 'a'), iv, "key"},
      {ToBytes("abcdefgh"), Bytes(7, 0), "iv"},
  };
  for (const auto& c : cases) {
    // Written out instead of EXPECT_THROW because the exception's paramName() is checked as well.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
      Crypto::DesCbcEncrypt(c.key, c.iv, AsBytes("x"));
      ADD_FAILURE() << "expected an argument error for " << ToHex(c.key);
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.paramName(), c.param);
    }
  }
}

TEST(Des, DecryptRefusesDamagedCipherText) {
  const Bytes key = ToBytes("abcdefgh");
  const Bytes good = Crypto::DesCbcEncrypt(key, key, AsBytes("hello, world"));
  EXPECT_FALSE(Crypto::DesCbcDecrypt(key, key, Bytes{}));
  // The 12-byte text encrypts to 16 bytes, so dropping one leaves 15.
  EXPECT_FALSE(Crypto::DesCbcDecrypt(key, key, Bytes(good.begin(), good.end() - 1)));  // not whole blocks
  // The keys must differ in more than the lowest bit of a byte, which DES ignores as parity. 'h'
  // is 0x68 and 'j' is 0x6A; 'i', 0x69, would give the same key schedule as 'h'.
  const auto wrongKey = Crypto::DesCbcDecrypt(ToBytes("abcdefgj"), ToBytes("abcdefgj"), good);
  // Garbage can end in valid padding by chance, for instance in a single 0x01, so either a refusal
  // or a different text is accepted.
  EXPECT_TRUE(!wrongKey || ToString(*wrongKey) != "hello, world");
  // A plain block that ends in 0x00 or in an inconsistent count is bad padding.
  for (const char* last : {"0000000000000000", "4142434445464703", "4142434445464709"}) {
    // Padding::None lets the test choose the final plain bytes itself. A last byte of 03 needs
    // three equal bytes but follows 46 47, and 09 is more than a block can hold.
    const Bytes c = Crypto::DesCbcEncrypt(key, key, H(last), Padding::None);
    EXPECT_FALSE(Crypto::DesCbcDecrypt(key, key, c)) << last;
  }
}

TEST(Aes256Cbc, Sp800_38A_F25) {
  const Bytes key = H("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = H("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = H(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string cipher =
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
  EXPECT_EQ(ToHex(Crypto::AesCbcEncrypt(key, iv, plain, Padding::None)), cipher);
  EXPECT_EQ(*Crypto::AesCbcDecrypt(key, iv, H(cipher), Padding::None), plain);
  const Bytes padded = Crypto::AesCbcEncrypt(key, iv, plain);
  // 64 bytes are four full AES blocks, so the padding adds a fifth of 16.
  EXPECT_EQ(padded.size(), 80u);
  EXPECT_EQ(ToHex(padded).substr(0, cipher.size()), cipher);
  EXPECT_EQ(*Crypto::AesCbcDecrypt(key, iv, padded), plain);
}

TEST(Aes256Cbc, Utf8TextMatchesReferenceAndChecksSizes) {
  const Bytes key = H("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = H("000102030405060708090a0b0c0d0e0f");
  // The text is 21 bytes in UTF-8, 13 ASCII characters and four letters of two bytes, so it is
  // padded with 11 bytes to two blocks.
  const Bytes c = Crypto::AesCbcEncrypt(key, iv, AsBytes("Ana are mere ăîșț"));
  EXPECT_EQ(Base64::Encode(c), "+RwFBVoM1lSdE/Vr6KP7QY0L/wSzZxtDr8rgmqPO7n0=");
  EXPECT_THROW(Crypto::AesCbcEncrypt(Bytes(16, 1), iv, AsBytes("x")), ArgumentException);  // AES-128 key
  EXPECT_THROW(Crypto::AesCbcEncrypt(key, Bytes(8, 1), AsBytes("x")), ArgumentException);
  // One byte is no whole block, and without padding nothing may fill it up.
  EXPECT_THROW(Crypto::AesCbcEncrypt(key, iv, AsBytes("x"), Padding::None), ArgumentException);
}

TEST(Sha256, Abc) {
  EXPECT_EQ(ToHex(Crypto::Sha256(AsBytes("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Empty input has a digest of its own and is not an error.
  EXPECT_EQ(ToHex(Crypto::Sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(HmacSha256, Rfc4231) {
  // The 131-byte keys are longer than SHA-256's 64-byte block, so HMAC must hash them first; the
  // 20-byte key and "Jefe" take the other path and are filled up with zeros.
  struct Case {
    Bytes key;
    std::string data, mac;
  } cases[] = {
      {Bytes(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {ToBytes("Jefe"), "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, 0xaa),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Crypto::HmacSha256Hex(c.key, AsBytes(c.data)), c.mac) << c.data;
}

TEST(Crypto, ConstantTimeEqualsAndRandom) {
  EXPECT_TRUE(Crypto::ConstantTimeEquals(AsBytes("abc"), AsBytes("abc")));
  EXPECT_FALSE(Crypto::ConstantTimeEquals(AsBytes("abc"), AsBytes("abd")));
  // The shorter input is a prefix of the longer one, so comparing only the common length would
  // wrongly report a match.
  EXPECT_FALSE(Crypto::ConstantTimeEquals(AsBytes("abc"), AsBytes("ab")));
  EXPECT_TRUE(Crypto::ConstantTimeEquals({}, {}));
  const Bytes a = Crypto::RandomBytes(32), b = Crypto::RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  // Two honest 32-byte draws coincide with a chance of 1 in 2^256, so equality means the generator
  // repeats itself.
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace engine
