/*
 * Converts the message to UTF-8, appends the newline and sends the bytes to descriptor 2 until all
 * are out or a write fails.
 */
#include "Debug/Trace.hpp"

#include "qz/Utf8.hpp"

#include <cerrno>
#include <unistd.h>

namespace qz::Debug::Trace {

void trace(std::u32string_view message) {
    std::string line = toUtf8(message);
    line.push_back('\n');
    const char* p = line.data();
    std::size_t n = line.size();
    while (n) {
        ssize_t w = ::write(2, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return; // nowhere left to report a failed trace
        }
        // After a short write, only the unsent tail goes round again.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

} // namespace qz::Debug::Trace
