/*
 * Builds and takes apart byte strings held as a pointer and a length beside a counted reference to
 * a Storage block. Storage either carries its bytes in the same allocation, after a header, or
 * points at foreign memory whose finalizer runs when the block is destroyed. Operations that join
 * or transform work out the full size first, then fill a new block of that size through
 * unsafeCreate, while slicing only computes an offset and a length for unsafeSlice. Checked
 * functions settle emptiness or range before they read a byte or call an unsafe counterpart.
 */
#include "Data/ByteString.hpp"

#include "qz/Exception.hpp"

#include <algorithm>
#include <new>

namespace qz::Data::ByteString {

// ---- storage -----------------------------------------------------------------------------

namespace {
// The bytes follow the header in the same block; keep them 16-byte aligned.
constexpr std::size_t headerSize = (sizeof(Storage) + 15) / 16 * 16;

// Plain operator new already gives 16-byte alignment on the usual 64-bit targets; the aligned
// form goes through aligned_alloc, whose power-of-two check is a library bit count call on
// every allocation.
void* allocBlock(std::size_t n) {
    if constexpr (__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16) return ::operator new(n);
    else return ::operator new(n, std::align_val_t(16));
}
// Must choose by the same condition as allocBlock, because memory from the aligned operator new
// has to go back through the aligned operator delete.
void freeBlock(void* p) noexcept {
    if constexpr (__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16) ::operator delete(p);
    else ::operator delete(p, std::align_val_t(16));
}

[[noreturn]] void sizeOverflow(const char* fun) {
    error(std::string("Data.ByteString.") + fun + ": size overflow");
}
} // namespace

// Makes one block for header and bytes. The header is rounded up to a multiple of 16: a Storage of
// 40 bytes would give (40 + 15) / 16 * 16 = 48, so the bytes would start at offset 48. The n bytes
// are left unset for the caller to fill.
Rc<Storage> Storage::allocate(std::size_t n) {
    std::size_t total;
    // Checked before allocating, since a wrapped sum would ask for a block smaller than the n
    // bytes recorded in cap_.
    if (__builtin_add_overflow(n, headerSize, &total)) sizeOverflow("create");
    void* mem = allocBlock(total);
    Storage* s = new (mem) Storage();
    s->bytes_ = static_cast<Word8*>(mem) + headerSize;
    s->cap_ = n;
    return Rc<Storage>::adopt(s);
}

// Allocates a header alone and leaves the bytes where they are, at p. If an allocation throws, the
// finalizer has not been called, so p has not been released.
Rc<Storage> Storage::adopt(Word8* p, std::size_t n, std::function<void()> finalizer) {
    void* mem = allocBlock(headerSize);
    Storage* s = new (mem) Storage();
    s->bytes_ = p;
    s->cap_ = n;
    s->foreign_ = true;
    // An empty std::function is not stored, because calling one throws and rcDestroy, which makes
    // the call, is noexcept.
    if (finalizer) {
        try {
            s->finalizer_ = new std::function<void()>(std::move(finalizer));
        } catch (...) {
            // The object was built by placement new, so it needs an explicit destructor call
            // before its raw block is freed.
            s->~Storage();
            freeBlock(mem);
            throw;
        }
    }
    return Rc<Storage>::adopt(s);
}

// The finalizer runs first, while the header still exists. Freeing the block then releases the
// header and, for storage from allocate, the bytes behind it; foreign bytes are left to the
// finalizer. A finalizer that throws ends the program, since this function is noexcept.
void Storage::rcDestroy(Storage* s) noexcept {
    if (std::function<void()>* f = s->finalizer_) {
        (*f)();
        delete f;
    }
    s->~Storage();
    freeBlock(s);
}

// ---- the value ---------------------------------------------------------------------------

ByteString::ByteString(const Word8* p, std::size_t n) : p_(emptyBytes()), n_(0) {
    // With n of 0, p is never read and may be null; the value keeps pointing at emptyBytes and
    // holds no storage.
    if (n == 0) return;
    Rc<Storage> st = Storage::allocate(n);
    std::memcpy(st->bytes(), p, n);
    // The address has to be read before st is moved into st_ below.
    p_ = st->bytes();
    n_ = n;
    st_ = std::move(st);
}

Word8 ByteString::operator[](Int i) const { return index(*this, i); }

// Orders by the first differing byte, then by length. For "ab" and "abc" the two shared bytes are
// equal, so 2 <=> 3 gives less; "b" against "abc" is greater at its first byte.
std::strong_ordering operator<=>(const ByteString& a, const ByteString& b) noexcept {
    std::size_t n = std::min(a.n_, b.n_);
    // Values that start at the same address have equal bytes over the shared length, so only their
    // lengths can differ.
    if (a.p_ != b.p_ && n) {
        int c = std::memcmp(a.p_, b.p_, n); // memcmp compares as unsigned char
        if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.n_ <=> b.n_;
}

Ordering compare(const ByteString& a, const ByteString& b) noexcept { return toOrdering(a <=> b); }

// ---- construction ------------------------------------------------------------------------

ByteString singleton(Word8 w) {
    return unsafeCreate(1, [w](Word8* p) { p[0] = w; });
}
ByteString pack(const std::vector<Word8>& bytes) { return ByteString(bytes.data(), bytes.size()); }
ByteString pack(std::initializer_list<Word8> bytes) { return ByteString(bytes.begin(), bytes.size()); }
std::vector<Word8> unpack(const ByteString& bs) { return std::vector<Word8>(bs.begin(), bs.end()); }

ByteString replicate(Int n, Word8 w) {
    // Negative counts give an empty string, and have to be caught before the cast to an unsigned
    // size.
    if (n <= 0) return ByteString();
    return unsafeCreate(static_cast<std::size_t>(n), [&](Word8* p) { std::memset(p, w, static_cast<std::size_t>(n)); });
}

ByteString unsafeFromForeign(const Word8* p, std::size_t n, std::function<void()> finalizer) {
    // No Storage is made for an empty range, so nothing would run the finalizer later; it is
    // called at once and the result does not refer to p.
    if (n == 0) {
        if (finalizer) finalizer();
        return ByteString();
    }
    Rc<Storage> st = Storage::adopt(const_cast<Word8*>(p), n, std::move(finalizer));
    return ByteString(std::move(st), p, n);
}

// ---- indexing and ends -------------------------------------------------------------------

namespace {
[[noreturn]] void emptyError(const char* fun) {
    error(std::string("Data.ByteString.") + fun + ": empty ByteString");
}
} // namespace

Word8 index(const ByteString& bs, Int i) {
    // Negative values are caught before the cast to Word below, which would turn them into huge
    // indexes and report them as too large.
    if (i < 0) error("Data.ByteString.index: negative index: " + std::to_string(i));
    if (static_cast<Word>(i) >= bs.size())
        error("Data.ByteString.index: index too large: " + std::to_string(i) +
              ", length = " + std::to_string(bs.size()));
    return bs.data()[i];
}

std::optional<Word8> indexMaybe(const ByteString& bs, Int i) {
    if (i < 0 || static_cast<Word>(i) >= bs.size()) return std::nullopt;
    return bs.data()[i];
}

Word8 head(const ByteString& bs) {
    if (bs.empty()) emptyError("head");
    return bs.data()[0];
}
Word8 last(const ByteString& bs) {
    if (bs.empty()) emptyError("last");
    return bs.data()[bs.size() - 1];
}
ByteString tail(const ByteString& bs) {
    if (bs.empty()) emptyError("tail");
    return unsafeTail(bs);
}
ByteString init(const ByteString& bs) {
    if (bs.empty()) emptyError("init");
    return unsafeInit(bs);
}
std::optional<std::pair<Word8, ByteString>> uncons(const ByteString& bs) {
    if (bs.empty()) return std::nullopt;
    return std::pair<Word8, ByteString>(bs.data()[0], unsafeTail(bs));
}
std::optional<std::pair<ByteString, Word8>> unsnoc(const ByteString& bs) {
    if (bs.empty()) return std::nullopt;
    return std::pair<ByteString, Word8>(unsafeInit(bs), bs.data()[bs.size() - 1]);
}

// ---- slicing -----------------------------------------------------------------------------

namespace {
// A caller's count clamped to [0, len].
std::size_t clampCount(Int n, std::size_t len) noexcept {
    // Handled before the cast, where -1 would become a huge count and clamp to len. With len 5, a
    // count of -1 gives 0, 3 gives 3 and 9 gives 5, so the slicing functions accept any count
    // without an error.
    if (n <= 0) return 0;
    return static_cast<Word>(n) >= len ? len : static_cast<std::size_t>(n);
}
} // namespace

ByteString take(Int n, const ByteString& bs) { return bs.unsafeSlice(0, clampCount(n, bs.size())); }
ByteString drop(Int n, const ByteString& bs) {
    std::size_t k = clampCount(n, bs.size());
    return bs.unsafeSlice(k, bs.size() - k);
}
std::pair<ByteString, ByteString> splitAt(Int n, const ByteString& bs) {
    std::size_t k = clampCount(n, bs.size());
    return {bs.unsafeSlice(0, k), bs.unsafeSlice(k, bs.size() - k)};
}
// With 5 bytes and n = 2 this slices 2 bytes from offset 3. The clamp keeps k within the size, so
// the subtraction cannot wrap.
ByteString takeEnd(Int n, const ByteString& bs) {
    std::size_t k = clampCount(n, bs.size());
    return bs.unsafeSlice(bs.size() - k, k);
}
ByteString dropEnd(Int n, const ByteString& bs) {
    return bs.unsafeSlice(0, bs.size() - clampCount(n, bs.size()));
}

// ---- concatenation -----------------------------------------------------------------------

ByteString append(const ByteString& a, const ByteString& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::size_t n;
    if (__builtin_add_overflow(a.size(), b.size(), &n)) sizeOverflow("append");
    return unsafeCreate(n, [&](Word8* p) {
        std::memcpy(p, a.data(), a.size());
        std::memcpy(p + a.size(), b.data(), b.size());
    });
}

// Two passes: the first sums the sizes and counts the non-empty parts, the second copies them. The
// pointer kept in the first pass is used only when the count is 1, when it must be that single
// part.
ByteString concat(const std::vector<ByteString>& parts) {
    std::size_t n = 0;
    const ByteString* only = nullptr;
    std::size_t nonEmpty = 0;
    for (const ByteString& s : parts) {
        if (s.empty()) continue;
        ++nonEmpty;
        only = &s;
        if (__builtin_add_overflow(n, s.size(), &n)) sizeOverflow("concat");
    }
    if (nonEmpty == 0) return ByteString();
    if (nonEmpty == 1) return *only; // nothing to join: share it
    return unsafeCreate(n, [&](Word8* p) {
        for (const ByteString& s : parts) {
            if (s.empty()) continue;
            std::memcpy(p, s.data(), s.size());
            p += s.size();
        }
    });
}

// Unlike concat, empty parts matter here, as separators still go around them. Joining "a", "" and
// "b" with "," needs 2 bytes of parts plus 1 * 2 of separators, giving the 4 bytes "a,,b".
ByteString intercalate(const ByteString& sep, const std::vector<ByteString>& parts) {
    if (parts.empty()) return ByteString();
    if (parts.size() == 1) return parts[0];
    std::size_t n = 0;
    for (const ByteString& s : parts)
        if (__builtin_add_overflow(n, s.size(), &n)) sizeOverflow("intercalate");
    std::size_t seps;
    // At least two parts remain at this point, so parts.size() - 1 is at least 1.
    if (__builtin_mul_overflow(sep.size(), parts.size() - 1, &seps) || __builtin_add_overflow(n, seps, &n))
        sizeOverflow("intercalate");
    if (n == 0) return ByteString();
    return unsafeCreate(n, [&](Word8* p) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i) {
                // memcpy needs valid pointers even for a length of 0, so empty pieces are skipped.
                if (!sep.empty()) std::memcpy(p, sep.data(), sep.size());
                p += sep.size();
            }
            if (!parts[i].empty()) std::memcpy(p, parts[i].data(), parts[i].size());
            p += parts[i].size();
        }
    });
}

