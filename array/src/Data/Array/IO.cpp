#include "Data/Array/IO.hpp"

#include "qz/SomeExceptionValue.hpp"
#include "qz/Utf8.hpp"

#include <cstring>
#include <memory>

namespace qz::Data::Array::IO::detail {

void illegalBufferSize(const System::IO::Handle& h, const char* location, Int count) {
    String shown;
    qz::showsPrec(9, count, shown);
    // Raised as ioException raises it here: the recorded stack is that one frame, frozen.
    const std::source_location w = std::source_location::current();
    const SrcLoc at{"array", "Data.Array.IO", w.file_name(), int(w.line()), int(w.column()), int(w.line()), int(w.column())};
    qz::throwIO(IOException(IOErrorType::InvalidArgument, location, "illegal buffer size " + toUtf8(shown), std::nullopt,
                            std::nullopt, h.name()),
                CallStack().push("ioException", at).freeze());
}

Int getBytes(const System::IO::Handle& h, unsigned char* to, Int count) {
    // Through a buffer of our own: the array sees the bytes only once the read has returned.
    std::unique_ptr<unsigned char[]> buf(new unsigned char[static_cast<std::size_t>(count)]);
    Int r = System::IO::hGetBuf(h, buf.get(), count);
    if (r > 0) std::memcpy(to, buf.get(), static_cast<std::size_t>(r));
    return r;
}

} // namespace qz::Data::Array::IO::detail
