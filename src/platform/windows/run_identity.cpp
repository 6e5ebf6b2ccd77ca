#include "platform/run_identity.h"

namespace quiven {

// Windows has no root whose rights a game directory's owner could borrow through Quiven: a
// run has its user's rights, as the account running it has them.
bool take_directory_owners_identity(char* refusal, std::size_t capacity) {
    if (capacity > 0) refusal[0] = '\0';
    return true;
}

}  // namespace quiven
