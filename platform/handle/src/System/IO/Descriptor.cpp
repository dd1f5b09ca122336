#include "System/IO/Descriptor.hpp"

#include <unistd.h>

namespace qz::System::IO {

Handle registerDescriptor(int fd, IOMode mode, const std::string& name) {
    try {
        return fdToHandle_(fd, std::nullopt, false, name, mode, true);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

} // namespace qz::System::IO
