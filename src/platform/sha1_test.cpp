#include "platform/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace quiven {
namespace {

std::string hex_digest(const std::string& text, int repeat = 1) {
    Sha1 hash;
    sha1_start(hash);
    for (int i = 0; i < repeat; ++i) sha1_add(hash, text.data(), text.size());
    unsigned char digest[kSha1DigestSize];
    sha1_finish(hash, digest);
    std::string out;
    for (const unsigned char byte : digest) {
        out += "0123456789abcdef"[byte >> 4];
        out += "0123456789abcdef"[byte & 15];
    }
    return out;
}

// FIPS 180's examples and lengths on each side of a block's last room for the length (55, 56,
// 64 bytes), fed in pieces and whole.
TEST(Sha1, KnownDigests) {
    EXPECT_EQ(hex_digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex_digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex_digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(hex_digest("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(hex_digest(std::string(55, 'x')), "cef734ba81a024479e09eb5a75b6ddae62e6abf1");
    EXPECT_EQ(hex_digest(std::string(28, 'x'), 2), "901305367c259952f4e7af8323f480d59f81335b");
    EXPECT_EQ(hex_digest("x", 64), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163");
}

}  // namespace
}  // namespace quiven
