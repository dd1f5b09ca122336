#pragma once
// Splitting lists by delimiter descriptions and by counts. A Splitter says which runs of
// elements are delimiters and what becomes of them, of adjacent delimiters and of blank fields
// at the ends. `split` cuts the input into alternating Delim and Text chunks (splitInternal),
// applies the six policy steps (postProcess) and returns the chunks' elements as fields.
//
// Two drivers share the splitters and the policies:
//   * over qz::List<A>, lazily: every stage looks at most one chunk ahead and a field's elements
//     are delivered before the delimiter that ends it is found, so unending inputs split;
//   * over std::vector<A> and String, eagerly into vectors: chunks are ranges of the input, so
//     nothing is copied before the fields themselves.
// Neither recurses per element or per chunk. (The module is `Data.List.Split.Internals`; a
// namespace qz::Data::List would hide qz::List from later qz::Data code, hence ListSplit.)
#include "Orvik/Num/Backend/Types.hpp"
#include "qz/List.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::ListSplit {
// By name, so that the namespace qz::Data::Char, where declared, does not hide qz::Char here.
using qz::Char;
} // namespace qz::Data::ListSplit

namespace qz::Data::ListSplit::Internals {

enum class DelimPolicy { Drop, Keep, KeepLeft, KeepRight };
enum class CondensePolicy { Condense, DropBlankFields, KeepBlankFields };
enum class EndPolicy { DropBlank, KeepBlank };

// A delimiter of k predicates matches k consecutive elements, each satisfying the predicate at
// its position; with none it matches the empty run everywhere. `oneOf` and `onSublist` keep
// their elements and compare directly instead of through a function per element. The comparison
// is taken when such a delimiter is built, so that an element type needs `==` only there: a
// predicate delimiter never compares elements. A kept element is always the left operand.
template <class A>
class Delimiter {
public:
    enum class Form { Preds, OneOf, Sublist };
    using Eq = bool (*)(const A&, const A&);
    Delimiter() = default;
    explicit Delimiter(std::vector<std::function<bool(const A&)>> preds)
        : form_(Form::Preds), preds_(std::make_shared<const std::vector<std::function<bool(const A&)>>>(std::move(preds))) {}
    static Delimiter oneOf(std::vector<A> elems)
        requires std::equality_comparable<A>
    {
        return Delimiter(Form::OneOf, std::move(elems));
    }
    static Delimiter sublist(std::vector<A> elems)
        requires std::equality_comparable<A>
    {
        return Delimiter(Form::Sublist, std::move(elems));
    }

