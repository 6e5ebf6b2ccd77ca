/*
 * Ends the process through std::exit, after removing any registered temporary file.
 */
#include "platform/process_exit.h"

#include <cstdlib>

#include "platform/temporary_files.h"

namespace quiven {

void exit_process(int status) {
    remove_temporary_file_now();
    std::exit(status);
}

}  // namespace quiven
