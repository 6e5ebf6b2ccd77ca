// The yardstick for the whole program's speed: a process that only reads the league's inputs
// and writes given bytes as the bulletins, with nothing computed in between.
//
//   read_and_write_baseline SOURCE.ANS TARGET.ANS [SOURCE.TXT TARGET.TXT ...]
//
// Run in the league's directory; it reads BRNODES.DAT, DATA/PLANET.BRE, BBS.CFG and
// RESOURCE.DAT whole, then copies each SOURCE to its TARGET through a temporary file beside it,
// renamed into place, as the program replaces a bulletin.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

char g_bytes[8 * 1024 * 1024];

long read_whole(const char* path) {
    const int descriptor = open(path, O_RDONLY);
    if (descriptor < 0) return -1;
    long total = 0;
    for (;;) {
        const ssize_t got = read(descriptor, g_bytes + total, sizeof g_bytes - static_cast<std::size_t>(total));
        if (got <= 0) break;
        total += got;
    }
    close(descriptor);
    return total;
}

bool write_whole(const std::string& target, long length) {
    const std::string temporary = target + ".tmp";
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) return false;
    const bool written = write(descriptor, g_bytes, static_cast<std::size_t>(length)) == length;
    return close(descriptor) == 0 && written && rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* input : {"BRNODES.DAT", "DATA/PLANET.BRE", "BBS.CFG", "RESOURCE.DAT"}) {
        if (read_whole(input) < 0) {
            std::fprintf(stderr, "read_and_write_baseline: cannot read %s\n", input);
            return 1;
        }
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const long length = read_whole(argv[i]);
        if (length < 0 || !write_whole(argv[i + 1], length)) {
            std::fprintf(stderr, "read_and_write_baseline: cannot copy %s to %s\n", argv[i], argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