    std::size_t size() const noexcept {
        switch (form_) {
        case Form::Preds: return preds_ ? preds_->size() : 0;
        case Form::OneOf: return 1;
        case Form::Sublist: return elems_->size();
        }
        return 0;
    }
    // Predicate k applied to e.
    bool test(std::size_t k, const A& e) const {
        switch (form_) {
        case Form::Preds: return (*preds_)[k](e);
        case Form::OneOf:
            return std::any_of(elems_->begin(), elems_->end(), [this, &e](const A& x) { return eq_(x, e); });
        case Form::Sublist: return eq_((*elems_)[k], e);
        }
        return false;
    }
    Form form() const noexcept { return form_; }
    const std::vector<A>& elems() const noexcept { return *elems_; }
    // The element comparison of a OneOf or Sublist delimiter: kept element x, input element e.
    bool eq(const A& x, const A& e) const { return eq_(x, e); }

private:
    Delimiter(Form f, std::vector<A> e)
        : form_(f), elems_(std::make_shared<const std::vector<A>>(std::move(e))),
          eq_([](const A& x, const A& y) -> bool { return x == y; }) {}
    Form form_ = Form::Preds;
    std::shared_ptr<const std::vector<std::function<bool(const A&)>>> preds_;
    std::shared_ptr<const std::vector<A>> elems_;
    Eq eq_ = nullptr;
};

template <class A>
struct Splitter {
    Delimiter<A> delimiter;
    DelimPolicy delimPolicy = DelimPolicy::Keep;
    CondensePolicy condensePolicy = CondensePolicy::KeepBlankFields;
    EndPolicy initBlankPolicy = EndPolicy::KeepBlank;
    EndPolicy finalBlankPolicy = EndPolicy::KeepBlank;
};

// One predicate that never holds: it never matches (unlike the empty delimiter).
template <class A>
Splitter<A> defaultSplitter() {
    return Splitter<A>{Delimiter<A>({[](const A&) { return false; }}), DelimPolicy::Keep, CondensePolicy::KeepBlankFields,
                       EndPolicy::KeepBlank, EndPolicy::KeepBlank};
}

// A chunk over an element list type L (qz::List<A> lazily, std::vector<A> eagerly).
template <class L>
struct Chunk {
    enum class Kind { Delim, Text };
    Kind kind;
    L elems;
    static Chunk Delim(L xs) { return Chunk{Kind::Delim, std::move(xs)}; }
    static Chunk Text(L xs) { return Chunk{Kind::Text, std::move(xs)}; }
    // Element by element, so that lazy chunks (whose lists have no `==`) compare too.
    friend bool operator==(const Chunk& a, const Chunk& b) {
        if (a.kind != b.kind) return false;
        auto i = a.elems.begin(), j = b.elems.begin();
        const auto ie = a.elems.end(), je = b.elems.end();
        for (; i != ie && j != je; ++i, ++j)
            if (!(*i == *j)) return false;
        return i == ie && j == je;
    }
};
template <class L>
const L& fromElem(const Chunk<L>& c) noexcept {
    return c.elems;
}
template <class L>
bool isDelim(const Chunk<L>& c) noexcept {
    return c.kind == Chunk<L>::Kind::Delim;
}
template <class L>
bool isText(const Chunk<L>& c) noexcept {
    return c.kind == Chunk<L>::Kind::Text;
}

template <class A>
using SplitList = std::vector<Chunk<qz::List<A>>>;

// ---- the lazy driver ---------------------------------------------------------------------------

namespace detail {
template <class A>
qz::List<A> appendL(qz::List<A> xs, qz::List<A> ys) {
    return qz::List<A>::defer([xs = std::move(xs), ys = std::move(ys)]() mutable {
        if (xs.null()) return ys;
        return qz::List<A>::cons(xs.head(), appendL(xs.tail(), std::move(ys)));
    });
}
template <class A>
bool blank(const Chunk<qz::List<A>>& c) {
    return isText(c) && c.elems.null();
}
} // namespace detail

template <class A>
std::optional<std::pair<qz::List<A>, qz::List<A>>> matchDelim(const Delimiter<A>& d, qz::List<A> xs) {
    std::vector<A> matched;
    for (std::size_t k = 0, n = d.size(); k < n; ++k) {
        if (xs.null() || !d.test(k, xs.head())) return std::nullopt;
        matched.push_back(xs.head());
        xs.advance();
    }
    return std::pair{qz::List<A>::fromVector(std::move(matched)), std::move(xs)};
}

namespace detail {
// The scan of one field: the elements before the first match, one cell each, then the match
// (matched elements and rest) as a last cell. Shared by the field's elements and the search for
// what follows it, so each position is examined once.
template <class A>
struct Step {
    std::optional<A> elem; // an element of the field, or the match
    qz::List<A> matched, rest;
};
template <class A>
qz::List<Step<A>> scan(std::shared_ptr<const Delimiter<A>> d, qz::List<A> xs) {
    return qz::List<Step<A>>::defer([d = std::move(d), xs = std::move(xs)]() mutable {
        if (d->size() != 0 && xs.null()) return qz::List<Step<A>>();
        if (auto m = matchDelim(*d, xs))
            return qz::List<Step<A>>::cons(Step<A>{std::nullopt, std::move(m->first), std::move(m->second)},
                                           qz::List<Step<A>>());
        A x = xs.head();
        xs.advance();
        return qz::List<Step<A>>::cons(Step<A>{std::move(x), {}, {}}, scan(std::move(d), std::move(xs)));
    });
}
template <class A>
qz::List<A> fieldOf(qz::List<Step<A>> steps) {
    return qz::List<A>::defer([steps = std::move(steps)]() mutable {
        if (steps.null() || !steps.head().elem) return qz::List<A>();
        return qz::List<A>::cons(*steps.head().elem, fieldOf(steps.tail()));
    });
}
template <class A>
qz::List<Chunk<qz::List<A>>> splitInternalL(std::shared_ptr<const Delimiter<A>> d, qz::List<A> xs);
template <class A>
qz::List<Chunk<qz::List<A>>> afterField(std::shared_ptr<const Delimiter<A>> d, qz::List<Step<A>> steps) {
    using C = Chunk<qz::List<A>>;
    return qz::List<C>::defer([d = std::move(d), steps = std::move(steps)]() mutable {
        while (!steps.null() && steps.head().elem) steps.advance();
        if (steps.null()) return qz::List<C>();
        Step<A> m = steps.head();
        if (m.matched.null() && !m.rest.null()) { // only the empty delimiter matches nothing
            qz::List<A> one = qz::List<A>::cons(m.rest.head(), qz::List<A>());
            return qz::List<C>::cons(C::Delim({}), qz::List<C>::cons(C::Text(std::move(one)),
                                                                      splitInternalL(std::move(d), m.rest.tail())));
        }
        return qz::List<C>::cons(C::Delim(std::move(m.matched)), splitInternalL(std::move(d), std::move(m.rest)));
    });
}
template <class A>
qz::List<Chunk<qz::List<A>>> splitInternalL(std::shared_ptr<const Delimiter<A>> d, qz::List<A> xs) {
    using C = Chunk<qz::List<A>>;
    return qz::List<C>::defer([d = std::move(d), xs = std::move(xs)]() mutable {
        if (xs.null()) return qz::List<C>();
        qz::List<Step<A>> steps = scan(d, std::move(xs));
        if (!steps.null() && steps.head().elem) return qz::List<C>::cons(C::Text(fieldOf(steps)), afterField(d, steps));
        return afterField(std::move(d), std::move(steps));
    });
}
} // namespace detail

template <class A>
qz::List<Chunk<qz::List<A>>> splitInternal(const Delimiter<A>& d, qz::List<A> xs) {
    return detail::splitInternalL(std::make_shared<const Delimiter<A>>(d), std::move(xs));
}

template <class A>
std::pair<qz::List<A>, std::optional<std::pair<qz::List<A>, qz::List<A>>>> breakDelim(const Delimiter<A>& d,
                                                                                     qz::List<A> xs) {
    auto steps = detail::scan(std::make_shared<const Delimiter<A>>(d), std::move(xs));
    qz::List<A> before = detail::fieldOf(steps);
    while (!steps.null() && steps.head().elem) steps.advance();
    if (steps.null()) return {std::move(before), std::nullopt};
    return {std::move(before), std::pair{steps.head().matched, steps.head().rest}};
}

template <class A>
using LChunks = qz::List<Chunk<qz::List<A>>>;

template <class A>
LChunks<A> doCondense(CondensePolicy p, LChunks<A> cs) {
    using C = Chunk<qz::List<A>>;
    if (p != CondensePolicy::Condense) return cs;
    return LChunks<A>::defer([cs = std::move(cs)]() mutable {
        if (cs.null()) return LChunks<A>();
        if (!isDelim(cs.head())) return LChunks<A>::cons(cs.head(), doCondense(CondensePolicy::Condense, cs.tail()));
        std::vector<A> run;
        while (!cs.null() && isDelim(cs.head())) {
            for (const A& x : cs.head().elems) run.push_back(x);
            cs.advance();
        }
        return LChunks<A>::cons(C::Delim(qz::List<A>::fromVector(std::move(run))),
                                doCondense(CondensePolicy::Condense, std::move(cs)));
    });
}

template <class A>
LChunks<A> insertBlanks_(CondensePolicy p, LChunks<A> cs) {
    using C = Chunk<qz::List<A>>;
    return LChunks<A>::defer([p, cs = std::move(cs)]() mutable {
        if (cs.null()) return LChunks<A>();
        C c = cs.head();
        LChunks<A> rest = cs.tail();
        if (isDelim(c)) {
            if (rest.null()) return LChunks<A>::cons(std::move(c), LChunks<A>::cons(C::Text({}), LChunks<A>()));
            if (isDelim(rest.head())) {
                if (p == CondensePolicy::DropBlankFields)
                    return LChunks<A>::cons(std::move(c), insertBlanks_(p, std::move(rest)));
                return LChunks<A>::cons(std::move(c), LChunks<A>::cons(C::Text({}), insertBlanks_(p, std::move(rest))));
            }
        }
        return LChunks<A>::cons(std::move(c), insertBlanks_(p, std::move(rest)));
    });
}

template <class A>
LChunks<A> insertBlanks(CondensePolicy p, LChunks<A> cs) {
    using C = Chunk<qz::List<A>>;
    return LChunks<A>::defer([p, cs = std::move(cs)]() mutable {
        if (cs.null()) return LChunks<A>::cons(C::Text({}), LChunks<A>());
        if (isDelim(cs.head())) return LChunks<A>::cons(C::Text({}), insertBlanks_(p, std::move(cs)));
        return insertBlanks_(p, std::move(cs));
    });
}

template <class A>
LChunks<A> doDrop(DelimPolicy p, LChunks<A> cs) {
    if (p != DelimPolicy::Drop) return cs;
    return LChunks<A>::defer([cs = std::move(cs)]() mutable {
        while (!cs.null() && isDelim(cs.head())) cs.advance();
        if (cs.null()) return LChunks<A>();
        return LChunks<A>::cons(cs.head(), doDrop(DelimPolicy::Drop, cs.tail()));
    });
}

template <class A>
LChunks<A> mergeLeft(LChunks<A> cs) {
    using C = Chunk<qz::List<A>>;
    return LChunks<A>::defer([cs = std::move(cs)]() mutable {
        if (cs.null()) return LChunks<A>();
        C c = cs.head();
        LChunks<A> rest = cs.tail();
        if (isDelim(c) && !rest.null() && isText(rest.head()))
            return LChunks<A>::cons(C::Text(detail::appendL(c.elems, rest.head().elems)), mergeLeft(rest.tail()));
        return LChunks<A>::cons(std::move(c), mergeLeft(std::move(rest)));
    });
}

template <class A>
LChunks<A> mergeRight(LChunks<A> cs) {
    using C = Chunk<qz::List<A>>;
    return LChunks<A>::defer([cs = std::move(cs)]() mutable {
        if (cs.null()) return LChunks<A>();
        C c = cs.head();
        LChunks<A> rest = cs.tail();
        if (isDelim(c)) return LChunks<A>::cons(std::move(c), mergeRight(std::move(rest)));
        // The text goes out before the chunk after it is examined; the delimiter's elements
        // follow its own on demand.
        qz::List<A> tailElems = qz::List<A>::defer([rest] {
            return !rest.null() && isDelim(rest.head()) ? rest.head().elems : qz::List<A>();
        });
        LChunks<A> after = LChunks<A>::defer([rest] {
            return mergeRight(!rest.null() && isDelim(rest.head()) ? rest.tail() : rest);
        });
        return LChunks<A>::cons(C::Text(detail::appendL(c.elems, std::move(tailElems))), std::move(after));
    });
}

template <class A>
LChunks<A> doMerge(DelimPolicy p, LChunks<A> cs) {
    if (p == DelimPolicy::KeepLeft) return mergeLeft(std::move(cs));
    if (p == DelimPolicy::KeepRight) return mergeRight(std::move(cs));
    return cs;
}

template <class A>
LChunks<A> dropInitial(EndPolicy p, LChunks<A> cs) {
    if (p != EndPolicy::DropBlank) return cs;
    return LChunks<A>::defer([cs = std::move(cs)] {
        if (!cs.null() && detail::blank(cs.head())) return cs.tail();
        return cs;
    });
}

template <class A>
LChunks<A> dropFinal(EndPolicy p, LChunks<A> cs) {
    if (p != EndPolicy::DropBlank) return cs;
    return LChunks<A>::defer([cs = std::move(cs)]() mutable {
        if (cs.null()) return LChunks<A>();
        LChunks<A> rest = cs.tail();
        if (detail::blank(cs.head()) && rest.null()) return LChunks<A>();
        return LChunks<A>::cons(cs.head(), dropFinal(EndPolicy::DropBlank, std::move(rest)));
    });
}

template <class A>
LChunks<A> postProcess(const Splitter<A>& s, LChunks<A> cs) {
    return dropFinal(s.finalBlankPolicy,
                     dropInitial(s.initBlankPolicy,
                                 doMerge(s.delimPolicy,
                                         doDrop(s.delimPolicy,
                                                insertBlanks(s.condensePolicy, doCondense(s.condensePolicy, std::move(cs)))))));
}

template <class A>
qz::List<qz::List<A>> split(const Splitter<A>& s, qz::List<A> xs) {
    return qz::map([](const Chunk<qz::List<A>>& c) { return c.elems; },
                   postProcess(s, splitInternal(s.delimiter, std::move(xs))));
}

// ---- the eager driver -----------------------------------------------------------------------------

namespace detail {
// A chunk as a range [b, e) of the input. Every policy step joins only chunks that are
// neighbours in the input, and blank fields sit at the boundary where they stand, so joined
// chunks are ranges too.
struct RChunk {
    bool delim;
    std::size_t b, e;
};

// The delimiter's comparison of kept element x with input element e. Numbers and pointers have
// only the built-in `==`, which is compared in line.
template <class A>
bool sameElem(const Delimiter<A>& d, const A& x, const A& e) {
    if constexpr (std::is_arithmetic_v<A> || std::is_pointer_v<A>) return x == e;
    else return d.eq(x, e);
}

// The first position from i on whose element x is equal to (x the left operand), or the end.
// Bytes are found by memchr.
template <class A>
std::size_t findFrom(const Delimiter<A>& d, std::span<const A> xs, std::size_t i, const A& x) {
    if (i >= xs.size()) return xs.size();
    if constexpr (sizeof(A) == 1 && std::is_integral_v<A>) {
        const void* at = std::memchr(xs.data() + i, static_cast<unsigned char>(x), xs.size() - i);
        return at ? static_cast<std::size_t>(static_cast<const A*>(at) - xs.data()) : xs.size();
    } else {
        return static_cast<std::size_t>(std::find_if(xs.begin() + static_cast<std::ptrdiff_t>(i), xs.end(),
                                                     [&d, &x](const A& e) { return sameElem(d, x, e); }) -
                                        xs.begin());
    }
}

// Calls onMatch(at, len) for each match of a non-empty delimiter, left to right, the search
// resuming after each; oneOf and sublists compare directly. A sublist is found by its first
// element and then checked whole, which finds the same matches as testing every position.
template <class A, class M>
void scanMatches(const Delimiter<A>& d, std::span<const A> xs, M&& onMatch) {
    const std::size_t n = xs.size(), k = d.size();
    auto same = [&d](const A& x, const A& e) { return sameElem(d, x, e); };
    if (d.form() == Delimiter<A>::Form::Sublist) {
        const std::vector<A>& es = d.elems();
        const A& x0 = es[0];
        for (std::size_t i = findFrom(d, xs, 0, x0); n - i >= k; i = findFrom(d, xs, i, x0)) {
            if (std::equal(es.begin() + 1, es.end(), xs.begin() + static_cast<std::ptrdiff_t>(i + 1), same)) {
                onMatch(i, k);
                i += k;
            } else {
                ++i;
            }
        }
    } else if (d.form() == Delimiter<A>::Form::OneOf) {
        const std::vector<A>& es = d.elems();
        for (std::size_t i = 0; i < n; ++i)
            if (std::any_of(es.begin(), es.end(), [&](const A& x) { return same(x, xs[i]); })) onMatch(i, std::size_t(1));
    } else {
        for (std::size_t i = 0; i < n;) {
            std::size_t j = 0;
            while (j < k && i + j < n && d.test(j, xs[i + j])) ++j;
            if (j == k) {
                onMatch(i, k);
                i += k;
            } else {
                ++i;
            }
        }
    }
}

template <class A>
std::vector<RChunk> splitRanges(const Delimiter<A>& d, std::span<const A> xs) {
    std::vector<RChunk> out;
    const std::size_t n = xs.size();
    if (n == 0) return out;
    if (d.size() == 0) { // the empty delimiter: every element a field of its own
        out.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back({true, i, i});
            out.push_back({false, i, i + 1});
        }
        return out;
    }
    std::size_t start = 0;
    scanMatches(d, xs, [&](std::size_t at, std::size_t len) {
        if (at > start) out.push_back({false, start, at});
        out.push_back({true, at, at + len});
        start = at + len;
    });
    if (start < n) out.push_back({false, start, n});
    return out;
}

// Delimiters dropped (splitOn, splitOneOf, splitWhen, endBy, linesBy, wordsBy): the fields are
// the runs between matches, cut as the matches are found with no chunk list between. Condensing
// or dropping inner blanks leaves out the empty runs between two adjacent matches.
template <class A, class Field>
bool splitDirect(const Splitter<A>& s, std::span<const A> xs, std::vector<Field>& out) {
    if (s.delimPolicy != DelimPolicy::Drop || s.delimiter.size() == 0) return false;
    const bool innerBlanks = s.condensePolicy == CondensePolicy::KeepBlankFields;
    std::size_t start = 0;
    bool first = true;
    scanMatches(s.delimiter, xs, [&](std::size_t at, std::size_t len) {
        if (innerBlanks || first || at != start) out.emplace_back(xs.begin() + start, xs.begin() + at);
        first = false;
        start = at + len;
    });
    out.emplace_back(xs.begin() + start, xs.end());
    if (s.initBlankPolicy == EndPolicy::DropBlank && out.front().empty()) out.erase(out.begin());
    if (s.finalBlankPolicy == EndPolicy::DropBlank && !out.empty() && out.back().empty()) out.pop_back();
    return true;
}

// The six policy steps over ranges, in place.
std::vector<RChunk> postProcessRanges(DelimPolicy dp, CondensePolicy cp, EndPolicy ip, EndPolicy fp,
                                      std::vector<RChunk> cs);
} // namespace detail

