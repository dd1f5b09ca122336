#pragma once
// Running a parser over lazy, chunked input: the first chunk is the initial buffer, each later
// chunk goes to one Partial, the end is signalled with the empty piece, and the outcome holds
// the unconsumed input rebuilt as a lazy value (never with an empty chunk).
#include "Control/Vesk.hpp"
#include "Data/Zephran/Internal.hpp"

#include <variant>

namespace qz::Data::Zephran::Internal {

template <class L>
struct LFail {
    L leftover;
    Contexts contexts;
    String message;
};
template <class L, class A>
struct LDone {
    L leftover;
    A value;
};
template <class L, class A>
struct LazyResult : std::variant<LFail<L>, LDone<L, A>> {
    using std::variant<LFail<L>, LDone<L, A>>::variant;
    bool isFail() const noexcept { return this->index() == 0; }
    bool isDone() const noexcept { return this->index() == 1; }
};
template <class L>
struct LazyResultF {
    template <class A>
    using apply = LazyResult<L, A>;
};

// Lz supplies: using Strict, Lazy, Tail; isEmpty(l), head(l), tail(l) (the rest, not yet
// demanded), force(tail) (the rest, demanded), knownEmpty(tail) (true only for a rest already
// known to be empty, found without demanding it), noTail() (an empty rest), chunk(strict,
// tail) (drops an empty strict, leaves the tail undemanded), emptyBuffer().
//
// A chunk is demanded only when the parser asks for more input: the rest of the input may be
// costly to produce, or fail, and a parser that ends before it must not see that.
template <class Lz, class A>
LazyResult<typename Lz::Lazy, A> parseLazy(const Parser<typename Lz::Strict, A>& p, const typename Lz::Lazy& s) {
    using I = typename Lz::Strict;
    using L = typename Lz::Lazy;
    using Tail = typename Lz::Tail;
    IResult<I, A> r;
    Tail rest = Lz::noTail();
    if (Lz::isEmpty(s)) {
        r = runBuffer(p, Lz::emptyBuffer());
    } else {
        rest = Lz::tail(s);
        // Input known to be held in one chunk is parsed as a whole; otherwise the first chunk
        // is the first piece of a fed run (see runContinued), whether more follow or not.
        r = Lz::knownEmpty(rest) ? runBuffer(p, Buffer<I>(Lz::head(s))) : runContinued(p, Buffer<I>(Lz::head(s)));
    }
    bool ended = Lz::isEmpty(s);
    while (auto* k = std::get_if<Partial<I, A>>(&r)) {
        if (!ended) {
            L next = Lz::force(rest);
            if (!Lz::isEmpty(next)) {
                I c = Lz::head(next);
                rest = Lz::tail(next);
                r = k->continuation(c);
                continue;
            }
            ended = true;
        }
        r = k->continuation(ChunkInstance<I>::emptyChunk());
    }
    if (auto* f = std::get_if<Fail<I>>(&r)) return LFail<L>{Lz::chunk(f->leftover, rest), f->contexts, f->message};
    auto& d = std::get<Done<I, A>>(r);
    return LDone<L, A>{Lz::chunk(d.leftover, rest), d.value};
}

template <class L, class A>
std::optional<A> maybeResult(const LazyResult<L, A>& r) {
    if (auto* d = std::get_if<LDone<L, A>>(&r)) return d->value;
    return std::nullopt;
}

template <class L, class A>
Either<String, A> eitherResult(const LazyResult<L, A>& r) {
    if (auto* d = std::get_if<LDone<L, A>>(&r)) return Right<A>{d->value};
    const auto& f = std::get<LFail<L>>(r);
    return Left<String>{joinError(f.contexts, f.message)};
}

// "Fail <leftover> <contexts> <message>" or "Done <leftover> <value>": the value at
// precedence 11 and the whole parenthesised above 10 when PrecAware, else the value by show
// and the precedence ignored.
template <bool PrecAware, class L, class A>
void showsPrecLazy(Int d, const LazyResult<L, A>& r, String& out) {
    bool paren = PrecAware && d > 10;
    if (paren) out += U'(';
    if (auto* f = std::get_if<LFail<L>>(&r)) {
        out += U"Fail ";
        qz::showsPrec(0, f->leftover, out);
        out += U' ';
        showContexts(f->contexts, out);
        out += U' ';
        qz::showsPrec(0, f->message, out);
    } else {
        const auto& k = std::get<LDone<L, A>>(r);
        out += U"Done ";
        qz::showsPrec(0, k.leftover, out);
        out += U' ';
        qz::showsPrec(PrecAware ? 11 : 0, k.value, out);
    }
    if (paren) out += U')';
}

template <class F, class L, class A>
auto fmapLazy(F f, const LazyResult<L, A>& r) -> LazyResult<L, std::decay_t<std::invoke_result_t<F&, const A&>>> {
    if (auto* d = std::get_if<LDone<L, A>>(&r)) return LDone<L, std::decay_t<std::invoke_result_t<F&, const A&>>>{d->leftover, f(d->value)};
    return std::get<LFail<L>>(r);
}

} // namespace qz::Data::Zephran::Internal

namespace qz {
template <class L, class A>
struct TagOfTrait<Data::Zephran::Internal::LazyResult<L, A>> {
    using type = Data::Zephran::Internal::LazyResultF<L>;
};
// Mapping changes a Done's value only; a Fail comes back as it is.
template <class L>
struct FunctorInstance<Data::Zephran::Internal::LazyResultF<L>> : FunctorDefaults<Data::Zephran::Internal::LazyResultF<L>> {
    template <class F, class A>
    static auto fmap(F f, const Data::Zephran::Internal::LazyResult<L, A>& r) {
        return Data::Zephran::Internal::fmapLazy(std::move(f), r);
    }
};
} // namespace qz

namespace qz::Control::Vesk {
template <class L, NFData A>
struct NFDataInstance<Data::Zephran::Internal::LazyResult<L, A>> {
    static void rnf(const Data::Zephran::Internal::LazyResult<L, A>& r) {
        const L* left = nullptr;
        if (auto* f = std::get_if<Data::Zephran::Internal::LFail<L>>(&r)) left = &f->leftover;
        auto* d = std::get_if<Data::Zephran::Internal::LDone<L, A>>(&r);
        if (d) left = &d->leftover;
        for (L l = *left; !l.isEmpty(); l = L(l.rest())) {
        }
        if (d) Control::Vesk::rnf(d->value);
    }
};
} // namespace qz::Control::Vesk
