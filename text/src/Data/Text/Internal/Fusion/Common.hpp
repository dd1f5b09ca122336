#pragma once
// The generic combinators on character streams from which the strict and lazy text
// operations are built: producers, operations at the two ends, queries, transformations and
// case conversion, folds and concatenation, scans, unfolds, replication, prefixes, searches
// and zipping.
//
// Each combinator returns a new stream over a state record of its own (the records below,
// whose names and meanings other modules rely on when they build them directly) or drives
// its input to a value. Nothing is stepped until a consumer drives the result. Counts of
// "any integral type" are template parameters computed in that type; where a size hint needs
// one it is converted to a machine int, clamped to its bounds.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Fusion/CaseMapping.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Internal/Fusion/Types.hpp"
#include "Data/Typeable.hpp"
#include "qz/CallStack.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Text::Internal::Fusion::Common {

using qz::Char;
using Size::Between;
using Size::Unknown;
using SizeHint = Size::Size;
using Types::AnyStreamT;
using Types::Done;
using Types::ElemOf;
using Types::makeStream;
using Types::PairS;
using Types::Scan;
using Types::Scan1;
using Types::Scan2;
using Types::Skip;
using Types::StateOf;
using Types::Step;
using Types::StepTag;
using Types::Stream;
using Types::StreamOf;
using Types::Yield;
using Types::CC;

// ---------------------------------------------------------------------------------------
// State records. Every field is evaluated when the record is built.

// zipWith: waiting for an element of the first stream / holding one, waiting for the second.
template <class SA, class SB>
struct Z1 {
    SA sa;
    SB sb;
};
template <class SA, class SB, class A>
struct Z2 {
    SA sa;
    SB sb;
    A a;
};
template <class SA, class SB, class A>
using Zip = std::variant<Z1<SA, SB>, Z2<SA, SB, A>>;

// drop: nothing left to drop / still dropping n.
template <class S>
struct NS {
    S s;
};
template <class Cnt, class S>
struct JS {
    Cnt n;
    S s;
};
template <class Cnt, class S>
using Drop = std::variant<NS<S>, JS<Cnt, S>>;

// replicateI: the state of the current repetition and the repetition counter.
template <class S>
struct RI {
    S s;
    Int64 k;
};

// justifyLeftI: copying the input / filling after it ended; n counts both.
template <class Cnt, class S>
struct Just1 {
    Cnt n;
    S s;
};
template <class Cnt, class S>
struct Just2 {
    Cnt n;
    S s;
};
template <class Cnt, class S>
using Justify = std::variant<Just1<Cnt, S>, Just2<Cnt, S>>;

// intersperse: before the first element / an element read, emitted next / between elements.
template <class S>
struct I1 {
    S s;
};
template <class S>
struct I2 {
    S s;
    Char c;
};
template <class S>
struct I3 {
    S s;
};
template <class S>
using I = std::variant<I1<S>, I2<S>, I3<S>>;

// init: nothing held back yet / one character held back.
template <class S>
struct Init0 {
    S s;
};
template <class S>
struct Init1 {
    Char c;
    S s;
};
template <class S>
using Init = std::variant<Init0<S>, Init1<S>>;

// append and its users: inside the first (left) / the second (right) stream. dropWhile:
// still dropping / passing through.
template <class S>
struct L {
    S s;
};
template <class S>
struct R {
    S s;
};
template <class SL, class SR>
using E = std::variant<L<SL>, R<SR>>;

// snoc: the added character has been emitted / still inside the input.
struct N {};
template <class S>
struct J {
    S s;
};
template <class S>
using Snoc = std::variant<N, J<S>>;

// cons: the added character emitted, elements pass through / the character still to come.
// tail: the first element not dropped yet / dropped, elements pass through.
template <class S>
struct C0 {
    S s;
};
template <class S>
struct C1 {
    S s;
};
template <class S>
using C = std::variant<C0<S>, C1<S>>;

// Type representations of the state records, package "text", module
// "Data.Text.Internal.Fusion.Common", each under its declared name with one kind argument per
// parameter: Zip a b m, Drop a s, RI s, Justify i s, I s, Init s, E l r, Snoc a, C s.
const Typeable::TyCon& zipTyCon();
const Typeable::TyCon& dropTyCon();
const Typeable::TyCon& riTyCon();
const Typeable::TyCon& justifyTyCon();
const Typeable::TyCon& iTyCon();
const Typeable::TyCon& initTyCon();
const Typeable::TyCon& eTyCon();
const Typeable::TyCon& snocTyCon();
const Typeable::TyCon& cTyCon();

// ---------------------------------------------------------------------------------------
// Errors. The message is "Data.Text.Internal.Fusion.Common." ++ func ++ ": " ++ msg, raised
// as an error call that carries the caller's call stack.

[[noreturn]] void streamError(const std::string& func, const std::string& msg,
                              CallStack cs = CallStack::at("streamError"));
// An empty stream where the public wrapper has already ruled one out: "Internal error".
[[noreturn]] void emptyError(const std::string& func, CallStack cs = CallStack::at("emptyError"));
// "head: Empty stream".
[[noreturn]] void head_empty(CallStack cs = CallStack::at("head_empty"));

// ---------------------------------------------------------------------------------------
// Counts of any integral type.

// The machine integers and the big Integer and Natural (whose header a caller using one includes).
template <class T>
concept Integral = std::integral<T> || std::same_as<T, __int128> || std::same_as<T, unsigned __int128> ||
                   std::same_as<T, qz::Orvik::Num::Integer::Integer> || std::same_as<T, qz::Orvik::Num::Natural::Natural>;