template <class A>
std::vector<std::vector<A>> split(const Splitter<A>& s, std::span<const A> xs) {
    std::vector<std::vector<A>> direct;
    if (detail::splitDirect(s, xs, direct)) return direct;
    std::vector<detail::RChunk> cs = detail::postProcessRanges(
        s.delimPolicy, s.condensePolicy, s.initBlankPolicy, s.finalBlankPolicy, detail::splitRanges(s.delimiter, xs));
    std::vector<std::vector<A>> out;
    out.reserve(cs.size());
    for (const auto& c : cs) out.emplace_back(xs.begin() + c.b, xs.begin() + c.e);
    return out;
}
template <class A>
std::vector<std::vector<A>> split(const Splitter<A>& s, const std::vector<A>& xs) {
    return split(s, std::span<const A>(xs));
}
inline std::vector<String> split(const Splitter<Char>& s, const String& xs) {
    std::span<const Char> in(xs.data(), xs.size());
    std::vector<String> direct;
    if (detail::splitDirect(s, in, direct)) return direct;
    std::vector<detail::RChunk> cs = detail::postProcessRanges(
        s.delimPolicy, s.condensePolicy, s.initBlankPolicy, s.finalBlankPolicy, detail::splitRanges(s.delimiter, in));
    std::vector<String> out;
    out.reserve(cs.size());
    for (const auto& c : cs) out.emplace_back(xs, c.b, c.e - c.b);
    return out;
}

