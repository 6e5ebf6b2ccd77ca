/*
 * Makes temporary names in two steps and recognises them again. The first step lays out the name
 * and returns where the second writes its letters; the check relies on the same mark and alphabet,
 * so a change to either also changes which leftover files are recognised.
 */
#include "platform/temporary_file_name.h"

#include <cstdio>
#include <cstring>

namespace quiven {
namespace {

constexpr char kMark[] = ".quiven-";
constexpr std::size_t kMarkLength = sizeof kMark - 1;
constexpr char kUniqueLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// strchr also finds the terminating NUL, so that is ruled out first.
bool is_unique_letter(char c) { return c != '\0' && std::strchr(kUniqueLetters, c) != nullptr; }

}  // namespace

char* start_temporary_file_name(char* name, std::size_t capacity, const char* target) {
    const int written = std::snprintf(name, capacity, ".%s%sXXXXXX", target, kMark);
    if (written < 0 || static_cast<std::size_t>(written) >= capacity) return nullptr;
    // For "A.ANS" written is 20, so the unique part starts at offset 14.
    return name + written - kTemporaryUniqueLength;
}

void fill_temporary_unique_part(char* unique, const unsigned char* entropy) {
    // The modulus is 62, leaving out the alphabet's NUL.
    for (std::size_t i = 0; i < kTemporaryUniqueLength; ++i)
        unique[i] = kUniqueLetters[entropy[i] % (sizeof kUniqueLetters - 1)];
}

bool is_temporary_file_name(const char* name) {
    const std::size_t length = std::strlen(name);
    // At least 16 characters: the dot, one of the target's, the mark and the unique part.
    if (name[0] != '.' || length < 2 + kMarkLength + kTemporaryUniqueLength) return false;
    const char* mark = name + length - kTemporaryUniqueLength - kMarkLength;
    if (std::memcmp(mark, kMark, kMarkLength) != 0) return false;
    for (std::size_t i = 0; i < kTemporaryUniqueLength; ++i) {
        if (!is_unique_letter(mark[kMarkLength + i])) return false;
    }
    return true;
}

}  // namespace quiven