// The count as a machine int. A count beyond Int is clamped to Int's bounds, not cut to its
// low bits: a cut count could read as 0 or negative, and a size hint made from it would declare
// a stream empty.
Int countToInt(const qz::Orvik::Num::Integer::Integer& n) noexcept;
inline Int countToInt(const qz::Orvik::Num::Natural::Natural& n) noexcept {
    if (n > qz::Orvik::Num::Natural::Natural(Word(std::numeric_limits<Int>::max()))) return std::numeric_limits<Int>::max();
    return static_cast<Int>(qz::Orvik::Num::Natural::naturalToWord(n));
}
template <Integral Cnt>
constexpr Int countToInt(Cnt n) noexcept {
    if constexpr (std::is_unsigned_v<Cnt> && sizeof(Cnt) >= sizeof(Int)) {
        if (n > static_cast<Cnt>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(n);
}

// ---------------------------------------------------------------------------------------
// Producers.

namespace detail {
struct SingletonNext {
    Char c;
    Step<bool, Char> operator()(bool done) const noexcept {
        if (!done) return Yield(c, true);
        return Done;
    }
};
} // namespace detail

// One character, hint Between 1 4.
inline Stream<Char, bool, detail::SingletonNext> singleton(Char c) {
    return {detail::SingletonNext{c}, false, Size::codePointsSize(1)};
}

// The elements of a lazy list, hint Unknown.
template <class A>
auto streamList(List<A> xs) {
    (void)xs.null(); // the list is evaluated to its first cell when the stream is built
    return makeStream<A>(
        [](List<A> l) -> Step<List<A>, A> {
            const auto& cell = l.uncons();
            if (!cell) return Done;
            return Yield(cell->first, cell->second);
        },
        std::move(xs), Unknown{});
}

// The elements of a finite list held in a vector or a string, hint Unknown.
template <class A>
auto streamList(std::vector<A> xs) {
    auto v = std::make_shared<const std::vector<A>>(std::move(xs));
    return makeStream<A>(
        [v](std::size_t i) -> Step<std::size_t, A> {
            if (i >= v->size()) return Done;
            return Yield((*v)[i], i + 1);
        },
        std::size_t{0}, Unknown{});
}
inline auto streamList(std::u32string xs) {
    auto v = std::make_shared<const std::u32string>(std::move(xs));
    return makeStream<Char>(
        [v](std::size_t i) -> Step<std::size_t, Char> {
            if (i >= v->size()) return Done;
            return Yield((*v)[i], i + 1);
        },
        std::size_t{0}, Unknown{});
}

// The stream's elements as a lazy list, each cell produced on demand.
template <AnyStreamT Str>
List<ElemOf<Str>> unstreamList(Str s) {
    using A = ElemOf<Str>;
    using S = StateOf<Str>;
    auto next = std::make_shared<const typename Str::next_type>(std::move(s.next));
    struct Go {
        std::shared_ptr<const typename Str::next_type> next;
        List<A> operator()(S st) const {
            Go self = *this;
            return List<A>::defer([self, st = std::move(st)]() mutable -> List<A> {
                for (;;) {
                    auto r = (*self.next)(std::move(st));
                    if (r.isDone()) return List<A>();
                    if (r.isSkip()) {
                        st = std::move(r.state());
                        continue;
                    }
                    return List<A>::cons(std::move(r.elem()), self(std::move(r.state())));
                }
            });
        }
    };
    return Go{next}(std::move(s.s0));
}

namespace detail {
struct CStringNext {
    const Word8* addr;
    Step<Int, Char> operator()(Int i) const noexcept;
};
} // namespace detail

// The characters of a NUL-terminated literal in the platform's encoding: UTF-8 with U+0000
// written as C0 80. Nothing is validated. Hint Unknown.
inline Stream<Char, Int, detail::CStringNext> streamCString(const char* addr) {
    return {detail::CStringNext{reinterpret_cast<const Word8*>(addr)}, 0, Unknown{}};
}

// ---------------------------------------------------------------------------------------
// Operations at the ends.

template <StreamOf<Char> Str>
auto cons(Char w, Str s) {
    using S = StateOf<Str>;
    SizeHint sz = Size::addSize(s.size, Size::codePointsSize(1));
    return makeStream<Char>(
        [w, next0 = std::move(s.next)](C<S> st) -> Step<C<S>, Char> {
            if (auto* c1 = std::get_if<C1<S>>(&st)) return Yield(w, C0<S>{std::move(c1->s)});
            auto r = next0(std::move(std::get<C0<S>>(st).s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(C0<S>{std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), C0<S>{std::move(r.state())});
        },
        C<S>(C1<S>{std::move(s.s0)}), sz);
}

template <StreamOf<Char> Str>
auto snoc(Str s, Char w) {
    using S = StateOf<Str>;
    SizeHint sz = Size::addSize(s.size, Size::codePointsSize(1));
    return makeStream<Char>(
        [w, next0 = std::move(s.next)](Snoc<S> st) -> Step<Snoc<S>, Char> {
            auto* j = std::get_if<J<S>>(&st);
            if (!j) return Done;
            auto r = next0(std::move(j->s));
            switch (r.tag()) {
            case StepTag::Done: return Yield(w, N{});
            case StepTag::Skip: return Skip(J<S>{std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), J<S>{std::move(r.state())});
        },
        Snoc<S>(J<S>{std::move(s.s0)}), sz);
}

template <AnyStreamT StrA, AnyStreamT StrB>
    requires std::same_as<ElemOf<StrA>, ElemOf<StrB>>
auto append(StrA a, StrB b) {
    using A = ElemOf<StrA>;
    using SA = StateOf<StrA>;
    using SB = StateOf<StrB>;
    using St = E<SA, SB>;
    SizeHint sz = Size::addSize(a.size, b.size);
    return makeStream<A>(
        [na = std::move(a.next), nb = std::move(b.next), sb0 = std::move(b.s0)](St st) -> Step<St, A> {
            if (auto* l = std::get_if<L<SA>>(&st)) {
                auto r = na(std::move(l->s));
                switch (r.tag()) {
                case StepTag::Done: return Skip(R<SB>{sb0});
                case StepTag::Skip: return Skip(L<SA>{std::move(r.state())});
                case StepTag::Yield: break;
                }
                return Yield(std::move(r.elem()), L<SA>{std::move(r.state())});
            }
            auto r = nb(std::move(std::get<R<SB>>(st).s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(R<SB>{std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(std::move(r.elem()), R<SB>{std::move(r.state())});
        },
        St(L<SA>{std::move(a.s0)}), sz);
}

// The first character; an empty stream raises "head: Empty stream".
template <StreamOf<Char> Str>
Char head(const Str& s, CallStack cs = CallStack::at("head")) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isYield()) return r.elem();
        if (r.isDone()) head_empty(Fusion::detail::pushCommonFrame(cs, "head_empty"));
        st = std::move(r.state());
    }
}

template <StreamOf<Char> Str>
Char last(const Str& s, CallStack cs = CallStack::at("last")) {
    auto st = s.s0;
    std::optional<Char> z;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) {
            if (!z) emptyError("last", Fusion::detail::pushCommonFrame(cs, "emptyError"));
            return *z;
        }
        if (r.isYield()) z = r.elem();
        st = std::move(r.state());
    }
}

// The first character and the rest of the stream, or nothing for an empty stream.
template <StreamOf<Char> Str>
std::optional<std::pair<Char, std::remove_cvref_t<Str>>> uncons(const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return std::nullopt;
        if (r.isYield())
            return std::pair<Char, std::remove_cvref_t<Str>>(
                r.elem(), std::remove_cvref_t<Str>{s.next, std::move(r.state()),
                                                   Size::subtractSize(s.size, Size::codePointsSize(1))});
        st = std::move(r.state());
    }
}

// Everything but the first character; an empty stream raises when driven.
template <StreamOf<Char> Str>
auto tail(Str s, CallStack cs = CallStack::at("tail")) {
    using S = StateOf<Str>;
    SizeHint sz = Size::subtractSize(s.size, Size::codePointsSize(1));
    return makeStream<Char>(
        [cs = std::move(cs), next0 = std::move(s.next)](C<S> st) -> Step<C<S>, Char> {
            if (auto* c0 = std::get_if<C0<S>>(&st)) {
                auto r = next0(std::move(c0->s));
                switch (r.tag()) {
                case StepTag::Done: emptyError("tail", Fusion::detail::pushCommonFrame(cs, "emptyError"));
                case StepTag::Skip: return Skip(C0<S>{std::move(r.state())});
                case StepTag::Yield: break;
                }
                return Skip(C1<S>{std::move(r.state())});
            }
            auto r = next0(std::move(std::get<C1<S>>(st).s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(C1<S>{std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), C1<S>{std::move(r.state())});
        },
        C<S>(C0<S>{std::move(s.s0)}), sz);
}

// Everything but the last character; an empty stream raises when driven.
template <StreamOf<Char> Str>
auto init(Str s, CallStack cs = CallStack::at("init")) {
    using S = StateOf<Str>;
    using St = Init<S>;
    SizeHint sz = Size::subtractSize(s.size, Size::codePointsSize(1));
    return makeStream<Char>(
        [cs = std::move(cs), next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (auto* i0 = std::get_if<Init0<S>>(&st)) {
                auto r = next0(std::move(i0->s));
                switch (r.tag()) {
                case StepTag::Done: emptyError("init", Fusion::detail::pushCommonFrame(cs, "emptyError"));
                case StepTag::Skip: return Skip(Init0<S>{std::move(r.state())});
                case StepTag::Yield: break;
                }
                return Skip(Init1<S>{r.elem(), std::move(r.state())});
            }
            auto& i1 = std::get<Init1<S>>(st);
            Char held = i1.c;
            auto r = next0(std::move(i1.s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(Init1<S>{held, std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(held, Init1<S>{r.elem(), std::move(r.state())});
        },
        St(Init0<S>{std::move(s.s0)}), sz);
}

// ---------------------------------------------------------------------------------------
// Queries.

template <AnyStreamT Str>
bool null(const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return true;
        if (r.isYield()) return false;
        st = std::move(r.state());
    }
}

// The number of elements (yields).
template <Integral Cnt, AnyStreamT Str>
Cnt lengthI(const Str& s) {
    Cnt z = 0;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return z;
        if (r.isYield()) z = static_cast<Cnt>(z + 1);
        st = std::move(r.state());
    }
}

// The stream's length compared with n, deciding from the hint where it can.
template <AnyStreamT Str, Integral Cnt>
Ordering compareLengthI(const Str& s, Cnt n) {
    if (n < 0) return GT;
    if (std::holds_alternative<Between>(s.size)) {
        if (auto o = Size::compareSize(s.size, Size::codePointsSize(countToInt(n)))) return *o;
    }
    Cnt z = 0;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return qz::compare(z, n);
        if (r.isYield()) {
            if (z > n) return GT;
            z = static_cast<Cnt>(z + 1);
        }
        st = std::move(r.state());
    }
}

template <AnyStreamT Str>
bool isSingleton(const Str& s) {
    Int z = 0;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return z == 1;
        if (r.isYield()) {
            if (z >= 1) return false;
            ++z;
        }
        st = std::move(r.state());
    }
}

// The character at position n (from 0); errors "Negative index" and "Index too large".
template <StreamOf<Char> Str, Integral Cnt>
Char indexI(const Str& s, Cnt n, CallStack cs = CallStack::at("indexI")) {
    if (n < 0) streamError("index", "Negative index", Fusion::detail::pushCommonFrame(cs, "streamError"));
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) streamError("index", "Index too large", Fusion::detail::pushCommonFrame(cs, "streamError"));
        if (r.isYield()) {
            if (n == 0) return r.elem();
            n = static_cast<Cnt>(n - 1);
        }
        st = std::move(r.state());
    }
}

// ---------------------------------------------------------------------------------------
// Transformations and case conversion.

template <class F, StreamOf<Char> Str>
    requires std::is_invocable_r_v<Char, const F&, Char>
auto map(F f, Str s) {
    using S = StateOf<Str>;
    return makeStream<Char>(
        [f = std::move(f), next0 = std::move(s.next)](S st) -> Step<S, Char> {
            auto r = next0(std::move(st));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(std::move(r.state()));
            case StepTag::Yield: break;
            }
            return Yield(Char(f(r.elem())), std::move(r.state()));
        },
        std::move(s.s0), s.size);
}

// The separator between every two characters; none before the first or after the last.
template <StreamOf<Char> Str>
auto intersperse(Char c, Str s) {
    using S = StateOf<Str>;
    using St = I<S>;
    return makeStream<Char>(
        [c, next0 = std::move(s.next)](St st) -> Step<St, Char> {
            switch (st.index()) {
            case 0: {
                auto r = next0(std::move(std::get<0>(st).s));
                switch (r.tag()) {
                case StepTag::Done: return Done;
                case StepTag::Skip: return Skip(I1<S>{std::move(r.state())});
                case StepTag::Yield: break;
                }
                return Skip(I2<S>{std::move(r.state()), r.elem()});
            }
            case 1: {
                auto& i2 = std::get<1>(st);
                Char x = i2.c;
                return Yield(x, I3<S>{std::move(i2.s)});
            }
            default: {
                auto r = next0(std::move(std::get<2>(st).s));
                switch (r.tag()) {
                case StepTag::Done: return Done;
                case StepTag::Skip: return Skip(I3<S>{std::move(r.state())});
                case StepTag::Yield: break;
                }
                return Yield(c, I2<S>{std::move(r.state()), r.elem()});
            }
            }
        },
        St(I1<S>{std::move(s.s0)}), Unknown{});
}

// Whole-string case conversion through a packed mapping (up to three characters in 21-bit
// fields, the first lowest; 0 maps a character to itself).
template <class F, StreamOf<Char> Str>
    requires std::is_invocable_r_v<Int64, const F&, Char>
auto caseConvert(F remap, Str s) {
    using S = StateOf<Str>;
    using St = CC<S>;
    SizeHint sz = Size::unionSize(s.size, Size::mulSize(Between{3, 3}, s.size));
    return makeStream<Char>(
        [remap = std::move(remap), next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (st.pending != 0)
                return Yield(Char(st.pending & 0x1FFFFF), St{std::move(st.s), st.pending >> 21});
            auto r = next0(std::move(st.s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(St{std::move(r.state()), 0});
            case StepTag::Yield: break;
            }
            Char ch = r.elem();
            Int64 m = remap(ch);
            if (m == 0) return Yield(ch, St{std::move(r.state()), 0});
            return Yield(Char(m & 0x1FFFFF), St{std::move(r.state()), m >> 21});
        },
        St{std::move(s.s0), 0}, sz);
}

namespace detail {
struct UpperMap {
    Int64 operator()(Char c) const noexcept { return CaseMapping::upperMapping(c); }
};
struct LowerMap {
    Int64 operator()(Char c) const noexcept { return CaseMapping::lowerMapping(c); }
};
struct FoldMap {
    Int64 operator()(Char c) const noexcept { return CaseMapping::foldMapping(c); }
};
// The runtime's white-space and letter tests, kept out of this header.
bool isSpace(Char c) noexcept;
bool isLetter(Char c) noexcept;
} // namespace detail

template <StreamOf<Char> Str>
auto toUpper(Str s) {
    return caseConvert(detail::UpperMap{}, std::move(s));
}
template <StreamOf<Char> Str>
auto toLower(Str s) {
    return caseConvert(detail::LowerMap{}, std::move(s));
}
template <StreamOf<Char> Str>
auto toCaseFold(Str s) {
    return caseConvert(detail::FoldMap{}, std::move(s));
}

// Title case: in each word (words are separated by spaces only) every character up to and
// including the first letter takes its title mapping, every later one its lower mapping.
template <StreamOf<Char> Str>
auto toTitle(Str s) {
    using S = StateOf<Str>;
    using P = PairS<bool, S>;
    using St = CC<P>;
    return makeStream<Char>(
        [next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (st.pending != 0)
                return Yield(Char(st.pending & 0x1FFFFF), St{std::move(st.s), st.pending >> 21});
            bool flag = st.s.first;
            auto r = next0(std::move(st.s.second));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(St{P{flag, std::move(r.state())}, 0});
            case StepTag::Yield: break;
            }
            Char ch = r.elem();
            Int64 m;
            bool nflag;
            if (!detail::isSpace(ch)) {
                if (flag) {
                    m = CaseMapping::lowerMapping(ch);
                    nflag = true;
                } else {
                    m = CaseMapping::titleMapping(ch);
                    nflag = detail::isLetter(ch);
                }
            } else {
                m = 0;
                nflag = detail::isLetter(ch);
            }
            if (m == 0) return Yield(ch, St{P{nflag, std::move(r.state())}, 0});
            return Yield(Char(m & 0x1FFFFF), St{P{nflag, std::move(r.state())}, m >> 21});
        },
        St{P{false, std::move(s.s0)}, 0}, Unknown{});
}

// The input followed by copies of c up to k characters in all.
template <Integral Cnt, StreamOf<Char> Str>
auto justifyLeftI(Cnt k, Char c, Str s) {
    using S = StateOf<Str>;
    using St = Justify<Cnt, S>;
    // A negative target adds nothing: it counts as 0 in the hint, which is computed here, eagerly.
    Int kk = k < 0 ? 0 : countToInt(k);
    SizeHint sz = Size::larger(Size::addSize(Size::mulSize(Size::exactSize(kk), Size::charSize(c)), s.size), s.size);
    return makeStream<Char>(
        [k, c, next0 = std::move(s.next)](St st) -> Step<St, Char> {
            Cnt n;
            if (auto* j1 = std::get_if<Just1<Cnt, S>>(&st)) {
                n = j1->n;
                auto r = next0(std::move(j1->s));
                switch (r.tag()) {
                case StepTag::Yield: return Yield(r.elem(), Just1<Cnt, S>{static_cast<Cnt>(n + 1), std::move(r.state())});
                case StepTag::Skip: return Skip(Just1<Cnt, S>{n, std::move(r.state())});
                case StepTag::Done: break;
                }
                // The input has ended: fill in the same step. Just2 never steps the input again,
                // so the state it carries (moved into the last step) is only along for the ride.
                if (n < k) return Yield(c, Just2<Cnt, S>{static_cast<Cnt>(n + 1), std::move(j1->s)});
                return Done;
            }
            auto& j2 = std::get<Just2<Cnt, S>>(st);
            n = j2.n;
            if (n < k) return Yield(c, Just2<Cnt, S>{static_cast<Cnt>(n + 1), std::move(j2.s)});
            return Done;
        },
        St(Just1<Cnt, S>{Cnt(0), std::move(s.s0)}), sz);
}

template <class P, StreamOf<Char> Str>
    requires std::predicate<const P&, Char>
auto filter(P p, Str s) {
    using S = StateOf<Str>;
    SizeHint sz = Size::subtractSize(s.size, Size::unknownSize());
    return makeStream<Char>(
        [p = std::move(p), next0 = std::move(s.next)](S st) -> Step<S, Char> {
            auto r = next0(std::move(st));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(std::move(r.state()));
            case StepTag::Yield: break;
            }
            if (p(r.elem())) return Yield(r.elem(), std::move(r.state()));
            return Skip(std::move(r.state()));
        },
        std::move(s.s0), sz);
}

// ---------------------------------------------------------------------------------------
// Folds. C++ evaluates eagerly, so foldl and foldl1 compute their accumulator as they go,
// like foldl_ and foldl1_; foldr keeps the rest of the fold deferred, since a combining
// function may stop the walk early.

template <class F, class B, StreamOf<Char> Str>
B foldl_(F f, B z, const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return z;
        if (r.isYield()) z = f(std::move(z), r.elem());
        st = std::move(r.state());
    }
}
template <class F, class B, StreamOf<Char> Str>
B foldl(F f, B z, const Str& s) {
    return foldl_(std::move(f), std::move(z), s);
}