// ---- builders and modifiers -------------------------------------------------------------------------

template <class A>
Splitter<A> oneOf(std::vector<A> elems) {
    Splitter<A> s = defaultSplitter<A>();
    s.delimiter = Delimiter<A>::oneOf(std::move(elems));
    return s;
}
template <class A>
Splitter<A> onSublist(std::vector<A> sub) {
    Splitter<A> s = defaultSplitter<A>();
    s.delimiter = Delimiter<A>::sublist(std::move(sub));
    return s;
}
namespace detail {
// The argument type of a predicate with one call operator that is not a template (a function,
// a function pointer, a lambda, std::function); none for a generic one.
template <class P>
struct PredArg {};
template <class R, class X>
struct PredArg<R (*)(X)> {
    using type = std::remove_cvref_t<X>;
};
template <class R, class X>
struct PredArg<R (*)(X) noexcept> : PredArg<R (*)(X)> {};
template <class R, class C, class X>
struct PredArg<R (C::*)(X)> : PredArg<R (*)(X)> {};
template <class R, class C, class X>
struct PredArg<R (C::*)(X) const> : PredArg<R (*)(X)> {};
template <class R, class C, class X>
struct PredArg<R (C::*)(X) noexcept> : PredArg<R (*)(X)> {};
template <class R, class C, class X>
struct PredArg<R (C::*)(X) const noexcept> : PredArg<R (*)(X)> {};
template <class P>
    requires requires { &P::operator(); }
struct PredArg<P> : PredArg<decltype(&P::operator())> {};

// The element type named by the caller (A), or else the one p takes; void when neither says.
template <class A, class P>
struct EltOfPred {
    using type = A;
};
template <class P>
struct EltOfPred<void, P> {
    using type = void;
};
template <class P>
    requires requires { typename PredArg<P>::type; }
struct EltOfPred<void, P> {
    using type = typename PredArg<P>::type;
};

// The element type named by the caller (A), or else that of an input `split` takes.
template <class In>
struct InputElt {};
template <class A>
struct InputElt<qz::List<A>> {
    using type = A;
};
template <class A, class Alloc>
struct InputElt<std::vector<A, Alloc>> {
    using type = A;
};
template <class A, std::size_t N>
struct InputElt<std::span<A, N>> {
    using type = std::remove_cv_t<A>;
};
template <>
struct InputElt<String> {
    using type = Char;
};
template <class A, class In>
struct EltOfInput {
    using type = A;
};
template <class In>
struct EltOfInput<void, In> : InputElt<std::remove_cvref_t<In>> {};
template <class A, class In>
using EltOfInputT = typename EltOfInput<A, In>::type;
} // namespace detail