ByteString cons(Word8 w, const ByteString& bs) {
    return unsafeCreate(bs.size() + 1, [&](Word8* p) {
        p[0] = w;
        if (!bs.empty()) std::memcpy(p + 1, bs.data(), bs.size());
    });
}

ByteString snoc(const ByteString& bs, Word8 w) {
    return unsafeCreate(bs.size() + 1, [&](Word8* p) {
        if (!bs.empty()) std::memcpy(p, bs.data(), bs.size());
        p[bs.size()] = w;
    });
}

// Goes through the copying constructor, so a non-empty result has its own block and does not
// depend on the storage behind bs.
ByteString copy(const ByteString& bs) { return ByteString(bs.data(), bs.size()); }

ByteString reverse(const ByteString& bs) {
    return unsafeCreate(bs.size(), [&](Word8* p) { std::reverse_copy(bs.begin(), bs.end(), p); });
}

// ---- searching ---------------------------------------------------------------------------

bool elem(Word8 w, const ByteString& bs) noexcept { return elemIndex(w, bs).has_value(); }

std::optional<Int> elemIndex(Word8 w, const ByteString& bs) noexcept {
    if (bs.empty()) return std::nullopt;
    const void* q = std::memchr(bs.data(), w, bs.size());
    if (!q) return std::nullopt;
    return static_cast<Int>(static_cast<const Word8*>(q) - bs.data());
}

