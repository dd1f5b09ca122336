#pragma once
// The input streams a parser reads: anything that splits into a first token and the rest.
//
// StreamInstance<S, M> is the class table of stream S under monad M: `Token`, and `uncons`.
// The five instances here act in no monad, so they hold for every M and give their answer as a
// plain optional pair (`pureUncons`): the token primitives then take the next token without
// going through M at all. A user instance that does act in M sets `pureUncons = false` and
// returns App<M, std::optional<std::pair<Token, S>>>.
//
// No instance copies input: a list is read through a shared view (ListView), byte strings and
// texts are sliced, lazy forms pass their remaining chunks on unchanged. A list made as it is
// read (qz::List, the lazy list) is a stream too: taking a token makes its cell and no more.
//
// The built-in instances also split in two steps: `front` reads the first token alone and
// `afterFront` makes the rest of a non-empty stream (uncons is the two together). A token
// primitive tests the token first, so a token it refuses (most tries of a choice) makes no
// rest: no count taken on the input's buffer, no chunk cell for a lazy input.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Unsafe.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::Text::Morlin::Prim {

using qz::Char;
using qz::String;

template <class S, class M>
struct StreamInstance;

// The monad is the class's superclass: a stream table exists only over a monad.
template <class S, class M>
concept Stream = qz::Monad<M> && requires { typename StreamInstance<S, M>::Token; };

template <class S, class M>
using TokenOf = typename StreamInstance<S, M>::Token;

// A list of tokens as a stream: the list shared, and an offset into it. C is the list's
// container (std::vector<T>, or std::u32string for a string).
template <class T, class C = std::vector<T>>
class ListView {
public:
    ListView() : list_(std::make_shared<const C>()) {}
    ListView(C xs) : list_(std::make_shared<const C>(std::move(xs))) {}
    ListView(std::shared_ptr<const C> xs, std::size_t off = 0) noexcept : list_(std::move(xs)), off_(off) {}

    bool empty() const noexcept { return off_ >= list_->size(); }
    std::size_t size() const noexcept { return list_->size() - off_; }
    const T& front() const noexcept { return (*list_)[off_]; }
    ListView tail() const noexcept { return ListView(list_, off_ + 1); }
    // tail() written over dst: when dst views the same list only the offset moves, with no
    // count taken on the list (dst may be this view itself).
    void tailInto(ListView& dst) const noexcept {
        if (dst.list_ == list_) dst.off_ = off_ + 1;
        else dst = tail();
    }
    ListView drop(std::size_t n) const noexcept { return ListView(list_, off_ + n); }
    const T* data() const noexcept { return list_->data() + off_; }
    // The remaining tokens, copied.
    C toList() const { return C(list_->begin() + static_cast<std::ptrdiff_t>(off_), list_->end()); }

private:
    std::shared_ptr<const C> list_;
    std::size_t off_ = 0;
};

// The string stream.
using StringView = ListView<Char, String>;

namespace detail {
// uncons of an instance that splits in two steps.
template <class I, class S>
auto unconsByParts(const S& s) {
    using T = typename I::Token;
    std::optional<T> t = I::front(s);
    if (!t) return std::optional<std::pair<T, S>>();
    return std::optional<std::pair<T, S>>(std::in_place, *t, I::afterFront(s));
}
} // namespace detail

template <class T, class C, class M>
struct StreamInstance<ListView<T, C>, M> {
    using Token = T;
    static constexpr bool pureUncons = true;
    static std::optional<T> front(const ListView<T, C>& s) {
        if (s.empty()) return std::nullopt;
        return s.front();
    }
    static ListView<T, C> afterFront(const ListView<T, C>& s) { return s.tail(); }
    static void afterFrontInto(const ListView<T, C>& s, ListView<T, C>& dst) noexcept { s.tailInto(dst); }
    static auto uncons(const ListView<T, C>& s) { return detail::unconsByParts<StreamInstance>(s); }
};

// The tail is left as it is: the cell after a token is made when the next token is asked for.
template <class T, class M>
struct StreamInstance<qz::List<T>, M> {
    using Token = T;
    static constexpr bool pureUncons = true;
    static std::optional<T> front(const qz::List<T>& s) {
        if (s.null()) return std::nullopt;
        return s.head();
    }
    static qz::List<T> afterFront(const qz::List<T>& s) { return s.tail(); }
    static void afterFrontInto(const qz::List<T>& s, qz::List<T>& dst) {
        if (&dst == &s) dst.advance();
        else dst = s.tail();
    }
    static auto uncons(const qz::List<T>& s) { return detail::unconsByParts<StreamInstance>(s); }
};
template <class S>
inline constexpr bool isLazyList = false;
template <class T>
inline constexpr bool isLazyList<qz::List<T>> = true;

// Bytes are characters U+0000 to U+00FF, never decoded.
template <class M>
struct StreamInstance<Data::ByteString::ByteString, M> {
    using Token = Char;
    static constexpr bool pureUncons = true;
    static std::optional<Char> front(const Data::ByteString::ByteString& s) {
        if (s.empty()) return std::nullopt;
        return static_cast<Char>(s.data()[0]);
    }
    static Data::ByteString::ByteString afterFront(const Data::ByteString::ByteString& s) { return Data::ByteString::unsafeTail(s); }
    static auto uncons(const Data::ByteString::ByteString& s) { return detail::unconsByParts<StreamInstance>(s); }
};

