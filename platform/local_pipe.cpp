// What both hosts share of the local pipes.
#include "platform/local_pipe.h"

namespace ambrel::platform {

bool LocalPipe::readExactly(char* out, std::size_t size, int timeoutMs) {
    while (size > 0) {
        const int got = read(out, size, timeoutMs);
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace ambrel::platform