namespace detail {
template <class F, class Str>
Char foldl1With(const char* name, F& f, const Str& s, const CallStack& cs) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) emptyError(name, Fusion::detail::pushCommonFrame(cs, "emptyError"));
        if (r.isYield()) {
            Char z = r.elem();
            st = std::move(r.state());
            for (;;) {
                auto q = s.next(std::move(st));
                if (q.isDone()) return z;
                if (q.isYield()) z = f(z, q.elem());
                st = std::move(q.state());
            }
        }
        st = std::move(r.state());
    }
}
} // namespace detail

template <class F, StreamOf<Char> Str>
Char foldl1(F f, const Str& s, CallStack cs = CallStack::at("foldl1")) {
    return detail::foldl1With("foldl1", f, s, cs);
}
template <class F, StreamOf<Char> Str>
Char foldl1_(F f, const Str& s, CallStack cs = CallStack::at("foldl1'")) {
    return detail::foldl1With("foldl1'", f, s, cs);
}

// A monadic left fold for a monad given by its tag M (through its tables): the action f z x
// is bound to the fold of the rest. The steps are a loop wherever the monad allows: one that
// binds at once is read value by value (stopping at a failure), one run by calling its
// actions is one action that runs them in turn, and any other gets a left-nested chain made
// by a loop, which its own bind runs (a list monad at once, a deferred one when run).
template <class M, class F, class B, StreamOf<Char> Str>
auto foldlM_(F f, B z, const Str& s) {
    using Action = decltype(qz::pure<M>(std::declval<B>()));
    if constexpr (qz::detail::AtOnce<M>::value) {
        auto st = s.s0;
        for (;;) {
            auto r = s.next(std::move(st));
            if (r.isDone()) return Action(qz::pure<M>(std::move(z)));
            if (!r.isSkip()) {
                Action m = f(std::move(z), r.elem());
                auto* v = qz::detail::AtOnce<M>::valueOf(m);
                if (!v) return m;
                z = std::move(*v);
            }
            st = std::move(r.state());
        }
    } else if constexpr (qz::runsByCall<M>) {
        return Action(qz::detail::actionOf<M, B>([f = std::move(f), z = std::move(z), s]() mutable {
            B acc = z;
            auto st = s.s0;
            for (;;) {
                auto r = s.next(std::move(st));
                if (r.isDone()) return acc;
                if (!r.isSkip()) acc = f(std::move(acc), r.elem())();
                st = std::move(r.state());
            }
        }));
    } else {
        auto fp = std::make_shared<const F>(std::move(f));
        Action acc = qz::pure<M>(std::move(z));
        auto st = s.s0;
        for (;;) {
            auto r = s.next(std::move(st));
            if (r.isDone()) return acc;
            if (!r.isSkip())
                acc = qz::MonadInstance<M>::bind(std::move(acc), [fp, c = r.elem()](B b) { return (*fp)(std::move(b), c); });
            st = std::move(r.state());
        }
    }
}