// The element type is A when given, else the predicate's argument type.
template <class A = void, class P>
auto whenElt(P p) {
    using E = typename detail::EltOfPred<A, P>::type;
    static_assert(!std::is_void_v<E>, "whenElt: a generic predicate does not say its element type; name it: whenElt<A>(p)");
    Splitter<E> s = defaultSplitter<E>();
    s.delimiter = Delimiter<E>({std::function<bool(const E&)>(std::move(p))});
    return s;
}
inline Splitter<Char> oneOf(const String& s) { return oneOf(std::vector<Char>(s.begin(), s.end())); }
inline Splitter<Char> onSublist(const String& s) { return onSublist(std::vector<Char>(s.begin(), s.end())); }

#define QZ_SPLIT_MODIFIER(name, ...)                                                                                   \
    template <class A>                                                                                                 \
    Splitter<A> name(Splitter<A> s) {                                                                                  \
        __VA_ARGS__;                                                                                                   \
        return s;                                                                                                      \
    }
QZ_SPLIT_MODIFIER(dropDelims, s.delimPolicy = DelimPolicy::Drop)
QZ_SPLIT_MODIFIER(keepDelimsL, s.delimPolicy = DelimPolicy::KeepLeft)
QZ_SPLIT_MODIFIER(keepDelimsR, s.delimPolicy = DelimPolicy::KeepRight)
QZ_SPLIT_MODIFIER(condense, s.condensePolicy = CondensePolicy::Condense)
QZ_SPLIT_MODIFIER(dropInnerBlanks, s.condensePolicy = CondensePolicy::DropBlankFields)
QZ_SPLIT_MODIFIER(dropInitBlank, s.initBlankPolicy = EndPolicy::DropBlank)
QZ_SPLIT_MODIFIER(dropFinalBlank, s.finalBlankPolicy = EndPolicy::DropBlank)
QZ_SPLIT_MODIFIER(dropBlanks, s.condensePolicy = CondensePolicy::Condense; s.initBlankPolicy = EndPolicy::DropBlank;
                  s.finalBlankPolicy = EndPolicy::DropBlank)
#undef QZ_SPLIT_MODIFIER

// A splitter over B from one over A and a conversion: each predicate sees the converted element.
// B is the conversion's argument type unless named.
template <class Named = void, class A, class F>
auto mapSplitter(F f, const Splitter<A>& s) {
    using B = typename detail::EltOfPred<Named, F>::type;
    static_assert(!std::is_void_v<B>,
                  "mapSplitter: a generic conversion does not say its element type; name it: mapSplitter<B>(f, s)");
    std::vector<std::function<bool(const B&)>> preds;
    const Delimiter<A> d = s.delimiter;
    auto fp = std::make_shared<const F>(std::move(f));
    for (std::size_t k = 0, n = d.size(); k < n; ++k)
        preds.push_back([d, fp, k](const B& b) { return d.test(k, (*fp)(b)); });
    return Splitter<B>{Delimiter<B>(std::move(preds)), s.delimPolicy, s.condensePolicy, s.initBlankPolicy,
                       s.finalBlankPolicy};
}

template <class A>
Splitter<A> startsWith(std::vector<A> sub) {
    return dropInitBlank(keepDelimsL(onSublist(std::move(sub))));
}
template <class A>
Splitter<A> startsWithOneOf(std::vector<A> elems) {
    return dropInitBlank(keepDelimsL(oneOf(std::move(elems))));
}
template <class A>
Splitter<A> endsWith(std::vector<A> sub) {
    return dropFinalBlank(keepDelimsR(onSublist(std::move(sub))));
}
template <class A>
Splitter<A> endsWithOneOf(std::vector<A> elems) {
    return dropFinalBlank(keepDelimsR(oneOf(std::move(elems))));
}
inline Splitter<Char> startsWith(const String& sub) { return startsWith(std::vector<Char>(sub.begin(), sub.end())); }
inline Splitter<Char> startsWithOneOf(const String& elems) {
    return startsWithOneOf(std::vector<Char>(elems.begin(), elems.end()));
}
inline Splitter<Char> endsWith(const String& sub) { return endsWith(std::vector<Char>(sub.begin(), sub.end())); }
inline Splitter<Char> endsWithOneOf(const String& elems) {
    return endsWithOneOf(std::vector<Char>(elems.begin(), elems.end()));
}

