#pragma once
// A strict text whose exact byte length is known before any byte is written: a byte length
// and a writer that stores exactly that many bytes at a given offset of a mutable array.
// Running it allocates one array of exactly that length and lets the writers fill it in one
// pass, with no growth and no final copy.
#include "Data/ByteString.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Stimes.hpp"
#include "qz/Rc.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

namespace qz::Data::Text::Internal::StrictBuilder {
using qz::Char;

namespace detail {
// A shared block: a general writer, or a list of writers with their lengths.
struct Block : RcObject {
    enum class Kind : std::uint8_t { General, Seq };
    explicit Block(Kind k) noexcept : kind(k) {}
    const Kind kind;
};
void destroyBlock(Block* b) noexcept;
struct Access;
} // namespace detail

// Stores a builder's bytes at an offset of a mutable array. Short byte strings and text
// slices are held inline; a general callable, or a list of writers made by appends, lives in
// a shared block. Copies are cheap; calling it checks no bounds.
class StrictWriter {
public:
    StrictWriter() noexcept : bytes_{} {}
    // Any callable storing its bytes at (array, offset).
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, StrictWriter>) && std::invocable<F&, Array::MArray&, Int>
    StrictWriter(F f) : StrictWriter(general(std::function<void(Array::MArray&, Int)>(std::move(f)))) {}
    StrictWriter(const StrictWriter& o) noexcept { copyFrom(o); }
    StrictWriter(StrictWriter&& o) noexcept { moveFrom(o); }
    StrictWriter& operator=(const StrictWriter& o) noexcept {
        if (this != &o) {
            StrictWriter t(o);
            destroy();
            moveFrom(t);
        }
        return *this;
    }
    StrictWriter& operator=(StrictWriter&& o) noexcept {
        if (this != &o) {
            destroy();
            moveFrom(o);
        }
        return *this;
    }
    ~StrictWriter() { destroy(); }

    void operator()(Array::MArray& m, Int o) const;
    explicit operator bool() const noexcept { return kind_ != Kind::None; }
    // The shared block behind a general or combined writer (null for inline ones): two
    // writers naming one block are one writer.
    const void* block() const noexcept { return kind_ == Kind::Block ? block_ : nullptr; }

private:
    friend struct detail::Access;
    enum class Kind : std::uint8_t { None, Bytes, Text, Block };
    static constexpr int inlineBytes = 24;
    static StrictWriter general(std::function<void(Array::MArray&, Int)> f);
    void destroy() noexcept {
        if (kind_ == Kind::Text) text_.~Text();
        else if (kind_ == Kind::Block && block_->rcRelease()) detail::destroyBlock(block_);
        kind_ = Kind::None;
    }
    void copyFrom(const StrictWriter& o) noexcept {
        kind_ = o.kind_;
        n_ = o.n_;
        if (kind_ == Kind::Text) ::new (static_cast<void*>(&text_)) Text(o.text_);
        else {
            std::memcpy(static_cast<void*>(bytes_), o.bytes_, inlineBytes);
            if (kind_ == Kind::Block) block_->rcRetain();
        }
    }
    void moveFrom(StrictWriter& o) noexcept {
        kind_ = o.kind_;
        n_ = o.n_;
        if (kind_ == Kind::Text) {
            ::new (static_cast<void*>(&text_)) Text(std::move(o.text_));
            o.text_.~Text();
        } else {
            std::memcpy(static_cast<void*>(bytes_), o.bytes_, inlineBytes);
        }
        o.kind_ = Kind::None;
    }
    Kind kind_ = Kind::None;
    std::uint8_t n_ = 0;
    union {
        Word8 bytes_[inlineBytes];
        Text text_;
        detail::Block* block_;
    };
};

struct StrictTextBuilder {
    // The exact number of bytes the writer stores; 0 or more.
    Int sbLength = 0;
    // Stores sbLength bytes of well-formed UTF-8 from the given offset on; checks no bounds.
    // Empty for a builder of length 0.
    StrictWriter sbWrite;
};

// The shared empty builder.
inline StrictTextBuilder mempty() { return StrictTextBuilder{}; }
// a then b; an operand of length 0 gives the other one unchanged. A total beyond the 64-bit
// range raises "Data.Text.Internal.StrictBuilder: size overflow". However the appends nest,
// running the result takes constant stack.
// An operand that nothing else holds is extended in place.
StrictTextBuilder append(StrictTextBuilder a, StrictTextBuilder b);
inline StrictTextBuilder mappend(StrictTextBuilder a, StrictTextBuilder b) { return append(std::move(a), std::move(b)); }
inline StrictTextBuilder operator+(StrictTextBuilder a, StrictTextBuilder b) {
    return append(std::move(a), std::move(b));
}
// The members appended from the right; sconcat takes a non-empty list.
StrictTextBuilder sconcat(const std::vector<StrictTextBuilder>& bs);
StrictTextBuilder mconcat(const std::vector<StrictTextBuilder>& bs);
// n copies of b, by doubling; n <= 0 raises "stimes: positive multiplier expected".
template <StimesCount N>
StrictTextBuilder stimes(const N& n, StrictTextBuilder b) {
    return stimesBy(n, std::move(b), [](const StrictTextBuilder& x, const StrictTextBuilder& y) { return append(x, y); });
}

// Runs the builder into one new array of exactly sbLength bytes; length 0 gives `empty`
// without running the writer.
Text toText(const StrictTextBuilder& b);
// Copies the text's bytes.
StrictTextBuilder fromText(const Text& t);
// The character in UTF-8, a surrogate written as U+FFFD.
StrictTextBuilder fromChar(Char c);
// The bytes copied as they are; the caller guarantees well-formed UTF-8.
StrictTextBuilder unsafeFromByteString(const Data::ByteString::ByteString& bs);
// One byte as it is; the caller guarantees it completes well-formed UTF-8.
StrictTextBuilder unsafeFromWord8(Word8 w);

} // namespace qz::Data::Text::Internal::StrictBuilder
