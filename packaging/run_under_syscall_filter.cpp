// Runs a program under a seccomp filter of the kind systemd installs for a unit's
// SystemCallFilter= allow list: the system calls listed in a file (one name a line) are
// allowed; any other fails with the given error number, or kills the process, as it does in a
// unit without SystemCallErrorNumber=. The service test uses it where no systemd runs.
//
// Usage: run_under_syscall_filter ALLOWED_LIST ERROR_NAME|kill PROGRAM [ARGUMENT...]
#include <seccomp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The error number systemd would take for a name such as EPERM, or 0 for an unknown name.
int error_number_named(const std::string& name) {
    for (int number = 1; number < 256; ++number) {
        const char* known = strerrorname_np(number);
        if (known && name == known) return number;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ALLOWED_LIST ERROR_NAME|kill PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const std::string action = argv[2];
    std::uint32_t default_action = SCMP_ACT_KILL_PROCESS;
    if (action != "kill") {
        const int error = error_number_named(action);
        if (error == 0) {
            std::fprintf(stderr, "%s: unknown error name %s\n", argv[0], argv[2]);
            return 2;
        }
        default_action = SCMP_ACT_ERRNO(static_cast<std::uint32_t>(error));
    }
    scmp_filter_ctx filter = seccomp_init(default_action);
    if (!filter) {
        std::fprintf(stderr, "%s: seccomp_init failed\n", argv[0]);
        return 2;
    }
    std::ifstream allowed(argv[1]);
    if (!allowed) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 2;
    }
    std::string name;
    while (std::getline(allowed, name)) {
        const int number = seccomp_syscall_resolve_name(name.c_str());
        // Calls of other architectures (chown32, socketcall) are not in this one's table.
        if (number < 0) continue;
        const int added = seccomp_rule_add(filter, SCMP_ACT_ALLOW, number, 0);
        if (added != 0) {
            std::fprintf(stderr, "%s: cannot allow %s: %s\n", argv[0], name.c_str(), std::strerror(-added));
            return 2;
        }
    }
    const int loaded = seccomp_load(filter);
    if (loaded != 0) {
        std::fprintf(stderr, "%s: cannot load the filter: %s\n", argv[0], std::strerror(-loaded));
        return 2;
    }
    seccomp_release(filter);
    execv(argv[3], argv + 3);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[3], std::strerror(errno));
    return 127;
}
