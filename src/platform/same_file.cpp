/*
 * Resolves names and streams into KnownFile records and compares their identities; the checks at
 * the end share two static records that calls overwrite, so they can't run on two threads at once.
 */
#include "platform/same_file.h"

#include <cstring>
#include <initializer_list>

namespace quiven {
namespace {

// Static: a path each, too large for a stack the run may keep small.
KnownFile g_first;
KnownFile g_second;

}  // namespace

void know_file(const char* dos_name, KnownFile& file) { file.known = identify_dos_name(dos_name, file.identity); }

void know_standard_stream(int stream, KnownFile& file) { file.known = identify_standard_stream(stream, file.identity); }

bool same_file(const KnownFile& file, const KnownFile& other) {
    const FileIdentity& a = file.identity;
    const FileIdentity& b = other.identity;
    // Two missing files in one directory agree in all of this, so their last names decide below.
    if (!file.known || !other.known || a.exists != b.exists || a.device != b.device || a.file != b.file) return false;
    // The second name would find the file the first one creates.
    return a.exists || same_last_name(a.last_name, b.last_name);
}

bool names_same_file(const char* dos_name, const char* other_dos_name) {
    // Like spelling counts as one file even when the name can't be resolved, which same_file would
    // deny.
    if (std::strcmp(dos_name, other_dos_name) == 0) return true;
    know_file(dos_name, g_first);
    if (!g_first.known) return false;
    know_file(other_dos_name, g_second);
    return same_file(g_first, g_second);
}

bool names_standard_output_or_error(const char* dos_name) {
    know_file(dos_name, g_first);
    if (!g_first.known || !g_first.identity.exists) return false;
    for (const int stream : {1, 2}) {
        know_standard_stream(stream, g_second);
        if (same_file(g_first, g_second)) return true;
    }
    return false;
}

// Both on one terminal still gives false: a stream to no regular file is not known.
bool standard_output_and_error_are_one_file() {
    know_standard_stream(1, g_first);
    know_standard_stream(2, g_second);
    return same_file(g_first, g_second);
}

}  // namespace quiven
