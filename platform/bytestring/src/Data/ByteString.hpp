#pragma once
// Strict byte strings: an immutable view (start, length) into a shared, reference-counted
// buffer. Slicing shares the buffer and never copies; copies of a value are refcount bumps.
#include "Data/Typeable.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "qz_bytes_utf8.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::System::IO {
class Handle;
}

namespace qz::Data::ByteString {

// The memory behind byte strings. Either allocated together with this header (the bytes
// follow it in one block) or foreign memory adopted with a finaliser. Never written after
// the byte string that owns it has been handed out.
class Storage final : public RcObject {
public:
    // n uninitialised bytes, 16-byte aligned.
    static Rc<Storage> allocate(std::size_t n);
    // Adopts memory owned elsewhere; `finalizer` (may be empty) runs when the last view dies.
    static Rc<Storage> adopt(Word8* p, std::size_t n, std::function<void()> finalizer);

    Word8* bytes() const noexcept { return bytes_; }
    std::size_t capacity() const noexcept { return cap_; }
    bool isForeign() const noexcept { return foreign_; }
    // Forgets the bytes past n (n <= capacity) of a buffer not yet handed out; the block keeps
    // its size, the value its exact length.
    void shrink(std::size_t n) noexcept {
        if (n < cap_) cap_ = n;
    }

    static void rcDestroy(Storage* s) noexcept;

private:
    Storage() = default;
    Word8* bytes_ = nullptr;
    std::size_t cap_ = 0;
    bool foreign_ = false;
    std::function<void()>* finalizer_ = nullptr;
};

class ByteString {
public:
    // The shared empty byte string.
    ByteString() noexcept : p_(emptyBytes()), n_(0) {}
    // Copies of caller memory.
    ByteString(const Word8* p, std::size_t n);
    ByteString(const char* p, std::size_t n) : ByteString(reinterpret_cast<const Word8*>(p), n) {}
    explicit ByteString(std::string_view s) : ByteString(s.data(), s.size()) {}
    explicit ByteString(const std::vector<Word8>& v) : ByteString(v.data(), v.size()) {}
    ByteString(std::initializer_list<Word8> bytes) : ByteString(bytes.begin(), bytes.size()) {}
    // A view of [p, p + n) inside `owner` (which must contain it); no copy.
    ByteString(Rc<Storage> owner, const Word8* p, std::size_t n) noexcept
        : st_(std::move(owner)), p_(n ? p : emptyBytes()), n_(n) {
        if (!n_) st_.reset();
    }

    // For C++ callers.
    const Word8* data() const noexcept { return p_; }
    std::size_t size() const noexcept { return n_; }
    bool empty() const noexcept { return n_ == 0; }
    const Word8* begin() const noexcept { return p_; }
    const Word8* end() const noexcept { return p_ + n_; }
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(p_), n_}; }
    std::span<const Word8> span() const noexcept { return {p_, n_}; }
    std::string toStdString() const { return std::string(view()); }
    // Checked indexing (the `index` error texts).
    Word8 operator[](Int i) const;

    // The memory owner (null for the empty value) and the byte offset of the view inside it.
    const Rc<Storage>& owner() const noexcept { return st_; }
    std::size_t offset() const noexcept { return st_ ? static_cast<std::size_t>(p_ - st_->bytes()) : 0; }

    // Unchecked slice [off, off + len) of this view; shares the buffer.
    ByteString unsafeSlice(std::size_t off, std::size_t len) const {
        return len ? ByteString(st_, p_ + off, len) : ByteString();
    }

    friend bool operator==(const ByteString& a, const ByteString& b) noexcept {
        return a.n_ == b.n_ && (a.p_ == b.p_ || std::memcmp(a.p_, b.p_, a.n_) == 0);
    }
    friend std::strong_ordering operator<=>(const ByteString& a, const ByteString& b) noexcept;

private:
    static const Word8* emptyBytes() noexcept {
        static const Word8 zero[16] = {};
        return zero;
    }
    Rc<Storage> st_;
    const Word8* p_;
    std::size_t n_;
};

// ---- construction ------------------------------------------------------------------------