// ---- convenience splitters: each works on any input `split` takes --------------------------------
//
// A sublist or element list is a std::vector or a String; with a predicate, the element type is
// the input's unless named.

namespace detail {
template <class L>
auto splitOneOfS(L&& elems) {
    return dropDelims(oneOf(std::forward<L>(elems)));
}
template <class L>
auto splitOnS(L&& sub) {
    return dropDelims(onSublist(std::forward<L>(sub)));
}
template <class L>
auto endByS(L&& sub) {
    return dropFinalBlank(dropDelims(onSublist(std::forward<L>(sub))));
}
template <class L>
auto endByOneOfS(L&& elems) {
    return dropFinalBlank(dropDelims(oneOf(std::forward<L>(elems))));
}
// A splitting function over every input `split` takes, holding the one splitter (and so the one
// delimiter) that all its applications share.
template <class A>
auto splitting(Splitter<A> s) {
    return [s = std::move(s)](auto&& xs) { return split(s, std::forward<decltype(xs)>(xs)); };
}
} // namespace detail

template <class A, class In>
auto splitOneOf(std::vector<A> elems, In&& xs) {
    return split(detail::splitOneOfS(std::move(elems)), std::forward<In>(xs));
}
template <class In>
auto splitOneOf(const String& elems, In&& xs) {
    return split(detail::splitOneOfS(elems), std::forward<In>(xs));
}
template <class A, class In>
auto splitOn(std::vector<A> sub, In&& xs) {
    return split(detail::splitOnS(std::move(sub)), std::forward<In>(xs));
}
template <class In>
auto splitOn(const String& sub, In&& xs) {
    return split(detail::splitOnS(sub), std::forward<In>(xs));
}
template <class A = void, class P, class In>
auto splitWhen(P p, In&& xs) {
    return split(dropDelims(whenElt<detail::EltOfInputT<A, In>>(std::move(p))), std::forward<In>(xs));
}
template <class A, class In>
auto endBy(std::vector<A> sub, In&& xs) {
    return split(detail::endByS(std::move(sub)), std::forward<In>(xs));
}
template <class In>
auto endBy(const String& sub, In&& xs) {
    return split(detail::endByS(sub), std::forward<In>(xs));
}
template <class A, class In>
auto endByOneOf(std::vector<A> elems, In&& xs) {
    return split(detail::endByOneOfS(std::move(elems)), std::forward<In>(xs));
}
template <class In>
auto endByOneOf(const String& elems, In&& xs) {
    return split(detail::endByOneOfS(elems), std::forward<In>(xs));
}
template <class A = void, class P, class In>
auto linesBy(P p, In&& xs) {
    return split(dropFinalBlank(dropDelims(whenElt<detail::EltOfInputT<A, In>>(std::move(p)))), std::forward<In>(xs));
}
template <class A = void, class P, class In>
auto wordsBy(P p, In&& xs) {
    return split(dropFinalBlank(dropInitBlank(condense(dropDelims(whenElt<detail::EltOfInputT<A, In>>(std::move(p)))))),
                 std::forward<In>(xs));
}
template <class A, class In>
auto sepBy(std::vector<A> sub, In&& xs) {
    return splitOn(std::move(sub), std::forward<In>(xs));
}
template <class In>
auto sepBy(const String& sub, In&& xs) {
    return splitOn(sub, std::forward<In>(xs));
}
template <class A, class In>
auto unintercalate(std::vector<A> sub, In&& xs) {
    return splitOn(std::move(sub), std::forward<In>(xs));
}
template <class In>
auto unintercalate(const String& sub, In&& xs) {
    return splitOn(sub, std::forward<In>(xs));
}
template <class A, class In>
auto sepByOneOf(std::vector<A> elems, In&& xs) {
    return splitOneOf(std::move(elems), std::forward<In>(xs));
}
template <class In>
auto sepByOneOf(const String& elems, In&& xs) {
    return splitOneOf(elems, std::forward<In>(xs));
}

// Applied to the sublist alone, splitOn and endBy (and splitOn's aliases) give a splitting
// function: its delimiter is built once and shared by every input it is applied to.
template <class A>
auto splitOn(std::vector<A> sub) {
    return detail::splitting(detail::splitOnS(std::move(sub)));
}
inline auto splitOn(const String& sub) { return detail::splitting(detail::splitOnS(sub)); }
template <class A>
auto endBy(std::vector<A> sub) {
    return detail::splitting(detail::endByS(std::move(sub)));
}
inline auto endBy(const String& sub) { return detail::splitting(detail::endByS(sub)); }
template <class A>
auto sepBy(std::vector<A> sub) {
    return splitOn(std::move(sub));
}
inline auto sepBy(const String& sub) { return splitOn(sub); }
template <class A>
auto unintercalate(std::vector<A> sub) {
    return splitOn(std::move(sub));
}
inline auto unintercalate(const String& sub) { return splitOn(sub); }

// ---- counting splitters --------------------------------------------------------------------------------

// build g: g applied to the list's prepend operation and the empty list.
template <class A, class G>
qz::List<A> build(G g) {
    return g([](A x, qz::List<A> xs) { return qz::List<A>::cons(std::move(x), std::move(xs)); }, qz::List<A>());
}

namespace detail {
template <class A>
qz::List<A> takeL(Int n, qz::List<A> xs) {
    return qz::List<A>::defer([n, xs = std::move(xs)] {
        if (n <= 0 || xs.null()) return qz::List<A>();
        return qz::List<A>::cons(xs.head(), takeL(n - 1, xs.tail()));
    });
}
template <class A>
qz::List<A> dropL(Int n, qz::List<A> xs) {
    for (; n > 0 && !xs.null(); --n) xs.advance();
    return xs;
}
// An eager form asked for an unending result: op's `what` (a size or a step) was 0 or less.
[[noreturn]] void unendingError(const char* op, const char* what);
// The lazy divvy asked for a window that never advances.
[[noreturn]] void stuckWindowError();

// The eager counting splitters over a span, each piece a Field made from a range of it
// (std::vector<A> or String).
template <class Field, class A>
std::vector<Field> chunksOfInto(Int n, std::span<const A> xs) {
    std::vector<Field> out;
    if (xs.empty()) return out;
    if (n <= 0) unendingError("chunksOf", "size");
    const std::size_t un = static_cast<std::size_t>(n);
    out.reserve(xs.size() / un + (xs.size() % un != 0));
    for (std::size_t i = 0; i < xs.size(); i += std::min(un, xs.size() - i))
        out.emplace_back(xs.begin() + i, xs.begin() + std::min(xs.size() - i, un) + i);
    return out;
}
} // namespace detail