std::optional<Int> elemIndexEnd(Word8 w, const ByteString& bs) noexcept {
    // i stays one above the index being tested, so the unsigned counter stops at 0 without
    // wrapping.
    for (std::size_t i = bs.size(); i > 0; --i)
        if (bs.data()[i - 1] == w) return static_cast<Int>(i - 1);
    return std::nullopt;
}

Int count(Word8 w, const ByteString& bs) noexcept {
    return static_cast<Int>(std::count(bs.begin(), bs.end(), w));
}

// The size test comes first and keeps memcmp from reading past the end of bs.
bool isPrefixOf(const ByteString& prefix, const ByteString& bs) noexcept {
    return prefix.size() <= bs.size() && (prefix.empty() || std::memcmp(prefix.data(), bs.data(), prefix.size()) == 0);
}
bool isSuffixOf(const ByteString& suffix, const ByteString& bs) noexcept {
    return suffix.size() <= bs.size() &&
           (suffix.empty() || std::memcmp(suffix.data(), bs.data() + bs.size() - suffix.size(), suffix.size()) == 0);
}
bool isInfixOf(const ByteString& needle, const ByteString& bs) noexcept {
    return needle.empty() || bs.view().find(needle.view()) != std::string_view::npos;
}
std::optional<ByteString> stripPrefix(const ByteString& prefix, const ByteString& bs) {
    if (!isPrefixOf(prefix, bs)) return std::nullopt;
    return unsafeDrop(prefix.size(), bs);
}
std::optional<ByteString> stripSuffix(const ByteString& suffix, const ByteString& bs) {
    if (!isSuffixOf(suffix, bs)) return std::nullopt;
    // isSuffixOf has shown that the suffix is no longer than bs, so the subtraction cannot wrap.
    return unsafeTake(bs.size() - suffix.size(), bs);
}