Data::ByteString::Lazy::ByteString afterFrontLazyBytes(const Data::ByteString::Lazy::ByteString& s);
std::optional<std::pair<Char, Data::ByteString::Lazy::ByteString>> unconsLazyBytes(const Data::ByteString::Lazy::ByteString& s);
inline std::optional<Char> frontText(const Data::Text::Text& s) noexcept {
    if (s.length <= 0) return std::nullopt;
    return Data::Text::Unsafe::unsafeHead(s);
}
// The rest of a text of one character is the shared empty text, not an empty view of its array.
inline Data::Text::Text afterFrontText(const Data::Text::Text& s) noexcept {
    Data::Text::Text t = Data::Text::Unsafe::unsafeTail(s);
    return t.length == 0 ? Data::Text::Internal::empty() : t;
}
inline std::optional<std::pair<Char, Data::Text::Text>> unconsText(const Data::Text::Text& s) {
    if (s.length <= 0) return std::nullopt;
    return std::pair<Char, Data::Text::Text>(Data::Text::Unsafe::unsafeHead(s), afterFrontText(s));
}
Data::Text::Lazy::Text afterFrontLazyText(const Data::Text::Lazy::Text& s);
std::optional<std::pair<Char, Data::Text::Lazy::Text>> unconsLazyText(const Data::Text::Lazy::Text& s);

template <class M>
struct StreamInstance<Data::ByteString::Lazy::ByteString, M> {
    using Token = Char;
    static constexpr bool pureUncons = true;
    static std::optional<Char> front(const Data::ByteString::Lazy::ByteString& s) {
        if (s.isEmpty()) return std::nullopt;
        return static_cast<Char>(s.chunk().data()[0]);
    }
    static auto afterFront(const Data::ByteString::Lazy::ByteString& s) { return afterFrontLazyBytes(s); }
    static auto uncons(const Data::ByteString::Lazy::ByteString& s) { return unconsLazyBytes(s); }
};
template <class M>
struct StreamInstance<Data::Text::Text, M> {
    using Token = Char;
    static constexpr bool pureUncons = true;
    static std::optional<Char> front(const Data::Text::Text& s) noexcept { return frontText(s); }
    static Data::Text::Text afterFront(const Data::Text::Text& s) noexcept { return afterFrontText(s); }
    static void afterFrontInto(const Data::Text::Text& s, Data::Text::Text& dst) noexcept {
        if (!dst.array.sameArray(s.array)) {
            dst = Data::Text::Unsafe::unsafeTail(s);
            return;
        }
        const Int d = Data::Text::Unsafe::iter_(s, 0);
        dst.offset = s.offset + d;
        dst.length = s.length - d;
    }
    static auto uncons(const Data::Text::Text& s) { return unconsText(s); }
};
template <class M>
struct StreamInstance<Data::Text::Lazy::Text, M> {
    using Token = Char;
    static constexpr bool pureUncons = true;
    static std::optional<Char> front(const Data::Text::Lazy::Text& s) {
        if (s.isEmpty()) return std::nullopt;
        return Data::Text::Unsafe::unsafeHead(s.chunk());
    }
    static auto afterFront(const Data::Text::Lazy::Text& s) { return afterFrontLazyText(s); }
    static auto uncons(const Data::Text::Lazy::Text& s) { return unconsLazyText(s); }
};

// The rest after the first token of a non-empty s, written over dst: the instances that can
// move dst along a buffer it already shares with s do so without taking a count on it, which
// is what a loop's reply slot holds from the step before.
template <class I, class S>
void afterFrontInto(const S& s, S& dst) {
    if constexpr (requires { I::afterFrontInto(s, dst); }) I::afterFrontInto(s, dst);
    else dst = I::afterFront(s);
}

// src copied over dst. A strict text that shares dst's array moves only its offset and length
// (the array's count is left as it is); everything else is assigned (a shared list's handle
// takes no count when it is the same list either).
template <class S>
void assignInput(S& dst, const S& src) {
    dst = src;
}
inline void assignInput(Data::Text::Text& dst, const Data::Text::Text& src) noexcept {
    if (!dst.array.sameArray(src.array)) {
        dst = src;
        return;
    }
    dst.offset = src.offset;
    dst.length = src.length;
}

// Whether the instance reads a first token without making the rest.
template <class S, class M>
concept SplitsInTwo = StreamInstance<S, M>::pureUncons && requires(const S& s) {
    { StreamInstance<S, M>::front(s) } -> std::same_as<std::optional<TokenOf<S, M>>>;
    { StreamInstance<S, M>::afterFront(s) } -> std::same_as<S>;
};

// The class method: the action of M that yields the first token and the rest, or nothing at
// the end. An instance that acts in no monad has its answer given with M's pure.
template <class M, class S>
    requires Stream<S, M>
auto uncons(const S& s) {
    if constexpr (StreamInstance<S, M>::pureUncons) return qz::pure<M>(StreamInstance<S, M>::uncons(s));
    else return StreamInstance<S, M>::uncons(s);
}

} // namespace qz::Text::Morlin::Prim