namespace detail {
template <class B, class F, class Str>
struct FoldrGo {
    std::shared_ptr<const Str> str;
    std::shared_ptr<const F> f;
    B z;
    B operator()(StateOf<Str> st) const {
        for (;;) {
            auto r = str->next(std::move(st));
            if (r.isDone()) return z;
            if (r.isYield()) {
                FoldrGo self = *this;
                qz::Lazy<B> rest([self, s2 = std::move(r.state())]() { return self(s2); });
                return (*f)(r.elem(), std::move(rest));
            }
            st = std::move(r.state());
        }
    }
};
template <class F, class Str>
struct Foldr1Go {
    std::shared_ptr<const Str> str;
    std::shared_ptr<const F> f;
    // x is held; look for the next element.
    Char operator()(Char x, StateOf<Str> st) const {
        for (;;) {
            auto r = str->next(std::move(st));
            if (r.isDone()) return x;
            if (r.isYield()) {
                Foldr1Go self = *this;
                qz::Lazy<Char> rest([self, y = r.elem(), s2 = std::move(r.state())]() { return self(y, s2); });
                return (*f)(x, std::move(rest));
            }
            st = std::move(r.state());
        }
    }
};
} // namespace detail

namespace detail {
// Whether a right fold's step takes the rest deferred (a qz::Lazy<B>) rather than as a value.
template <class F, class B>
inline constexpr bool lazyStep = std::is_invocable_v<F&, Char, qz::Lazy<B>> && !std::is_invocable_v<F&, Char, B>;
// The elements of s, for a step that takes the folded rest as a value.
template <StreamOf<Char> Str>
std::vector<Char> elems(const Str& s) {
    std::vector<Char> xs;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return xs;
        if (r.isYield()) xs.push_back(r.elem());
        st = std::move(r.state());
    }
}
} // namespace detail

