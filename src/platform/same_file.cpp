#include "platform/same_file.h"

#include <cstring>
#include <initializer_list>

#include "platform/file_identity.h"

namespace quiven {
namespace {

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.exists == b.exists && a.device == b.device && a.file == b.file;
}

// Static: a path each, too large for a stack the run may keep small.
FileIdentity g_first;
FileIdentity g_second;

}  // namespace

bool names_same_file(const char* dos_name, const char* other_dos_name) {
    if (std::strcmp(dos_name, other_dos_name) == 0) return true;
    if (!identify_dos_name(dos_name, g_first) || !identify_dos_name(other_dos_name, g_second)) return false;
    if (!same_identity(g_first, g_second)) return false;
    // The second name would find the file the first one creates.
    return g_first.exists || same_last_name(g_first.last_name, g_second.last_name);
}

bool names_standard_output_or_error(const char* dos_name) {
    if (!identify_dos_name(dos_name, g_first) || !g_first.exists) return false;
    for (const int stream : {1, 2}) {
        if (identify_standard_stream(stream, g_second) && same_identity(g_first, g_second)) return true;
    }
    return false;
}

bool standard_output_and_error_are_one_file() {
    return identify_standard_stream(1, g_first) && identify_standard_stream(2, g_second) &&
           same_identity(g_first, g_second);
}

}  // namespace quiven
