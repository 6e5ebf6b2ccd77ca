#include "platform/same_file.h"

#include <cstring>
#include <sys/stat.h>

#include "platform/dos_file.h"
#include "platform/dos_text.h"
#include "platform/symbolic_links.h"

namespace quiven {
namespace {

struct FileIdentity {
    bool exists;
    dev_t device;      // the file's, or its directory's when it does not exist
    ino_t inode;
    const char* name;  // the last name, inside path, when it does not exist
    char path[kPathCapacity];
};

bool identify(const char* dos_name, FileIdentity& identity) {
    if (!resolve_dos_path(dos_name, identity.path, sizeof identity.path)) return false;
    if (!follow_symbolic_links(identity.path, sizeof identity.path, false)) return false;
    struct stat info;
    identity.exists = stat(identity.path, &info) == 0;
    identity.name = identity.path;
    if (!identity.exists) {
        char* slash = std::strrchr(identity.path, '/');
        if (slash) {
            identity.name = slash + 1;
            const char saved = slash[1];
            slash[1] = '\0';  // keeps "/" for a file in the root directory
            const bool found = stat(identity.path, &info) == 0;
            slash[1] = saved;
            if (!found) return false;
        } else if (stat(".", &info) != 0) {
            return false;
        }
    }
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return true;
}

}  // namespace

bool names_same_file(const char* dos_name, const char* other_dos_name) {
    if (std::strcmp(dos_name, other_dos_name) == 0) return true;
    static FileIdentity first;
    static FileIdentity second;
    if (!identify(dos_name, first) || !identify(other_dos_name, second)) return false;
    if (first.exists != second.exists || first.device != second.device || first.inode != second.inode) return false;
    return first.exists || equal_ignoring_letter_case(first.name, second.name);
}

}  // namespace quiven
