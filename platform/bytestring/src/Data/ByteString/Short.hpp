#pragma once
// Short byte strings: one immutable byte array holding exactly the value's bytes. Never a
// view into a larger buffer, so a short byte string never keeps other memory alive.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Block.hpp"

#include <compare>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::Data::ByteString::Short {

// The handle carries the size and a pointer to the first byte, so that a size test, data()
// and a comparison read nothing but the handle and the bytes. The bytes follow the header of
// a block of the kind text arrays use (Block.hpp), which the two may share; the empty value
// owns no block.
class ShortByteString {
public:
    ShortByteString() noexcept = default; // the shared empty value
    ShortByteString(const Word8* p, std::size_t n);
    explicit ShortByteString(std::string_view s)
        : ShortByteString(reinterpret_cast<const Word8*>(s.data()), s.size()) {}
    ShortByteString(std::initializer_list<Word8> bytes) : ShortByteString(bytes.begin(), bytes.size()) {}

    ShortByteString(const ShortByteString& o) noexcept : p_(o.p_), n_(o.n_) {
        if (n_) header()->rcRetain();
    }
    ShortByteString(ShortByteString&& o) noexcept : p_(std::exchange(o.p_, emptyBytes())), n_(std::exchange(o.n_, 0)) {}
    ShortByteString& operator=(const ShortByteString& o) noexcept {
        ShortByteString(o).swap(*this);
        return *this;
    }
    ShortByteString& operator=(ShortByteString&& o) noexcept {
        ShortByteString(std::move(o)).swap(*this);
        return *this;
    }
    ~ShortByteString() {
        if (n_ && header()->rcRelease()) destroy(p_);
    }
    void swap(ShortByteString& o) noexcept {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
    }

    const Word8* data() const noexcept { return p_; }
    std::size_t size() const noexcept { return n_; }
    bool empty() const noexcept { return n_ == 0; }
    const Word8* begin() const noexcept { return p_; }
    const Word8* end() const noexcept { return p_ + n_; }
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(p_), n_}; }

    friend bool operator==(const ShortByteString& a, const ShortByteString& b) noexcept {
        return a.n_ == b.n_ && (a.p_ == b.p_ || std::memcmp(a.p_, b.p_, a.n_) == 0);
    }
    friend std::strong_ordering operator<=>(const ShortByteString& a, const ShortByteString& b) noexcept {
        int c = std::memcmp(a.p_, b.p_, a.n_ < b.n_ ? a.n_ : b.n_);
        if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        return a.n_ <=> b.n_;
    }

    // A new value of n bytes written once by fill(p) into fresh memory (the empty value for 0).
    template <class F>
    static ShortByteString create(std::size_t n, F&& fill) {
        ShortByteString r;
        if (n == 0) return r;
        r.p_ = allocate(n);
        r.n_ = n;
        std::forward<F>(fill)(const_cast<Word8*>(r.p_));
        return r;
    }
    // Like create, but fill returns how many bytes (at most n) it wrote; the value keeps just
    // those (the block is not reallocated).
    template <class F>
    static ShortByteString createUptoN(std::size_t n, F&& fill) {
        ShortByteString r;
        if (n == 0) return r;
        r.p_ = allocate(n);
        r.n_ = n;
        std::size_t used = static_cast<std::size_t>(std::forward<F>(fill)(const_cast<Word8*>(r.p_)));
        if (used == 0) {
            r = ShortByteString();
        } else {
            r.n_ = used;
            r.header()->size = static_cast<Int>(used);
        }
        return r;
    }
    // Whether both values hold one array (a comparison of them may be skipped).
    bool sameArray(const ShortByteString& o) const noexcept { return p_ == o.p_; }

    // The block that holds the bytes (none for the empty value), for a text array to share.
    Block::Payload* block() const noexcept { return n_ ? header() : nullptr; }
    // One more handle on block b, the value of its bytes in use.
    static ShortByteString sharing(Block::Payload* b) noexcept {
        ShortByteString r;
        if (b->size == 0) return r;
        b->rcRetain();
        r.p_ = b->bytes();
        r.n_ = static_cast<std::size_t>(b->size);
        return r;
    }

private:
    using Header = Block::Payload;
    static constexpr std::size_t headerSize = Block::Payload::headerSize;

    // What every empty value points at: one definition for the whole program, so that empty
    // values share one array.
    static const Word8 emptyByte_[1];
    static const Word8* emptyBytes() noexcept { return emptyByte_; }
    Header* header() const noexcept { return reinterpret_cast<Header*>(const_cast<Word8*>(p_) - headerSize); }
    // A fresh block for n > 0 bytes, its count at 1.
    static Word8* allocate(std::size_t n);
    static void destroy(const Word8* p) noexcept;

    const Word8* p_ = emptyBytes(); // emptyBytes() exactly when n_ is 0
    std::size_t n_ = 0;
};

inline ShortByteString empty() noexcept { return ShortByteString(); }
ShortByteString pack(const std::vector<Word8>& bytes);
std::vector<Word8> unpack(const ShortByteString& s);
// Copies in both directions.
ShortByteString toShort(const Data::ByteString::ByteString& bs);
Data::ByteString::ByteString fromShort(const ShortByteString& s);
inline Int length(const ShortByteString& s) noexcept { return static_cast<Int>(s.size()); }
inline bool null(const ShortByteString& s) noexcept { return s.empty(); }
// "Data.ByteString.Short.index: negative index: -1",
// "Data.ByteString.Short.index: index too large: 3, length = 3".
Word8 index(const ShortByteString& s, Int i);
std::optional<Word8> indexMaybe(const ShortByteString& s, Int i);
inline Word8 unsafeIndex(const ShortByteString& s, Int i) noexcept { return s.data()[i]; }
// append, concat and replicate; sizes past the signed 64-bit range raise
// "Data.ByteString.Short.<op>: size overflow". An empty operand returns the other unchanged.
ShortByteString append(const ShortByteString& a, const ShortByteString& b);
ShortByteString concat(std::span<const ShortByteString> xs);
ShortByteString replicate(Int n, const ShortByteString& s);
// The rendered form, as for strict byte strings: "ab\DEL".
std::string show(const ShortByteString& s);

} // namespace qz::Data::ByteString::Short

namespace qz {
template <>
struct ShowInstance<Data::ByteString::Short::ShortByteString> : ShowDefaults<Data::ByteString::Short::ShortByteString> {
    static void showsPrec(Int d, const Data::ByteString::Short::ShortByteString& x, String& out);
};
} // namespace qz

QZ_TYPEABLE(qz::Data::ByteString::Short::ShortByteString, "bytestring", "Data.ByteString.Short", "ShortByteString")
