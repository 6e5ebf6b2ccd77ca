/*
 * Hashes bytes in 64-byte blocks, with all progress kept in the caller's Sha1. sha1_start comes
 * first; sha1_add gathers bytes and compresses each block as it fills. sha1_finish pads through
 * sha1_add as well, so the hash needs sha1_start again before another text.
 */
#include "platform/sha1.h"

namespace quiven {
namespace {

// bits must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
std::uint32_t rotate_left(std::uint32_t value, int bits) { return value << bits | value >> (32 - bits); }

void compress(std::uint32_t (&state)[5], const unsigned char* block) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 80; ++i) w[i] = rotate_left(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f;
        std::uint32_t k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t next = rotate_left(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

void sha1_start(Sha1& hash) { hash = Sha1{{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, 0, {}}; }

void sha1_add(Sha1& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash.block[hash.length % 64] = bytes[i];
        ++hash.length;
        if (hash.length % 64 == 0) compress(hash.state, hash.block);
    }
}

void sha1_finish(Sha1& hash, unsigned char (&digest)[kSha1DigestSize]) {
    // Taken before the padding, which raises length too.
    const std::uint64_t bits = hash.length * 8;
    const unsigned char end = 0x80;
    sha1_add(hash, &end, 1);
    // Zeros run up to byte 56, leaving 8 for the length: after 55 bytes and the 0x80 none are
    // needed, after 56 bytes 7 end this block and 56 start another.
    const unsigned char zero = 0;
    while (hash.length % 64 != 56) sha1_add(hash, &zero, 1);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    // Fills the block exactly, so sha1_add compresses it and state is final.
    sha1_add(hash, length, 8);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<unsigned char>(hash.state[i] >> (24 - 8 * j));
    }
}

}  // namespace quiven