// Lazily: with n <= 0 a non-empty list gives an unending sequence of empty pieces.
template <class A>
qz::List<qz::List<A>> chunksOf(Int n, qz::List<A> xs) {
    return qz::List<qz::List<A>>::defer([n, xs = std::move(xs)] {
        if (xs.null()) return qz::List<qz::List<A>>();
        return qz::List<qz::List<A>>::cons(detail::takeL(n, xs),
                                           chunksOf(n, n <= 0 ? xs : qz::List<A>::defer([n, xs] { return detail::dropL(n, xs); })));
    });
}
// Eagerly: n <= 0 on a non-empty input would be unending, and raises "chunksOf: ...".
template <class A>
std::vector<std::vector<A>> chunksOf(Int n, std::span<const A> xs) {
    return detail::chunksOfInto<std::vector<A>>(n, xs);
}
template <class A>
std::vector<std::vector<A>> chunksOf(Int n, const std::vector<A>& xs) {
    return chunksOf(n, std::span<const A>(xs));
}
inline std::vector<String> chunksOf(Int n, const String& xs) {
    return detail::chunksOfInto<String>(n, std::span<const Char>(xs.data(), xs.size()));
}
template <class A>
auto chunk(Int n, A&& xs) {
    return chunksOf(n, std::forward<A>(xs));
}
template <class A>
auto splitEvery(Int n, A&& xs) {
    return chunksOf(n, std::forward<A>(xs));
}

namespace detail {
// A count as a number of elements to take: none for c <= 0, and never more than a machine
// integer holds (no list reaches that many elements). It is compared in its own type, so a
// count too large for a machine integer is never narrowed.
template <class N>
Int placeCount(const N& c) {
    if (!(N(0) < c)) return 0;
    using Lim = std::numeric_limits<N>;
    if constexpr (!(Lim::is_specialized && Lim::is_bounded && Lim::digits <= 63))
        if (N(INT64_MAX) < c) return INT64_MAX;
    return static_cast<Int>(c);
}
// Arbitrary-precision counts, by their representation.
Int placeCount(const Orvik::Num::Integer::Integer& c);
Int placeCount(const Orvik::Num::Natural::Natural& c);
// How many of `avail` elements a count c takes.
template <class N>
std::size_t takeCount(const N& c, std::size_t avail) {
    return std::min(static_cast<std::size_t>(placeCount(c)), avail);
}
} // namespace detail

namespace detail {
// Both eager forms; blanks says whether an exhausted input still gives (empty) pieces.
template <class Field, class N, class A>
std::vector<Field> splitPlacesInto(bool blanks, const std::vector<N>& counts, std::span<const A> xs) {
    std::vector<Field> out;
    std::size_t i = 0;
    for (const N& c : counts) {
        if (!blanks && i >= xs.size()) break;
        std::size_t k = takeCount(c, xs.size() - i);
        out.emplace_back(xs.begin() + i, xs.begin() + i + k);
        i += k;
    }
    return out;
}
} // namespace detail

template <class N, class A>
std::vector<std::vector<A>> splitPlaces(const std::vector<N>& counts, std::span<const A> xs) {
    return detail::splitPlacesInto<std::vector<A>>(false, counts, xs);
}
template <class N, class A>
std::vector<std::vector<A>> splitPlacesBlanks(const std::vector<N>& counts, std::span<const A> xs) {
    return detail::splitPlacesInto<std::vector<A>>(true, counts, xs);
}
template <class N, class A>
std::vector<std::vector<A>> splitPlaces(const std::vector<N>& counts, const std::vector<A>& xs) {
    return splitPlaces(counts, std::span<const A>(xs));
}
template <class N, class A>
std::vector<std::vector<A>> splitPlacesBlanks(const std::vector<N>& counts, const std::vector<A>& xs) {
    return splitPlacesBlanks(counts, std::span<const A>(xs));
}
template <class N>
std::vector<String> splitPlaces(const std::vector<N>& counts, const String& xs) {
    return detail::splitPlacesInto<String>(false, counts, std::span<const Char>(xs.data(), xs.size()));
}
template <class N>
std::vector<String> splitPlacesBlanks(const std::vector<N>& counts, const String& xs) {
    return detail::splitPlacesInto<String>(true, counts, std::span<const Char>(xs.data(), xs.size()));
}

namespace detail {
// The pieces of both lazy forms: one per count; blanks says whether an exhausted list still
// gives (empty) pieces. The counts are looked at before the list.
template <class N, class A>
qz::List<qz::List<A>> splitPlacer(bool blanks, qz::List<N> counts, qz::List<A> xs) {
    return qz::List<qz::List<A>>::defer([blanks, counts = std::move(counts), xs = std::move(xs)] {
        if (counts.null()) return qz::List<qz::List<A>>();
        if (!blanks && xs.null()) return qz::List<qz::List<A>>();
        Int k = placeCount(counts.head());
        return qz::List<qz::List<A>>::cons(takeL(k, xs),
                                           splitPlacer(blanks, counts.tail(), qz::List<A>::defer([k, xs] { return dropL(k, xs); })));
    });
}
} // namespace detail

