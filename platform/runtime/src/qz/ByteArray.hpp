#pragma once
// The runtime's byte arrays and their one-field boxes: untyped memory of a length in bytes,
// plain or pinned, optionally aligned. Nothing moves in C++, so the contents address of every
// array is stable; pinnedness is recorded as the allocator chose it.
//
// A box is a handle: copies share the one array. ByteArray is the immutable view,
// MutableByteArray the mutable one; freezing or thawing without a copy rewraps the same array.
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <cstring>
#include <vector>

namespace qz::Data::Array::Byte {

// The runtime byte-array object: header, then the payload in the same allocation.
struct ByteArrayRep : RcObject {
    std::byte* data = nullptr; // the contents address
    Int size = 0;              // current size in bytes (shrinking and resizing change it)
    Int capacity = 0;          // bytes available at data
    std::size_t align = 16;    // alignment of data
    bool pinned = false;

    // A new array of `size` bytes, contents not initialised. A negative size, or one no
    // allocation can hold, throws std::bad_array_new_length. Alignments are rounded up to a
    // power of two of at least 16; payloads of 64 bytes or more start on a 64-byte line.
    static ByteArrayRep* allocate(Int size, bool pinned, Int alignment = 16);
    // The shared empty array: allocated once, never freed.
    static ByteArrayRep* empty() noexcept;
    static void rcDestroy(ByteArrayRep* r) noexcept;
};

class MutableByteArray;

class ByteArray {
public:
    ByteArray() noexcept; // the shared empty array
    explicit ByteArray(Rc<ByteArrayRep> r) noexcept : r_(std::move(r)), d_(r_->data) {}

    const std::byte* contents() const noexcept { return d_; }
    Int size() const noexcept { return r_->size; }
    bool pinned() const noexcept { return r_->pinned; }
    const Rc<ByteArrayRep>& rep() const noexcept { return r_; }
    ByteArrayRep* object() const noexcept { return r_.get(); }

private:
    Rc<ByteArrayRep> r_;
    std::byte* d_; // the contents address, which never changes for an array
};

class MutableByteArray {
public:
    explicit MutableByteArray(Rc<ByteArrayRep> r) noexcept : r_(std::move(r)), d_(r_->data) {}

    std::byte* contents() const noexcept { return d_; }
    Int size() const noexcept { return r_->size; }
    bool pinned() const noexcept { return r_->pinned; }
    const Rc<ByteArrayRep>& rep() const noexcept { return r_; }
    ByteArrayRep* object() const noexcept { return r_.get(); }

private:
    Rc<ByteArrayRep> r_;
    std::byte* d_;
};

// Byte-for-byte equality of the contents.
bool operator==(const ByteArray& a, const ByteArray& b) noexcept;

} // namespace qz::Data::Array::Byte
