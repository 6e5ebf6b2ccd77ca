/*
 * Wraps chdir and getcwd, telling a failure as the errno value or as false.
 */
#include "platform/working_directory.h"

#include <unistd.h>
#include <cerrno>

namespace quiven {

int change_directory(const char* path) { return chdir(path) == 0 ? 0 : errno; }

bool current_directory(char* path, std::size_t capacity) { return getcwd(path, capacity) != nullptr; }

}  // namespace quiven