// Right fold: f x r. A step whose second parameter is a qz::Lazy<B> gets the deferred fold of
// the rest and the stream is stepped only as far as it demands; any other step gets the folded
// rest as a value, from the last element back.
template <class F, class B, StreamOf<Char> Str>
B foldr(F f, B z, const Str& s) {
    if constexpr (detail::lazyStep<F, B>) {
        using G = detail::FoldrGo<B, F, std::remove_cvref_t<Str>>;
        G go{std::make_shared<const std::remove_cvref_t<Str>>(s), std::make_shared<const F>(std::move(f)), std::move(z)};
        return go(s.s0);
    } else {
        const std::vector<Char> xs = detail::elems(s);
        for (auto x = xs.rbegin(); x != xs.rend(); ++x) z = f(*x, std::move(z));
        return z;
    }
}

template <class F, StreamOf<Char> Str>
Char foldr1(F f, const Str& s, CallStack cs = CallStack::at("foldr1")) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) emptyError("foldr1", Fusion::detail::pushCommonFrame(cs, "emptyError"));
        if (r.isYield()) {
            if constexpr (detail::lazyStep<F, Char>) {
                using G = detail::Foldr1Go<F, std::remove_cvref_t<Str>>;
                G go{std::make_shared<const std::remove_cvref_t<Str>>(s), std::make_shared<const F>(std::move(f))};
                return go(r.elem(), std::move(r.state()));
            } else {
                const std::vector<Char> xs = detail::elems(s);
                Char acc = xs.back();
                for (auto x = xs.rbegin() + 1; x != xs.rend(); ++x) acc = f(*x, acc);
                return acc;
            }
        }
        st = std::move(r.state());
    }
}