inline ByteString empty() noexcept { return ByteString(); }
ByteString singleton(Word8 w);
ByteString pack(const std::vector<Word8>& bytes);
ByteString pack(std::initializer_list<Word8> bytes);
std::vector<Word8> unpack(const ByteString& bs);
// replicate n w: n copies of w (empty for n <= 0).
ByteString replicate(Int n, Word8 w);

// A new byte string of n bytes written once by fill(p) into fresh, uninitialised memory and
// then frozen without a copy. fill must write all n bytes.
template <class F>
ByteString unsafeCreate(std::size_t n, F&& fill) {
    if (n == 0) return ByteString();
    Rc<Storage> st = Storage::allocate(n);
    Word8* p = st->bytes();
    std::forward<F>(fill)(p);
    return ByteString(std::move(st), p, n);
}
template <class F>
ByteString create(std::size_t n, F&& fill) {
    return unsafeCreate(n, std::forward<F>(fill));
}
// Like create, but fill returns how many bytes (at most n) it wrote; the result keeps only
// those, sharing the allocation.
template <class F>
ByteString createUptoN(std::size_t n, F&& fill) {
    if (n == 0) return ByteString();
    Rc<Storage> st = Storage::allocate(n);
    Word8* p = st->bytes();
    std::size_t used = static_cast<std::size_t>(std::forward<F>(fill)(p));
    if (used > n) used = n;
    return ByteString(std::move(st), p, used);
}
// Like createUptoN, but a result much shorter than n is copied into a buffer of its own so
// that the large one can be freed.
template <class F>
ByteString createAndTrim(std::size_t n, F&& fill) {
    ByteString r = createUptoN(n, std::forward<F>(fill));
    if (!r.empty() && r.size() < n / 2) return ByteString(r.data(), r.size());
    return r;
}
// A byte string over memory owned elsewhere; finalizer (may be empty) runs once the last view
// of it is gone. The caller promises the memory stays valid and unchanged until then.
ByteString unsafeFromForeign(const Word8* p, std::size_t n, std::function<void()> finalizer = {});

// ---- basic queries -----------------------------------------------------------------------

inline Int length(const ByteString& bs) noexcept { return static_cast<Int>(bs.size()); }
inline bool null(const ByteString& bs) noexcept { return bs.empty(); }

// bs ! i: "Data.ByteString.index: negative index: -1",
// "Data.ByteString.index: index too large: 3, length = 3".
Word8 index(const ByteString& bs, Int i);
std::optional<Word8> indexMaybe(const ByteString& bs, Int i);
inline Word8 unsafeIndex(const ByteString& bs, Int i) noexcept { return bs.data()[i]; }

// "Data.ByteString.head: empty ByteString" and likewise for last, tail, init.
Word8 head(const ByteString& bs);
Word8 last(const ByteString& bs);
ByteString tail(const ByteString& bs);
ByteString init(const ByteString& bs);
std::optional<std::pair<Word8, ByteString>> uncons(const ByteString& bs);
std::optional<std::pair<ByteString, Word8>> unsnoc(const ByteString& bs);
inline Word8 unsafeHead(const ByteString& bs) noexcept { return bs.data()[0]; }
inline Word8 unsafeLast(const ByteString& bs) noexcept { return bs.data()[bs.size() - 1]; }
inline ByteString unsafeTail(const ByteString& bs) { return bs.unsafeSlice(1, bs.size() - 1); }
inline ByteString unsafeInit(const ByteString& bs) { return bs.unsafeSlice(0, bs.size() - 1); }
inline ByteString unsafeTake(std::size_t n, const ByteString& bs) { return bs.unsafeSlice(0, n); }
inline ByteString unsafeDrop(std::size_t n, const ByteString& bs) { return bs.unsafeSlice(n, bs.size() - n); }

// ---- slicing (no copies; counts are clamped, negative counts act as 0) -------------------

ByteString take(Int n, const ByteString& bs);
ByteString drop(Int n, const ByteString& bs);
std::pair<ByteString, ByteString> splitAt(Int n, const ByteString& bs);
ByteString takeEnd(Int n, const ByteString& bs);
ByteString dropEnd(Int n, const ByteString& bs);

