// The user a run acts as. Root's run in a directory that another user owns takes on that
// user's identity before it opens anything, so that what RESOURCE.DAT names and what the
// inputs lead to reach only what that user could reach.
#pragma once

#include <cstddef>

namespace quiven {

constexpr std::size_t kIdentityRefusalCapacity = 200;

// Run in the working directory, before any of the game's files is opened. As root, when the
// directory or RESOURCE.DAT (the name itself, a link included) belongs to another user, takes
// on that user's groups, group and user, in that order, and checks that root's are gone. True
// when the run may go on (as it was, or as that user); false with the words of the refusal.
bool take_directory_owners_identity(char* refusal, std::size_t capacity);

}  // namespace quiven