template <class P, StreamOf<Char> Str>
bool any(P p, const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return false;
        if (r.isYield() && p(r.elem())) return true;
        st = std::move(r.state());
    }
}

template <class P, StreamOf<Char> Str>
bool all(P p, const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return true;
        if (r.isYield() && !p(r.elem())) return false;
        st = std::move(r.state());
    }
}

template <StreamOf<Char> Str>
Char maximum(const Str& s, CallStack cs = CallStack::at("maximum")) {
    auto f = [](Char z, Char x) { return z >= x ? z : x; };
    return detail::foldl1With("maximum", f, s, cs);
}
template <StreamOf<Char> Str>
Char minimum(const Str& s, CallStack cs = CallStack::at("minimum")) {
    auto f = [](Char z, Char x) { return x >= z ? z : x; };
    return detail::foldl1With("minimum", f, s, cs);
}

// ---------------------------------------------------------------------------------------
// Concatenation: the streams of a list one after the other, stepping like nested appends
// (one Skip at each switch-over). All streams of the list have one type; erase them first to
// mix types.

namespace detail {
template <class S>
struct ConcatS {
    std::size_t i;
    std::optional<S> s;
};
} // namespace detail

template <AnyStreamT Str>
auto concat(std::vector<Str> xs) {
    using A = ElemOf<Str>;
    using S = StateOf<Str>;
    using St = detail::ConcatS<S>;
    SizeHint sz = Between{0, 0};
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) sz = Size::addSize(it->size, sz);
    auto v = std::make_shared<const std::vector<Str>>(std::move(xs));
    std::optional<S> first;
    if (!v->empty()) first = v->front().s0;
    return makeStream<A>(
        [v](St st) -> Step<St, A> {
            if (st.i >= v->size()) return Done;
            const Str& cur = (*v)[st.i];
            auto r = cur.next(std::move(*st.s));
            switch (r.tag()) {
            case StepTag::Done: {
                std::size_t j = st.i + 1;
                return Skip(St{j, j < v->size() ? std::optional<S>((*v)[j].s0) : std::nullopt});
            }
            case StepTag::Skip: return Skip(St{st.i, std::optional<S>(std::move(r.state()))});
            case StepTag::Yield: break;
            }
            return Yield(std::move(r.elem()), St{st.i, std::optional<S>(std::move(r.state()))});
        },
        St{0, std::move(first)}, sz);
}

// The concatenation of f x for every x of the input, which is driven to its end now.
template <class F, StreamOf<Char> Str>
auto concatMap(F f, const Str& s) {
    using T = std::remove_cvref_t<std::invoke_result_t<F&, Char>>;
    std::vector<T> parts;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) break;
        if (r.isYield()) parts.push_back(f(r.elem()));
        st = std::move(r.state());
    }
    return concat(std::move(parts));
}

// The streams with sep between every two neighbours.
template <AnyStreamT Str>
auto intercalate(const Str& sep, std::vector<Str> xs) {
    std::vector<Str> parts;
    parts.reserve(xs.empty() ? 0 : 2 * xs.size() - 1);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) parts.push_back(sep);
        parts.push_back(std::move(xs[i]));
    }
    return concat(std::move(parts));
}

// ---------------------------------------------------------------------------------------
// Scans and generators.