template <class P>
std::size_t findIndexOrEnd_(const ByteString& bs, P&& p) {
    std::size_t i = 0;
    while (i < bs.size() && !p(bs.data()[i])) ++i;
    return i;
}
// Index of the first byte, from the end, that fails p (the length of the suffix where p holds).
template <class P>
std::size_t suffixLength_(const ByteString& bs, P&& p) {
    std::size_t i = bs.size();
    while (i > 0 && p(bs.data()[i - 1])) --i;
    return bs.size() - i;
}

template <class P>
ByteString takeWhile(P&& p, const ByteString& bs) {
    return bs.unsafeSlice(0, findIndexOrEnd_(bs, [&](Word8 w) { return !p(w); }));
}
template <class P>
ByteString dropWhile(P&& p, const ByteString& bs) {
    std::size_t i = findIndexOrEnd_(bs, [&](Word8 w) { return !p(w); });
    return bs.unsafeSlice(i, bs.size() - i);
}
template <class P>
ByteString takeWhileEnd(P&& p, const ByteString& bs) {
    std::size_t k = suffixLength_(bs, p);
    return bs.unsafeSlice(bs.size() - k, k);
}
template <class P>
ByteString dropWhileEnd(P&& p, const ByteString& bs) {
    return bs.unsafeSlice(0, bs.size() - suffixLength_(bs, p));
}
// span p bs = (takeWhile p bs, dropWhile p bs)
template <class P>
std::pair<ByteString, ByteString> span(P&& p, const ByteString& bs) {
    std::size_t i = findIndexOrEnd_(bs, [&](Word8 w) { return !p(w); });
    return {bs.unsafeSlice(0, i), bs.unsafeSlice(i, bs.size() - i)};
}
// break p bs = span (not . p) bs
template <class P>
std::pair<ByteString, ByteString> break_(P&& p, const ByteString& bs) {
    std::size_t i = findIndexOrEnd_(bs, p);
    return {bs.unsafeSlice(0, i), bs.unsafeSlice(i, bs.size() - i)};
}
// spanEnd p bs = (dropWhileEnd p bs, takeWhileEnd p bs)
template <class P>
std::pair<ByteString, ByteString> spanEnd(P&& p, const ByteString& bs) {
    std::size_t k = suffixLength_(bs, p);
    return {bs.unsafeSlice(0, bs.size() - k), bs.unsafeSlice(bs.size() - k, k)};
}
template <class P>
std::pair<ByteString, ByteString> breakEnd(P&& p, const ByteString& bs) {
    return spanEnd([&](Word8 w) { return !p(w); }, bs);
}

// ---- concatenation and copies ------------------------------------------------------------

ByteString append(const ByteString& a, const ByteString& b);
inline ByteString operator+(const ByteString& a, const ByteString& b) { return append(a, b); }
ByteString concat(const std::vector<ByteString>& parts);
ByteString intercalate(const ByteString& sep, const std::vector<ByteString>& parts);
ByteString cons(Word8 w, const ByteString& bs);
ByteString snoc(const ByteString& bs, Word8 w);
// A copy in a buffer of its own (so that a small slice no longer keeps a large buffer alive).
ByteString copy(const ByteString& bs);

// ---- searching and predicates ------------------------------------------------------------

bool elem(Word8 w, const ByteString& bs) noexcept;
inline bool notElem(Word8 w, const ByteString& bs) noexcept { return !elem(w, bs); }
std::optional<Int> elemIndex(Word8 w, const ByteString& bs) noexcept;
std::optional<Int> elemIndexEnd(Word8 w, const ByteString& bs) noexcept;
Int count(Word8 w, const ByteString& bs) noexcept;
template <class P>
std::optional<Int> findIndex(P&& p, const ByteString& bs) {
    std::size_t i = findIndexOrEnd_(bs, p);
    if (i == bs.size()) return std::nullopt;
    return static_cast<Int>(i);
}
template <class P>
bool any(P&& p, const ByteString& bs) {
    return findIndexOrEnd_(bs, p) != bs.size();
}
template <class P>
bool all(P&& p, const ByteString& bs) {
    return findIndexOrEnd_(bs, [&](Word8 w) { return !p(w); }) == bs.size();
}
bool isPrefixOf(const ByteString& prefix, const ByteString& bs) noexcept;
bool isSuffixOf(const ByteString& suffix, const ByteString& bs) noexcept;
bool isInfixOf(const ByteString& needle, const ByteString& bs) noexcept;
std::optional<ByteString> stripPrefix(const ByteString& prefix, const ByteString& bs);
std::optional<ByteString> stripSuffix(const ByteString& suffix, const ByteString& bs);
// breakSubstring needle bs: the part before the first occurrence of needle, and the rest
// (starting with needle, or empty when there is none).
std::pair<ByteString, ByteString> breakSubstring(const ByteString& needle, const ByteString& bs);
// split w bs: the pieces between occurrences of w (the empty string gives no pieces).
std::vector<ByteString> split(Word8 w, const ByteString& bs);

