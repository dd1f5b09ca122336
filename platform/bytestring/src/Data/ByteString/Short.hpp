#pragma once
// Short byte strings: one immutable byte array holding exactly the value's bytes. Never a
// view into a larger buffer, so a short byte string never keeps other memory alive.
#include "Data/ByteString.hpp"

#include <compare>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz::Data::ByteString::Short {

class ShortByteString {
public:
    ShortByteString() noexcept = default; // the shared empty value
    ShortByteString(const Word8* p, std::size_t n);
    explicit ShortByteString(std::string_view s)
        : ShortByteString(reinterpret_cast<const Word8*>(s.data()), s.size()) {}
    ShortByteString(std::initializer_list<Word8> bytes) : ShortByteString(bytes.begin(), bytes.size()) {}

    const Word8* data() const noexcept;
    std::size_t size() const noexcept { return st_ ? st_->capacity() : 0; }
    bool empty() const noexcept { return !st_; }
    const Word8* begin() const noexcept { return data(); }
    const Word8* end() const noexcept { return data() + size(); }
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(data()), size()}; }

    friend bool operator==(const ShortByteString& a, const ShortByteString& b) noexcept {
        return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }
    friend std::strong_ordering operator<=>(const ShortByteString& a, const ShortByteString& b) noexcept;

    // A new value of n bytes written once by fill(p) into fresh memory (the empty value for 0).
    template <class F>
    static ShortByteString create(std::size_t n, F&& fill) {
        ShortByteString r;
        if (n == 0) return r;
        r.st_ = Storage::allocate(n);
        std::forward<F>(fill)(r.st_->bytes());
        return r;
    }
    // Like create, but fill returns how many bytes (at most n) it wrote; the buffer is shrunk
    // to them in place.
    template <class F>
    static ShortByteString createUptoN(std::size_t n, F&& fill) {
        ShortByteString r;
        if (n == 0) return r;
        r.st_ = Storage::allocate(n);
        std::size_t used = static_cast<std::size_t>(std::forward<F>(fill)(r.st_->bytes()));
        if (used == 0) r.st_.reset();
        else r.st_->shrink(used);
        return r;
    }
    // Whether both values hold one array (a comparison of them may be skipped).
    bool sameArray(const ShortByteString& o) const noexcept { return st_.get() == o.st_.get(); }

private:
    Rc<Storage> st_; // null for the empty value; otherwise exactly size() bytes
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
