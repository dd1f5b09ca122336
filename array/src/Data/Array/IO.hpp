#pragma once
// Mutable arrays in input/output, and block transfer of bytes between handles and unboxed
// byte arrays.
#include "Data/Array/Base.hpp"
#include "Data/Array/IO/Internals.hpp"
#include "System/IO.hpp"

namespace qz::Data::Array::IO {

using Base::IOArray;
using Internals::castIOUArray;
using Internals::IOUArray;

// Reads up to `count` bytes from the handle into the array from offset 0 (the bounds play no
// part) and answers how many arrived; the rest of the array is unchanged. Count 0 answers 0
// without touching the handle; a count below 0 or above the array's element count raises
// InvalidArgument "illegal buffer size <count>". The bytes are stored only after the read
// has finished, so a failing read leaves the array as it was.
template <class I>
Int hGetArray(const System::IO::Handle& h, const IOUArray<I, Word8>& a, Int count);

// Writes the first `count` bytes of the array to the handle, with the checks of hGetArray.
template <class I>
void hPutArray(const System::IO::Handle& h, const IOUArray<I, Word8>& a, Int count);

namespace detail {
[[noreturn]] void illegalBufferSize(const System::IO::Handle& h, const char* location, Int count);
Int getBytes(const System::IO::Handle& h, unsigned char* to, Int count);
} // namespace detail

template <class I>
Int hGetArray(const System::IO::Handle& h, const IOUArray<I, Word8>& a, Int count) {
    if (count == 0) return 0;
    if (count < 0 || count > a.stuArray().count()) detail::illegalBufferSize(h, "hGetArray", count);
    return detail::getBytes(h, a.stuArray().bytes(), count);
}

template <class I>
void hPutArray(const System::IO::Handle& h, const IOUArray<I, Word8>& a, Int count) {
    if (count == 0) return;
    if (count < 0 || count > a.stuArray().count()) detail::illegalBufferSize(h, "hPutArray", count);
    System::IO::hPutBuf(h, a.stuArray().bytes(), count);
}

} // namespace qz::Data::Array::IO