template <class F, StreamOf<Char> Str>
auto scanl(F f, Char z, Str s) {
    using S = StateOf<Str>;
    using St = Scan<S>;
    SizeHint sz = Size::addSize(s.size, Between{1, 1});
    return makeStream<Char>(
        [f = std::move(f), next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (auto* s1 = std::get_if<Scan1<S>>(&st)) return Yield(s1->c, Scan2<S>{s1->c, std::move(s1->s)});
            auto& s2 = std::get<Scan2<S>>(st);
            Char acc = s2.c;
            auto r = next0(std::move(s2.s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(Scan2<S>{acc, std::move(r.state())});
            case StepTag::Yield: break;
            }
            Char z2 = f(acc, r.elem());
            return Yield(z2, Scan2<S>{z2, std::move(r.state())});
        },
        St(Scan1<S>{z, std::move(s.s0)}), sz);
}

// Characters from a generator (seed to optional (character, next seed)), hint Unknown.
template <class F, class Seed>
auto unfoldr(F f, Seed s0) {
    return makeStream<Char>(
        [f = std::move(f)](Seed s) -> Step<Seed, Char> {
            auto r = f(std::move(s));
            if (!r) return Done;
            return Yield(Char(r->first), std::move(r->second));
        },
        std::move(s0), Unknown{});
}

// At most n characters from a generator; the generator is asked once more than the number of
// characters when the limit is reached, never when n < 0.
template <Integral Cnt, class F, class Seed>
auto unfoldrNI(Cnt n, F f, Seed s0) {
    using St = PairS<Cnt, Seed>;
    SizeHint sz = n < 0 ? SizeHint(Between{0, 0}) : Size::maxSize(Size::satMul(countToInt(n), 2));
    return makeStream<Char>(
        [n, f = std::move(f)](St st) -> Step<St, Char> {
            if (n < 0) return Done;
            auto r = f(std::move(st.second));
            if (!r) return Done;
            if (st.first >= n) return Done;
            return Yield(Char(r->first), St{static_cast<Cnt>(st.first + 1), std::move(r->second)});
        },
        St{Cnt(0), std::move(s0)}, sz);
}

// ---------------------------------------------------------------------------------------
// Repetition.

// n copies of c, hint Between n n (one byte per character, whatever c is).
template <Integral Cnt>
auto replicateCharI(Cnt n, Char c) {
    SizeHint sz = n < 0 ? SizeHint(Between{0, 0}) : Size::exactSize(countToInt(n));
    return makeStream<Char>(
        [n, c](Cnt i) -> Step<Cnt, Char> {
            if (i >= n) return Done;
            return Yield(c, static_cast<Cnt>(i + 1));
        },
        Cnt(0), sz);
}

// The input n times over, restarted from its initial state for each repetition.
template <StreamOf<Char> Str>
auto replicateI(Int64 n, Str s) {
    using S = StateOf<Str>;
    using St = RI<S>;
    Int64 m = n < 0 ? 0 : n;
    SizeHint sz = Size::mulSize(Between{m, m}, s.size);
    S s0 = s.s0;
    return makeStream<Char>(
        [n, s0 = std::move(s0), next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (st.k >= n) return Done;
            auto r = next0(std::move(st.s));
            switch (r.tag()) {
            case StepTag::Done: return Skip(St{s0, st.k + 1});
            case StepTag::Skip: return Skip(St{std::move(r.state()), st.k});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), St{std::move(r.state()), st.k});
        },
        St{std::move(s.s0), 0}, sz);
}

// ---------------------------------------------------------------------------------------
// Prefixes and suffixes.

template <Integral Cnt, StreamOf<Char> Str>
auto take(Cnt n, Str s) {
    using S = StateOf<Str>;
    using St = PairS<Cnt, S>;
    Cnt n1 = n < 0 ? Cnt(0) : n;
    SizeHint sz = Size::smaller(s.size, Size::codePointsSize(countToInt(n1)));
    return makeStream<Char>(
        [next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (st.first <= 0) return Done;
            auto r = next0(std::move(st.second));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(St{st.first, std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), St{static_cast<Cnt>(st.first - 1), std::move(r.state())});
        },
        St{n1, std::move(s.s0)}, sz);
}

template <Integral Cnt, StreamOf<Char> Str>
auto drop(Cnt n, Str s) {
    using S = StateOf<Str>;
    using St = Drop<Cnt, S>;
    Cnt n1 = n < 0 ? Cnt(0) : n;
    SizeHint sz = Size::subtractSize(s.size, Size::codePointsSize(countToInt(n1)));
    return makeStream<Char>(
        [next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (auto* js = std::get_if<JS<Cnt, S>>(&st)) {
                if (js->n <= 0) return Skip(NS<S>{std::move(js->s)});
                Cnt k = js->n;
                auto r = next0(std::move(js->s));
                switch (r.tag()) {
                case StepTag::Done: return Done;
                case StepTag::Skip: return Skip(JS<Cnt, S>{k, std::move(r.state())});
                case StepTag::Yield: break;
                }
                return Skip(JS<Cnt, S>{static_cast<Cnt>(k - 1), std::move(r.state())});
            }
            auto r = next0(std::move(std::get<NS<S>>(st).s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(NS<S>{std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), NS<S>{std::move(r.state())});
        },
        St(JS<Cnt, S>{n1, std::move(s.s0)}), sz);
}

template <class P, StreamOf<Char> Str>
auto takeWhile(P p, Str s) {
    using S = StateOf<Str>;
    SizeHint sz = Size::subtractSize(s.size, Size::unknownSize());
    return makeStream<Char>(
        [p = std::move(p), next0 = std::move(s.next)](S st) -> Step<S, Char> {
            auto r = next0(std::move(st));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(std::move(r.state()));
            case StepTag::Yield: break;
            }
            if (p(r.elem())) return Yield(r.elem(), std::move(r.state()));
            return Done;
        },
        std::move(s.s0), sz);
}

template <class P, StreamOf<Char> Str>
auto dropWhile(P p, Str s) {
    using S = StateOf<Str>;
    using St = E<S, S>;
    SizeHint sz = Size::subtractSize(s.size, Size::unknownSize());
    return makeStream<Char>(
        [p = std::move(p), next0 = std::move(s.next)](St st) -> Step<St, Char> {
            if (auto* l = std::get_if<L<S>>(&st)) {
                auto r = next0(std::move(l->s));
                switch (r.tag()) {
                case StepTag::Done: return Done;
                case StepTag::Skip: return Skip(L<S>{std::move(r.state())});
                case StepTag::Yield: break;
                }
                if (p(r.elem())) return Skip(L<S>{std::move(r.state())});
                return Yield(r.elem(), R<S>{std::move(r.state())});
            }
            auto r = next0(std::move(std::get<R<S>>(st).s));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(R<S>{std::move(r.state())});
            case StepTag::Yield: break;
            }
            return Yield(r.elem(), R<S>{std::move(r.state())});
        },
        St(L<S>{std::move(s.s0)}), sz);
}

// ---------------------------------------------------------------------------------------
// Searching: each stops at the first decisive step.

