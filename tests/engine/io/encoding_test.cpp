// Base64 (RFC 4648 section 10 and strict decoding), percent-encoding, GUIDs, text decoding with a BOM.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/exceptions.h"
#include "engine/io/base64.h"
#include "engine/io/guid.h"
#include "engine/io/text_encoding.h"
#include "engine/io/uri.h"

namespace engine {
namespace {

// Holds the text and byte conversions to fixed pairs of input and output, and to inputs they must
// refuse. Base64 and Uri answer malformed input with an empty optional, and Base64 also has a
// throwing form, whereas TextCodec::Decode still returns text and puts U+FFFD in place of what it
// can't read. The tests share no state; B only spells out byte sequences for the TextCodec tests.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
    auto d = Base64::Decode(encoded);
    ASSERT_TRUE(d) << encoded;
    EXPECT_EQ(ToString(*d), plain);
  }
}

TEST(Base64, AllByteValuesRoundTripWithoutLineBreaks) {
  // 600 bytes run through all 256 values more than twice and encode to 800 characters, far past
  // the 76 at which MIME encoders break lines.
  Bytes all(600);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string e = Base64::Encode(all);
  EXPECT_EQ(e.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(*Base64::Decode(e), all);
}

TEST(Base64, DecodeRejectsBadInput) {
  const char* bad[] = {
      "Zg=",        // length not a multiple of 4
      "Zm9",        // missing padding
      "Z",          //
      "Zm9v\n",     // line break
      "Zm9 v",      // space
      "Zm9v YmFy",  //
      "Zm$v",       // character outside the alphabet
      "Zm-v",       // URL-safe alphabet is not standard
      "Zm_v",       //
      "Z===",       // three padding characters
      "====",       //
      "Zg==Zg==",   // padding in the middle
      "Z=g=",       //
      "Zh==",       // unused bits not zero
      "Zm9=",       //
      "{}",         // JSON text is not Base64
      "\"Zg==\"",   //
  };
  // Both entry points must agree on what is malformed; they differ only in how they report it.
  for (const char* b : bad) {
    EXPECT_FALSE(Base64::Decode(b).has_value()) << b;
    EXPECT_THROW(Base64::DecodeOrThrow(b), FormatException) << b;
  }
  // The explicit length keeps the embedded NUL. As a C string the text would end after "Zg" and be
  // refused for its length, not for the bad character.
  EXPECT_FALSE(Base64::Decode(std::string_view("Zg\0=", 4)).has_value());
}

TEST(Uri, EscapesAllButUnreserved) {
  EXPECT_EQ(Uri::EscapeDataString("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(Uri::EscapeDataString("a b+c/d?e=f&g"), "a%20b%2Bc%2Fd%3Fe%3Df%26g");
  // Escaping works on UTF-8 bytes, so the one letter ș becomes two escapes, C8 and 99.
  EXPECT_EQ(Uri::EscapeDataString("ș!*'()"), "%C8%99%21%2A%27%28%29");
  EXPECT_EQ(Uri::EscapeDataString("Zm9v+/=="), "Zm9v%2B%2F%3D%3D");
  // Escapes are written with upper-case digits but read in either case.
  EXPECT_EQ(*Uri::UnescapeDataString("a%20b%2bc%C8%99"), "a b+cș");
  EXPECT_FALSE(Uri::UnescapeDataString("%2"));
  EXPECT_FALSE(Uri::UnescapeDataString("abc%"));
  EXPECT_FALSE(Uri::UnescapeDataString("%zz"));
}

TEST(Guid, Version4Form) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string g = Guid::NewV4();
    ASSERT_EQ(g.size(), 36u);
    EXPECT_TRUE(Guid::IsWellFormed(g)) << g;
    // Index 14 opens the third group (8 digits, hyphen, 4 digits, hyphen) and holds the version.
    EXPECT_EQ(g[14], '4') << g;
    // Index 19 opens the fourth group. Its top two bits are the variant, binary 10, which leaves
    // only the digits 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    EXPECT_EQ(g.find_first_of("ABCDEF"), std::string::npos) << g;
    seen.insert(g);
  }
  // The set drops duplicates, so a size of 200 means that no two GUIDs were equal.
  EXPECT_EQ(seen.size(), 200u);
  // Both texts have the right length of 36, so only the hyphen positions can give them away: the
  // first has none, the second has them at 7, 12, 17 and 22 instead of 8, 13, 18 and 23.
  EXPECT_FALSE(Guid::IsWellFormed("0123456789abcdef0123456789abcdef0123"));
  EXPECT_FALSE(Guid::IsWellFormed("0123456-89ab-4cde-8f01-23456789abcde"));
}

// Takes ints so that hex literals need no cast at the call; each value is cut to its low eight
// bits.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

TEST(TextCodec, ByteOrderMarkSelectsEncoding) {
  // "aș€😀" in each encoding.
  const std::string expected = "a\xC8\x99\xE2\x82\xAC\xF0\x9F\x98\x80";
  // The emoji is U+1F600, beyond 16 bits, so UTF-16 needs a surrogate pair: 0xF600 above 0x10000
  // splits into D83D and DE00, stored as 3D D8 00 DE in little-endian order.
  struct Case {
    Bytes bytes;
    TextEncoding enc;
  } cases[] = {
      {B({0x61, 0xC8, 0x99, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}), TextEncoding::Utf8},
      {B({0xEF, 0xBB, 0xBF, 0x61, 0xC8, 0x99, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}), TextEncoding::Utf8},
      {B({0xFF, 0xFE, 0x61, 0, 0x19, 0x02, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}), TextEncoding::Utf16LE},
      {B({0xFE, 0xFF, 0, 0x61, 0x02, 0x19, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}), TextEncoding::Utf16BE},
      {B({0xFF, 0xFE, 0, 0, 0x61, 0, 0, 0, 0x19, 0x02, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0}), TextEncoding::Utf32LE},
      {B({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x61, 0, 0, 0x02, 0x19, 0, 0, 0x20, 0xAC, 0, 0x01, 0xF6, 0x00}), TextEncoding::Utf32BE},
  };
  for (const auto& c : cases) {
    // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so detection has to
    // prefer the longer one. Without a mark the answer is UTF-8.
    EXPECT_EQ(TextCodec::DetectBom(c.bytes), c.enc);
    // One expected text serves all rows, which also proves that the mark itself is left out of the
    // result.
    EXPECT_EQ(TextCodec::Decode(c.bytes), expected) << static_cast<int>(c.enc);
  }
}

TEST(TextCodec, MalformedBytesBecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(TextCodec::Decode(B({0x61, 0xFF, 0x62})), "a" + r + "b");
  // C0 can start no valid sequence, and AF is then a stray continuation byte, so each gets its own
  // replacement.
  EXPECT_EQ(TextCodec::Decode(B({0xC0, 0xAF})), r + r);              // overlong
  EXPECT_EQ(TextCodec::Decode(B({0xED, 0xA0, 0x80})), r + r + r);    // encoded surrogate
  // E2 82 is a correct beginning of a three-byte character, so the two bytes together yield one
  // replacement, unlike the cases above.
  EXPECT_EQ(TextCodec::Decode(B({0xE2, 0x82})), r);                  // cut short
  // Only the unit D800 is replaced; the unit after it is no low surrogate and must be decoded on
  // its own, or the "A" would be lost.
  EXPECT_EQ(TextCodec::Decode(B({0xFF, 0xFE, 0x00, 0xD8, 0x41, 0})), r + "A");  // lone surrogate in UTF-16
  EXPECT_EQ(TextCodec::Decode(B({0xFE, 0xFF, 0x00, 0x41, 0x42})), "A" + r);     // odd byte count
  // A properly encoded U+FFFD is valid text, so validity can't be judged by looking for that
  // character.
  EXPECT_TRUE(TextCodec::IsValidUtf8("ăîșț " + r));
  EXPECT_FALSE(TextCodec::IsValidUtf8("a\xFF"));
  EXPECT_FALSE(TextCodec::IsValidUtf8("\xE2\x82"));
}

TEST(TextCodec, RemovesDiacritics) {
  // Covers both the comma-below letters and their cedilla look-alikes, which are different code
  // points.
  EXPECT_EQ(TextCodec::RemoveDiacritics("ăâîșțĂÂÎȘȚşţŞŢ"), "aaistAAISTstST");
  EXPECT_EQ(TextCodec::RemoveDiacritics("Fișă de lucru, élève, Ångström"), "Fisa de lucru, eleve, Angstrom");
  EXPECT_EQ(TextCodec::RemoveDiacritics("s\xCC\xA6"), "s");  // decomposed: s + comma below
  // Characters that are not a base letter with a mark pass unchanged; ß does not become "ss".
  EXPECT_EQ(TextCodec::RemoveDiacritics("€ 😀 ß"), "€ 😀 ß");
}

}  // namespace
}  // namespace engine