// Lazily, in counts and elements alike: on an unending input one piece per count, and with
// unending counts as many pieces as are demanded.
template <class N, class A>
qz::List<qz::List<A>> splitPlaces(qz::List<N> counts, qz::List<A> xs) {
    return detail::splitPlacer(false, std::move(counts), std::move(xs));
}
template <class N, class A>
qz::List<qz::List<A>> splitPlacesBlanks(qz::List<N> counts, qz::List<A> xs) {
    return detail::splitPlacer(true, std::move(counts), std::move(xs));
}
template <class N, class A>
qz::List<qz::List<A>> splitPlaces(const std::vector<N>& counts, qz::List<A> xs) {
    return splitPlaces(qz::List<N>::fromVector(counts), std::move(xs));
}
template <class N, class A>
qz::List<qz::List<A>> splitPlacesBlanks(const std::vector<N>& counts, qz::List<A> xs) {
    return splitPlacesBlanks(qz::List<N>::fromVector(counts), std::move(xs));
}

// chop f xs: f gives a piece and the rest, applied only as pieces are demanded.
template <class A, class F>
qz::List<qz::List<A>> chop(F f, qz::List<A> xs) {
    return qz::List<qz::List<A>>::defer([f = std::move(f), xs = std::move(xs)]() mutable {
        if (xs.null()) return qz::List<qz::List<A>>();
        auto [piece, rest] = f(xs);
        return qz::List<qz::List<A>>::cons(std::move(piece), chop<A>(std::move(f), std::move(rest)));
    });
}

namespace detail {
template <class A>
Int lengthL(qz::List<A> xs) {
    Int k = 0;
    for (; !xs.null(); xs.advance()) ++k;
    return k;
}
} // namespace detail

// Windows of n elements, one every m; only full windows. A step m <= 0 on a non-empty list
// would repeat a window forever or never produce one: lazily the first window demanded raises
// "divvy: ...", so that nothing is examined before it is asked for.
template <class A>
qz::List<qz::List<A>> divvy(Int n, Int m, qz::List<A> xs) {
    return qz::List<qz::List<A>>::defer([n, m, xs = std::move(xs)] {
        if (xs.null()) return qz::List<qz::List<A>>();
        if (m <= 0) detail::stuckWindowError();
        auto windows = chop<A>(
            [n, m](const qz::List<A>& l) {
                std::vector<A> w;
                qz::List<A> c = l;
                for (Int i = 0; i < n && !c.null(); ++i, c.advance()) w.push_back(c.head());
                return std::pair{qz::List<A>::fromVector(std::move(w)), detail::dropL(m, l)};
            },
            xs);
        // Only full windows: every shorter one is skipped; n < 0 gives none at all.
        struct Go {
            static qz::List<qz::List<A>> from(Int n, qz::List<qz::List<A>> ws) {
                return qz::List<qz::List<A>>::defer([n, ws = std::move(ws)]() mutable {
                    while (!ws.null() && detail::lengthL(ws.head()) != n) ws.advance();
                    if (ws.null()) return qz::List<qz::List<A>>();
                    return qz::List<qz::List<A>>::cons(ws.head(), from(n, ws.tail()));
                });
            }
        };
        return Go::from(n, std::move(windows));
    });
}

namespace detail {
// Eagerly a step m <= 0 on a non-empty input would be unending, and raises "divvy: ...".
template <class Field, class A>
std::vector<Field> divvyInto(Int n, Int m, std::span<const A> xs) {
    std::vector<Field> out;
    if (xs.empty()) return out;
    if (m <= 0) unendingError("divvy", "step");
    if (n < 0) return out;
    const std::size_t un = static_cast<std::size_t>(n), um = static_cast<std::size_t>(m);
    for (std::size_t i = 0; i < xs.size() && xs.size() - i >= un; i += std::min(um, xs.size() - i))
        out.emplace_back(xs.begin() + i, xs.begin() + i + un);
    return out;
}
} // namespace detail

template <class A>
std::vector<std::vector<A>> divvy(Int n, Int m, std::span<const A> xs) {
    return detail::divvyInto<std::vector<A>>(n, m, xs);
}
template <class A>
std::vector<std::vector<A>> divvy(Int n, Int m, const std::vector<A>& xs) {
    return divvy(n, m, std::span<const A>(xs));
}
inline std::vector<String> divvy(Int n, Int m, const String& xs) {
    return detail::divvyInto<String>(n, m, std::span<const Char>(xs.data(), xs.size()));
}

// ---- rendering --------------------------------------------------------------------------------

String showDelimPolicy(DelimPolicy p);
String showCondensePolicy(CondensePolicy p);
String showEndPolicy(EndPolicy p);

} // namespace qz::Data::ListSplit::Internals

template <>
struct qz::ShowInstance<qz::Data::ListSplit::Internals::DelimPolicy>
    : ShowDefaults<qz::Data::ListSplit::Internals::DelimPolicy> {
    static void showsPrec(Int, qz::Data::ListSplit::Internals::DelimPolicy p, String& out) {
        out += qz::Data::ListSplit::Internals::showDelimPolicy(p);
    }
};
template <>
struct qz::ShowInstance<qz::Data::ListSplit::Internals::CondensePolicy>
    : ShowDefaults<qz::Data::ListSplit::Internals::CondensePolicy> {
    static void showsPrec(Int, qz::Data::ListSplit::Internals::CondensePolicy p, String& out) {
        out += qz::Data::ListSplit::Internals::showCondensePolicy(p);
    }
};
template <>
struct qz::ShowInstance<qz::Data::ListSplit::Internals::EndPolicy>
    : ShowDefaults<qz::Data::ListSplit::Internals::EndPolicy> {
    static void showsPrec(Int, qz::Data::ListSplit::Internals::EndPolicy p, String& out) {
        out += qz::Data::ListSplit::Internals::showEndPolicy(p);
    }
};
// "Text \"ab\"", "(Delim [1,2])" at precedence 11 or more.
template <class L>
struct qz::ShowInstance<qz::Data::ListSplit::Internals::Chunk<L>> : ShowDefaults<qz::Data::ListSplit::Internals::Chunk<L>> {
    static void showsPrec(Int d, const qz::Data::ListSplit::Internals::Chunk<L>& c, String& out) {
        using E = typename L::value_type;
        if (d >= 11) out += U'(';
        out += qz::Data::ListSplit::Internals::isDelim(c) ? U"Delim " : U"Text ";
        std::vector<E> v(c.elems.begin(), c.elems.end());
        qz::showList<E>(std::span<const E>(v), out);
        if (d >= 11) out += U')';
    }
};
