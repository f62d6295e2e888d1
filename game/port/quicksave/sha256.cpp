/*
 * Computes SHA-256 over data that arrives in pieces of any size. update gathers bytes in block_
 * and hands each full 64 bytes to compress, which mixes them into state_; finish pads the message
 * through update as well, then writes state_ out as the digest. An object serves one message:
 * nothing resets it after finish.
 */
#include "game/port/quicksave/sha256.h"

#include <algorithm>
#include <cstring>

namespace ambrel::quicksave {

namespace {
// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31, since a shift by 32 would be undefined; the callers use 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
}  // namespace

Sha256::Sha256() { std::memcpy(state_, kInitial, sizeof state_); }

void Sha256::compress(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        // The words are big-endian whatever the host: bytes 61 62 63 80 become 0x61626380. The
        // casts come first so that the shift by 24 is done unsigned.
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    }
    // Each further word depends on those 2, 7, 15 and 16 places back, so the 64 must be filled in
    // rising order.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables move down one place from h to a, so no value is overwritten before it has
        // been passed on.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding to the old state, not replacing it, chains this block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::update(const std::uint8_t* data, std::size_t size) {
    totalBytes_ += size;
    while (size > 0) {
        // Takes what still fits: 100 bytes into an empty block give 64, a compress, then 36 that
        // wait for the next call.
        const std::size_t take = std::min(size, kBlockSize - used_);
        std::memcpy(block_ + used_, data, take);
        used_ += take;
        data += take;
        size -= take;
        // A full block is compressed at once, so used_ is 0 to 63 between calls and take is never
        // 0.
        if (used_ == kBlockSize) {
            compress(block_);
            used_ = 0;
        }
    }
}

Sha256::Digest Sha256::finish() {
    // Fixed before the padding, because update counts the padding bytes in totalBytes_ too.
    const std::uint64_t bits = totalBytes_ * 8;
    constexpr std::size_t kLengthBytes = 8;
    const std::uint8_t one = 0x80;
    // After this byte, zeros run up to position 56, leaving 8 for the length. A 3-byte message
    // gets 52 zeros; a 60-byte one fills its block with 3 and puts 56 in another.
    update(&one, 1);
    const std::uint8_t zero = 0;
    while (used_ != kBlockSize - kLengthBytes) update(&zero, 1);
    std::uint8_t length[kLengthBytes];
    for (std::size_t i = 0; i < kLengthBytes; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    update(length, kLengthBytes);
    Digest digest{};
    for (int i = 0; i < 8; ++i) {
        // Highest byte first, like the words read in compress.
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    }
    return digest;
}

}  // namespace ambrel::quicksave