// The match stays at the front of the second half: breaking "a=b" at "=" gives "a" and "=b". With
// no match the first half is all of bs and the second is empty; an empty needle matches at 0.
std::pair<ByteString, ByteString> breakSubstring(const ByteString& needle, const ByteString& bs) {
    std::size_t i = needle.empty() ? 0 : bs.view().find(needle.view());
    if (i == std::string_view::npos) i = bs.size();
    return {bs.unsafeSlice(0, i), bs.unsafeSlice(i, bs.size() - i)};
}

// Yields one piece more than there are separators, keeping empty ones: "a,,b," gives "a", "", "b"
// and "". An empty input is the exception and gives no pieces at all.
std::vector<ByteString> split(Word8 w, const ByteString& bs) {
    std::vector<ByteString> out;
    if (bs.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const void* q = std::memchr(bs.data() + start, w, bs.size() - start);
        if (!q) break;
        std::size_t i = static_cast<std::size_t>(static_cast<const Word8*>(q) - bs.data());
        out.push_back(bs.unsafeSlice(start, i - start));
        start = i + 1;
    }
    // The piece after the last separator. When bs ends in a separator, start equals the size and
    // this piece is empty.
    out.push_back(bs.unsafeSlice(start, bs.size() - start));
    return out;
}

// ---- characters and rendering ------------------------------------------------------------

std::u32string unpackChars(const ByteString& bs) { return std::u32string(bs.begin(), bs.end()); }

// Keeps the low 8 bits of each character and does no encoding, so U+0141 becomes 0x41. Only
// characters up to U+00FF survive a round trip through unpackChars.
ByteString packChars(std::u32string_view s) {
    return unsafeCreate(s.size(), [&](Word8* p) {
        for (std::size_t i = 0; i < s.size(); ++i) p[i] = static_cast<Word8>(s[i]);
    });
}

std::string show(const ByteString& bs) {
    String out;
    ShowInstance<ByteString>::showsPrec(0, bs, out);
    return std::string(out.begin(), out.end()); // every character is ASCII
}

} // namespace qz::Data::ByteString

namespace qz {
// The precedence is ignored, as a quoted literal needs no parentheses. Each byte is passed on as
// the character of the same code, 0xFF as U+00FF, with no UTF-8 decoding.
void ShowInstance<Data::ByteString::ByteString>::showsPrec(Int, const Data::ByteString::ByteString& bs, String& out) {
    out.push_back(U'"');
    showLitString(Data::ByteString::unpackChars(bs), out);
    out.push_back(U'"');
}
} // namespace qz