// Whether every element of a equals the element at the same position of b.
template <AnyStreamT StrA, AnyStreamT StrB>
bool isPrefixOf(const StrA& a, const StrB& b) {
    // b is stepped only when a has an element (or a skip) that needs comparing.
    auto x1 = a.next(a.s0);
    if (x1.isDone()) return true;
    auto x2 = b.next(b.s0);
    for (;;) {
        if (x2.isDone()) return false;
        if (x1.isSkip()) {
            x1 = a.next(std::move(x1.state()));
            if (x1.isDone()) return true;
            if (x2.isSkip()) x2 = b.next(std::move(x2.state()));
            continue;
        }
        if (x2.isSkip()) {
            x2 = b.next(std::move(x2.state()));
            continue;
        }
        if (!(x1.elem() == x2.elem())) return false;
        x1 = a.next(std::move(x1.state()));
        if (x1.isDone()) return true;
        x2 = b.next(std::move(x2.state()));
    }
}

template <StreamOf<Char> Str>
bool elem(Char c, const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return false;
        if (r.isYield() && r.elem() == c) return true;
        st = std::move(r.state());
    }
}

template <class P, StreamOf<Char> Str>
std::optional<Char> findBy(P p, const Str& s) {
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return std::nullopt;
        if (r.isYield() && p(r.elem())) return r.elem();
        st = std::move(r.state());
    }
}

template <Integral Cnt, class P, StreamOf<Char> Str>
std::optional<Cnt> findIndexI(P p, const Str& s) {
    Cnt i = 0;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return std::nullopt;
        if (r.isYield()) {
            if (p(r.elem())) return i;
            i = static_cast<Cnt>(i + 1);
        }
        st = std::move(r.state());
    }
}

template <Integral Cnt, StreamOf<Char> Str>
Cnt countCharI(Char c, const Str& s) {
    Cnt n = 0;
    auto st = s.s0;
    for (;;) {
        auto r = s.next(std::move(st));
        if (r.isDone()) return n;
        if (r.isYield() && r.elem() == c) n = static_cast<Cnt>(n + 1);
        st = std::move(r.state());
    }
}

// ---------------------------------------------------------------------------------------
// Zipping: ends as soon as either input ends; an element of a read just before b ends is
// dropped.

template <class F, AnyStreamT StrA, AnyStreamT StrB>
auto zipWith(F f, StrA a, StrB b) {
    using A = ElemOf<StrA>;
    using B = ElemOf<StrB>;
    using Out = std::remove_cvref_t<std::invoke_result_t<const F&, const A&, const B&>>;
    using SA = StateOf<StrA>;
    using SB = StateOf<StrB>;
    using St = Zip<SA, SB, A>;
    SizeHint sz = Size::smaller(a.size, b.size);
    return makeStream<Out>(
        [f = std::move(f), na = std::move(a.next), nb = std::move(b.next)](St st) -> Step<St, Out> {
            if (auto* z1 = std::get_if<Z1<SA, SB>>(&st)) {
                auto r = na(std::move(z1->sa));
                switch (r.tag()) {
                case StepTag::Done: return Done;
                case StepTag::Skip: return Skip(Z1<SA, SB>{std::move(r.state()), std::move(z1->sb)});
                case StepTag::Yield: break;
                }
                return Skip(Z2<SA, SB, A>{std::move(r.state()), std::move(z1->sb), std::move(r.elem())});
            }
            auto& z2 = std::get<Z2<SA, SB, A>>(st);
            auto r = nb(std::move(z2.sb));
            switch (r.tag()) {
            case StepTag::Done: return Done;
            case StepTag::Skip: return Skip(Z2<SA, SB, A>{std::move(z2.sa), std::move(r.state()), std::move(z2.a)});
            case StepTag::Yield: break;
            }
            Out o = f(z2.a, r.elem());
            return Yield(std::move(o), Z1<SA, SB>{std::move(z2.sa), std::move(r.state())});
        },
        St(Z1<SA, SB>{std::move(a.s0), std::move(b.s0)}), sz);
}

} // namespace qz::Data::Text::Internal::Fusion::Common

namespace qz::Data::Typeable {
template <Typeable SA, Typeable SB, Typeable A>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::Z1<SA, SB>,
                                     ::qz::Data::Text::Internal::Fusion::Common::Z2<SA, SB, A>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<SA, SB, A>(::qz::Data::Text::Internal::Fusion::Common::zipTyCon());
    }
};
template <Typeable Cnt, Typeable S>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::NS<S>,
                                     ::qz::Data::Text::Internal::Fusion::Common::JS<Cnt, S>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<Cnt, S>(::qz::Data::Text::Internal::Fusion::Common::dropTyCon());
    }
};
template <Typeable S>
struct TypeableInstance<::qz::Data::Text::Internal::Fusion::Common::RI<S>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<S>(::qz::Data::Text::Internal::Fusion::Common::riTyCon());
    }
};
template <Typeable Cnt, Typeable S>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::Just1<Cnt, S>,
                                     ::qz::Data::Text::Internal::Fusion::Common::Just2<Cnt, S>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<Cnt, S>(::qz::Data::Text::Internal::Fusion::Common::justifyTyCon());
    }
};
template <Typeable S>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::I1<S>,
                                     ::qz::Data::Text::Internal::Fusion::Common::I2<S>,
                                     ::qz::Data::Text::Internal::Fusion::Common::I3<S>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<S>(::qz::Data::Text::Internal::Fusion::Common::iTyCon());
    }
};
template <Typeable S>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::Init0<S>,
                                     ::qz::Data::Text::Internal::Fusion::Common::Init1<S>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<S>(::qz::Data::Text::Internal::Fusion::Common::initTyCon());
    }
};
template <Typeable SL, Typeable SR>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::L<SL>,
                                     ::qz::Data::Text::Internal::Fusion::Common::R<SR>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<SL, SR>(::qz::Data::Text::Internal::Fusion::Common::eTyCon());
    }
};
template <Typeable S>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::N,
                                     ::qz::Data::Text::Internal::Fusion::Common::J<S>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<S>(::qz::Data::Text::Internal::Fusion::Common::snocTyCon());
    }
};
template <Typeable S>
struct TypeableInstance<std::variant<::qz::Data::Text::Internal::Fusion::Common::C0<S>,
                                     ::qz::Data::Text::Internal::Fusion::Common::C1<S>>> {
    static SomeTypeRep typeRep() {
        return applyTyCon<S>(::qz::Data::Text::Internal::Fusion::Common::cTyCon());
    }
};
} // namespace qz::Data::Typeable
