/*
 * Wraps Nettle's ciphers and hashes in calls that take byte views and return new buffers. Each
 * cipher call checks key and IV sizes, sets up a key schedule and passes it, with a matching block
 * function, to a CBC template shared by DES and AES. Padding is added before encryption and
 * checked and removed after decryption. Wrong key or IV sizes throw, while cipher text that cannot
 * be decrypted gives an empty optional.
 */
#include "engine/io/crypto.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "engine/core/exceptions.h"

namespace engine {
namespace {

// Nettle's block functions take their context typed; CBC wants the generic form.
void DesEnc(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}
void DesDec(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}
void AesEnc(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
  aes256_encrypt(static_cast<const aes256_ctx*>(ctx), n, dst, src);
}
void AesDec(const void* ctx, size_t n, uint8_t* dst, const uint8_t* src) {
  aes256_decrypt(static_cast<const aes256_ctx*>(ctx), n, dst, src);
}

// Must run before key.data() or iv.data() reaches Nettle, which takes a bare pointer and reads a
// fixed number of bytes from it.
void CheckSize(ByteView v, std::size_t want, const char* name) {
  if (v.size() != want)
    throw ArgumentException("Specified " + std::string(name) + " is not a valid size for this algorithm.", name);
}

// With PKCS#7 and 16-byte blocks, 13 bytes gain three bytes of value 3, and 16 bytes gain a whole
// block of value 16. Without padding, a partial block throws.
Bytes Pad(ByteView plain, std::size_t block, Padding padding) {
  Bytes data(plain.begin(), plain.end());
  if (padding == Padding::Pkcs7) {
    const std::size_t n = block - data.size() % block;
    data.insert(data.end(), n, static_cast<std::uint8_t>(n));
  } else if (data.size() % block != 0) {
    throw ArgumentException("The input data is not a complete block.", "plain");
  }
  return data;
}

// Removes the PKCS#7 bytes in place, or returns false and leaves data as it was. The last byte
// gives the count, which must be from 1 to the block size and no more than the data holds.
bool Unpad(Bytes& data, std::size_t block) {
  if (data.empty()) return false;
  const std::size_t n = data.back();
  if (n == 0 || n > block || n > data.size()) return false;
  // Every pad byte is checked, without an early exit.
  unsigned bad = 0;
  // Each XOR is 0 when the byte equals n, so bad stays 0 only if all n bytes match.
  for (std::size_t i = data.size() - n; i < data.size(); ++i) bad |= data[i] ^ static_cast<unsigned>(n);
  if (bad != 0) return false;
  // Shrinks only (erase, not resize: GCC 12 reads a resize here as a possible huge growth and warns).
  data.erase(data.end() - static_cast<std::ptrdiff_t>(n), data.end());
  return true;
}

template <class Ctx>
Bytes CbcEncrypt(const Ctx& ctx, nettle_cipher_func* f, std::size_t block, ByteView iv, ByteView plain, Padding p) {
  Bytes data = Pad(plain, block, p);
  // Nettle overwrites the IV buffer with the last cipher block as it runs, so it gets a copy and
  // the caller's view stays unchanged.
  Bytes chain(iv.begin(), iv.end());
  Bytes out(data.size());
  if (!data.empty()) cbc_encrypt(&ctx, f, block, chain.data(), data.size(), out.data(), data.data());
  return out;
}

template <class Ctx>
std::optional<Bytes> CbcDecrypt(const Ctx& ctx, nettle_cipher_func* f, std::size_t block, ByteView iv, ByteView cipher,
                                Padding p) {
  if (cipher.size() % block != 0) return std::nullopt;
  // PKCS#7 output holds at least one block, so empty cipher text cannot be valid here. With
  // Padding::None it decrypts to an empty result.
  if (p == Padding::Pkcs7 && cipher.empty()) return std::nullopt;
  Bytes chain(iv.begin(), iv.end());
  Bytes out(cipher.size());
  if (!cipher.empty()) cbc_decrypt(&ctx, f, block, chain.data(), cipher.size(), out.data(), cipher.data());
  if (p == Padding::Pkcs7 && !Unpad(out, block)) return std::nullopt;
  return out;
}

// Checks both sizes before building the schedule, so the two DES calls share the same errors.
// Nettle's des_set_key returns 0 for a weak key.
des_ctx DesKey(ByteView key, ByteView iv) {
  CheckSize(key, DES_KEY_SIZE, "key");
  CheckSize(iv, DES_BLOCK_SIZE, "iv");
  des_ctx ctx;
  if (!des_set_key(&ctx, key.data()))
    throw ArgumentException("Specified key is a known weak key for 'DES' and cannot be used.", "key");
  return ctx;
}

}  // namespace

Bytes Crypto::DesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding) {
  const des_ctx ctx = DesKey(key, iv);
  return CbcEncrypt(ctx, &DesEnc, DES_BLOCK_SIZE, iv, plain, padding);
}

std::optional<Bytes> Crypto::DesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding) {
  const des_ctx ctx = DesKey(key, iv);
  return CbcDecrypt(ctx, &DesDec, DES_BLOCK_SIZE, iv, cipher, padding);
}

Bytes Crypto::AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding) {
  CheckSize(key, AES256_KEY_SIZE, "key");
  CheckSize(iv, AES_BLOCK_SIZE, "iv");
  aes256_ctx ctx;
  aes256_set_encrypt_key(&ctx, key.data());
  return CbcEncrypt(ctx, &AesEnc, AES_BLOCK_SIZE, iv, plain, padding);
}

std::optional<Bytes> Crypto::AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding) {
  CheckSize(key, AES256_KEY_SIZE, "key");
  CheckSize(iv, AES_BLOCK_SIZE, "iv");
  aes256_ctx ctx;
  // Decryption uses its own key schedule, so this setup call has to be paired with AesDec, as the
  // encrypting one is with AesEnc.
  aes256_set_decrypt_key(&ctx, key.data());
  return CbcDecrypt(ctx, &AesDec, AES_BLOCK_SIZE, iv, cipher, padding);
}

Sha256Digest Crypto::Sha256(ByteView data) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, data.size(), data.data());
  Sha256Digest d{};
  sha256_digest(&ctx, d.size(), d.data());
  return d;
}

Sha256Digest Crypto::HmacSha256(ByteView key, ByteView data) {
  hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, key.size(), key.data());
  hmac_sha256_update(&ctx, data.size(), data.data());
  Sha256Digest d{};
  hmac_sha256_digest(&ctx, d.size(), d.data());
  return d;
}

std::string Crypto::HmacSha256Hex(ByteView key, ByteView data) { return ToHex(HmacSha256(key, data)); }

// Differing lengths return at once, so only the contents are compared in constant time, not the
// length.
bool Crypto::ConstantTimeEquals(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  return a.empty() || memeql_sec(a.data(), b.data(), a.size()) != 0;
}

// getrandom may return fewer bytes than asked for, so the loop continues from got until the buffer
// is full. An interrupted call is simply retried, and other errors throw, so a partly filled
// buffer is never returned.
Bytes Crypto::RandomBytes(std::size_t count) {
  Bytes out(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = getrandom(out.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IOException(std::string("The system's random source failed: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace engine