// ---- transformations and folds -----------------------------------------------------------

template <class F>
ByteString map(F&& f, const ByteString& bs) {
    return unsafeCreate(bs.size(), [&](Word8* out) {
        for (std::size_t i = 0; i < bs.size(); ++i) out[i] = static_cast<Word8>(f(bs.data()[i]));
    });
}
template <class P>
ByteString filter(P&& p, const ByteString& bs) {
    return createAndTrim(bs.size(), [&](Word8* out) {
        std::size_t k = 0;
        for (Word8 w : bs)
            if (p(w)) out[k++] = w;
        return k;
    });
}
template <class A, class F>
A foldl_(F&& f, A z, const ByteString& bs) {
    for (Word8 w : bs) z = f(std::move(z), w);
    return z;
}
template <class A, class F>
A foldr(F&& f, A z, const ByteString& bs) {
    for (std::size_t i = bs.size(); i > 0; --i) z = f(bs.data()[i - 1], std::move(z));
    return z;
}
ByteString reverse(const ByteString& bs);

// compare a b, lexicographic on unsigned bytes.
Ordering compare(const ByteString& a, const ByteString& b) noexcept;

// isValidUtf8: the bytes are complete, well-formed UTF-8.
inline bool isValidUtf8(const ByteString& bs) noexcept {
    return qz_bytes_is_valid_utf8(bs.data(), bs.size()) != 0;
}

// The Latin-1 characters of the bytes, e.g. for rendering: U"ab\x7f".
std::u32string unpackChars(const ByteString& bs);
// Bytes from characters, each truncated to its low 8 bits (Data.ByteString.Char8.pack).
ByteString packChars(std::u32string_view s);

// The rendered form (the Show instance's text, which is all ASCII): a string literal of the
// bytes as Latin-1 characters, e.g. "ab\DEL".
std::string show(const ByteString& bs);

// ---- handles -------------------------------------------------------------------------------

// Reads the handle to its end and closes it (also when reading fails).
ByteString hGetContents(const System::IO::Handle& h);
// Writes the bytes through the handle's buffer.
void hPut(const System::IO::Handle& h, const ByteString& bs);
// The whole file, read at once in binary mode.
ByteString readFile(const std::string& path);

} // namespace qz::Data::ByteString

namespace qz {
template <>
struct ShowInstance<Data::ByteString::ByteString> : ShowDefaults<Data::ByteString::ByteString> {
    static void showsPrec(Int d, const Data::ByteString::ByteString& bs, String& out);
};

// Declared here rather than included: every includer of byte strings would otherwise parse
// the whole monoid header. Concatenation, the empty string its unit; mconcat measures first
// and copies once, and a single non-empty part is shared, not copied.
template <class W>
struct MonoidInstance;
template <>
struct MonoidInstance<Data::ByteString::ByteString> {
    static Data::ByteString::ByteString mempty() noexcept { return {}; }
    static Data::ByteString::ByteString mappend(const Data::ByteString::ByteString& a,
                                                const Data::ByteString::ByteString& b) {
        return Data::ByteString::append(a, b);
    }
    static Data::ByteString::ByteString mconcat(const std::vector<Data::ByteString::ByteString>& xs) {
        return Data::ByteString::concat(xs);
    }
};
} // namespace qz

QZ_TYPEABLE(qz::Data::ByteString::ByteString, "bytestring", "Data.ByteString", "ByteString")
