// The names of the temporary files bulletins are written into, on every system: ".NAME.quiven-"
// and six letters or digits, beside NAME, so that a later run tells its own kind from the
// board's files and removes only those a killed run left.
#pragma once

#include <cstddef>

namespace quiven {

// The random letters or digits at the end of a temporary name.
constexpr std::size_t kTemporaryUniqueLength = 6;

// Writes ".TARGET.quiven-XXXXXX" into name: the start of its XXXXXX part, which
// fill_temporary_unique_part fills, or nullptr when it does not fit capacity.
char* start_temporary_file_name(char* name, std::size_t capacity, const char* target);

// The unique part made of kTemporaryUniqueLength bytes of entropy.
void fill_temporary_unique_part(char* unique, const unsigned char* entropy);

// Whether name (a last name, no directory) is one start_temporary_file_name makes.
bool is_temporary_file_name(const char* name);

}  // namespace quiven
