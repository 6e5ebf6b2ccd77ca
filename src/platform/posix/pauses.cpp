#include "platform/pauses_adapter.h"

#include <cerrno>
#include <ctime>

namespace quiven {

int sleep_milliseconds(int milliseconds) {
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    if (nanosleep(&remaining, &remaining) == 0 || errno != EINTR) return 0;
    // Rounded up, so that an interrupted pause never reads as over.
    const long long left =
        (static_cast<long long>(remaining.tv_sec) * 1000000000LL + remaining.tv_nsec + 999999) / 1000000;
    return left > 0 ? static_cast<int>(left) : 1;
}

}  // namespace quiven
