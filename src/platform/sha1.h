// SHA-1 (FIPS 180-4), for names that must come out the same every night (a feed's ids), never
// for anything a secret rests on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quiven {

struct Sha1 {
    std::uint32_t state[5];
    std::uint64_t length;  // bytes taken so far
    unsigned char block[64];
};

constexpr std::size_t kSha1DigestSize = 20;

void sha1_start(Sha1& hash);
void sha1_add(Sha1& hash, const void* data, std::size_t size);
void sha1_finish(Sha1& hash, unsigned char (&digest)[kSha1DigestSize]);

}  // namespace quiven
