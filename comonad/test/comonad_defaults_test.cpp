// The class defaults of Comonad and ComonadApply over comonads defined here, and the pointwise
// combinations of IdentityT, the three transformers, pairs and functions: which table each one
// goes through.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Env.hpp"
#include "Control/Comonad/Store.hpp"
#include "Control/Comonad/Traced.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace comonad_defaults_test_cpp {

using qz::Closure;
using qz::Int;
namespace C = qz::Control::Comonad;
namespace I = qz::Control::Monad::Trans::Identity;

// One log shared by all the instances and tests below. It outlives each test, so a test has to
// clear it before the calls it wants to check. The static sits inside the function and is built on
// first use.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

// A one-value comonad defining extract and extend, with its own `<@>`, `@>` and `<@`.
template <class A>
struct Cell {
    A value;
    friend bool operator==(const Cell&, const Cell&) = default;
};
// The tag stands for Cell without its element type; the instances below are specialized on it, and
// apply gives back the full type for an element.
struct CellF {
    template <class A>
    using apply = Cell<A>;
};
// The same defining extract and duplicate only.
template <class A>
struct Box {
    A value;
    friend bool operator==(const Box&, const Box&) = default;
};
struct BoxF {
    template <class A>
    using apply = Box<A>;
};

} // namespace comonad_defaults_test_cpp

namespace cdt = comonad_defaults_test_cpp;

// These specializations lead from a value's type to its tag, which is how a call given only a Cell
// or a Box can reach the right instance. They must be declared before the first use that would
// instantiate them, so they stand ahead of the tests.
template <class A>
struct qz::TagOfTrait<cdt::Cell<A>> {
    using type = cdt::CellF;
};
template <class A>
struct qz::TagOfTrait<cdt::Box<A>> {
    using type = cdt::BoxF;
};
template <>
struct qz::FunctorInstance<cdt::CellF> {
    // Logs itself so that a test can tell a default built on fmap from one that is not. The decay
    // makes the new cell own a plain value even when f returns a reference.
    template <class F, class A>
    static auto fmap(F&& f, const cdt::Cell<A>& c) {
        cdt::calls().push_back("fmap");
        return cdt::Cell<std::decay_t<std::invoke_result_t<F&, const A&>>>{f(c.value)};
    }
};
template <>
struct qz::FunctorInstance<cdt::BoxF> {
    template <class F, class A>
    static auto fmap(F&& f, const cdt::Box<A>& c) {
        cdt::calls().push_back("fmap");
        return cdt::Box<std::decay_t<std::invoke_result_t<F&, const A&>>>{f(c.value)};
    }
};
// Supplies extract and extend and inherits the rest, so duplicate on a Cell has to come from the
// base class.
template <>
struct qz::Control::Comonad::ComonadInstance<cdt::CellF> : ComonadDefaults<cdt::CellF> {
    // extract writes nothing to the log, so the expected logs below leave it out.
    template <class A>
    static A extract(const cdt::Cell<A>& c) {
        return c.value;
    }
    // f gets the whole cell, not the value inside it; that is what separates this from fmap.
    template <class F, class A>
    static auto extend(F&& f, const cdt::Cell<A>& c) {
        cdt::calls().push_back("extend");
        return cdt::Cell<std::decay_t<std::invoke_result_t<F&, const cdt::Cell<A>&>>>{f(c)};
    }
};
// The mirror image of the Cell instance: duplicate is written here and extend is left to the base
// class.
template <>
struct qz::Control::Comonad::ComonadInstance<cdt::BoxF> : ComonadDefaults<cdt::BoxF> {
    template <class A>
    static A extract(const cdt::Box<A>& c) {
        return c.value;
    }
    template <class A>
    static cdt::Box<cdt::Box<A>> duplicate(const cdt::Box<A>& c) {
        cdt::calls().push_back("duplicate");
        return {c};
    }
};
template <>
struct qz::Control::Comonad::ComonadApplyInstance<cdt::CellF> : ComonadApplyDefaults<cdt::CellF> {
    // Applies the function directly instead of calling fmap, so one combination through it logs a
    // single "ap".
    template <class F, class A>
    static auto ap(const cdt::Cell<F>& f, const cdt::Cell<A>& x) {
        cdt::calls().push_back("ap");
        return cdt::Cell<std::decay_t<std::invoke_result_t<const F&, const A&>>>{f.value(x.value)};
    }
    // The "own" entries differ from anything the defaults log, so the log shows whether a
    // combination came through here or through fmap and ap.
    template <class A, class B>
    static cdt::Cell<B> then_(const cdt::Cell<A>&, const cdt::Cell<B>& b) {
        cdt::calls().push_back("own then");
        return b;
    }
    template <class A, class B>
    static cdt::Cell<A> before(const cdt::Cell<A>& a, const cdt::Cell<B>&) {
        cdt::calls().push_back("own before");
        return a;
    }
};

namespace comonad_defaults_test_cpp {

using Log = std::vector<std::string>;

TEST(ComonadDefaults, EachMethodFromTheOther) {
    static_assert(C::Comonad<CellF> && C::Comonad<BoxF> && C::ComonadApply<CellF>);
    calls().clear();
    // extend defined: duplicate w = extend id w.
    EXPECT_EQ(C::duplicate(Cell<Int>{4}), (Cell<Cell<Int>>{{4}}));
    EXPECT_EQ(calls(), (Log{"extend"}));
    calls().clear();
    // duplicate defined: extend f w = fmap f (duplicate w).
    EXPECT_EQ(C::extend([](const Box<Int>& b) { return b.value * 3; }, Box<Int>{4}), (Box<Int>{12}));
    // The order matters: the box is duplicated first, then f is mapped over the copy, where it
    // sees Box{4} and gives 4 * 3 = 12.
    EXPECT_EQ(calls(), (Log{"duplicate", "fmap"}));
    calls().clear();
    EXPECT_EQ(C::cobind(Box<Int>{2}, [](const Box<Int>& b) { return b.value + 1; }), (Box<Int>{3}));
    EXPECT_EQ(C::liftW([](Int v) { return v - 1; }, Cell<Int>{2}), (Cell<Int>{1}));
}

// IdentityT's `<@>` is the inner one; its `@>` and `<@` are the class defaults, the inner
// comonad's fmap then `<@>`, never the inner comonad's own `@>` and `<@`.
TEST(ComonadDefaults, IdentityTCombinesThroughTheInnerAp) {
    using IT = I::IdentityT<CellF, Int>;
    using IS = I::IdentityT<CellF, std::string>;
    static_assert(C::ComonadApply<I::IdentityTm<CellF>>);
    calls().clear();
    const I::IdentityT<CellF, Closure<Int(const Int&)>> f{Cell<Closure<Int(const Int&)>>{[](const Int& v) { return v * 7; }}};
    EXPECT_EQ(C::apW(f, IT{Cell<Int>{6}}).runIdentityT, (Cell<Int>{42}));
    // A single entry shows that the wrapper hands the work straight to the inner ap, with no fmap
    // of its own; the value is 6 * 7 = 42.
    EXPECT_EQ(calls(), (Log{"ap"}));
    struct Case {
        const char* name;
        bool then;
    } cases[] = {{"@>", true}, {"<@", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every pass, otherwise the second row would also see the entries of the first.
        calls().clear();
        // The operands hold different types, an Int and a string, so returning the wrong side
        // could not match the expected cell.
        if (c.then)
            EXPECT_EQ(C::thenW(IT{Cell<Int>{1}}, IS{Cell<std::string>{"b"}}).runIdentityT, (Cell<std::string>{"b"}));
        else
            EXPECT_EQ(C::beforeW(IT{Cell<Int>{1}}, IS{Cell<std::string>{"b"}}).runIdentityT, (Cell<Int>{1}));
        EXPECT_EQ(calls(), (Log{"fmap", "ap"}));
    }
    // The bare comonad uses its own.
    calls().clear();
    // The results are dropped on purpose; only the log entries are checked.
    C::thenW(Cell<Int>{1}, Cell<Int>{2});
    C::beforeW(Cell<Int>{1}, Cell<Int>{2});
    EXPECT_EQ(calls(), (Log{"own then", "own before"}));
    // Over NonEmpty the defaults give the repetition of the inner ones.
    using NI = I::IdentityT<qz::NonEmptyF, Int>;
    const NI xs{qz::NonEmpty<Int>{1, {2}}}, ys{qz::NonEmpty<Int>{3, {4}}};
    // Each of the two elements of xs contributes the whole of ys, giving 3, 4, 3, 4. With beforeW
    // each element of xs is repeated once per element of ys, giving 1, 1, 2, 2.
    EXPECT_EQ(C::thenW(xs, ys).runIdentityT, (qz::NonEmpty<Int>{3, {4, 3, 4}}));
    EXPECT_EQ(C::beforeW(xs, ys).runIdentityT, (qz::NonEmpty<Int>{1, {1, 2, 2}}));
}

TEST(ComonadDefaults, PairsAndFunctionsCombine) {
    using P = std::pair<std::string, Int>;
    // The dropped side still counts for its first component: the strings are joined left to right
    // in both directions, and only the number is chosen.
    EXPECT_EQ(C::thenW(P{"m", 1}, P{"n", 2}), (P{"mn", 2}));
    EXPECT_EQ(C::beforeW(P{"m", 1}, P{"n", 2}), (P{"mn", 1}));
    using L = std::vector<Int>;
    // For functions the structure is the argument itself, so both sides of a combination are
    // called with the same list.
    const Closure<Int(const L&)> size = [](const L& m) { return Int(m.size()); };
    const Closure<Int(const L&)> sum = [](const L& m) {
        Int s = 0;
        for (Int x : m) s += x;
        return s;
    };
    // The inner closure keeps the size by value, so it does not refer to the list after the outer
    // call returns.
    const Closure<Closure<Int(const Int&)>(const L&)> plus = [](const L& m) {
        return Closure<Int(const Int&)>([n = Int(m.size())](const Int& v) { return v + 100 * n; });
    };
    // At {2, 3} the sum is 5 and the size is 2, so the result is 5 + 100 * 2 = 205.
    EXPECT_EQ(C::apW(plus, sum)(L{2, 3}), 205);
    EXPECT_EQ(C::thenW(size, sum)(L{2, 3}), 5);
    EXPECT_EQ(C::beforeW(size, sum)(L{2, 3}), 2);
    // At {4} the size 1 becomes the tens and the sum 4 the units, so swapped operands would give
    // 41 instead of 14.
    EXPECT_EQ(C::liftW2([](Int a, Int b) { return a * 10 + b; }, size, sum)(L{4}), 14);
    // Identity: `@>` gives the second, `<@` the first.
    using qz::Data::Functor::Identity::Identity;
    EXPECT_EQ(C::thenW(Identity<Int>{1}, Identity<std::string>{"b"}).runIdentity, "b");
    EXPECT_EQ(C::beforeW(Identity<Int>{1}, Identity<std::string>{"b"}).runIdentity, 1);
    // Trees: the applicative's `*>` and `<*`, each node of the first with the whole second.
    using qz::Data::Tree::Tree;
    const Tree<Int> a(1, {Tree<Int>(2)});
    const Tree<Int> b(10, {Tree<Int>(20)});
    // flatten lists a root before its subtrees: the copy of b for node 1 comes first, then the one
    // for node 2.
    EXPECT_EQ(qz::Data::Tree::flatten(C::thenW(a, b)), (std::vector<Int>{10, 20, 10, 20}));
    EXPECT_EQ(qz::Data::Tree::flatten(C::beforeW(a, b)), (std::vector<Int>{1, 1, 2, 2}));
}

// The environment, store and traced transformers combine with the lower comonad's fmap and
// `<@>` alone; environments and positions combine left first.
TEST(ComonadDefaults, TransformersCombineThroughTheLowerAp) {
    namespace Env = qz::Control::Comonad::Trans::Env;
    namespace Store = qz::Control::Comonad::Trans::Store;
    namespace Traced = qz::Control::Comonad::Trans::Traced;
    using S = std::string;
    using E = Env::EnvT<S, CellF, Int>;
    calls().clear();
    const E e = C::thenW(E{"l", Cell<Int>{1}}, E{"r", Cell<Int>{2}});
    // The environments are joined although thenW drops the left value.
    EXPECT_EQ(e.environment, "lr");
    EXPECT_EQ(e.lowerValue, (Cell<Int>{2}));
    EXPECT_EQ(C::beforeW(E{"l", Cell<Int>{1}}, E{"r", Cell<Int>{2}}).lowerValue, (Cell<Int>{1}));
    // Two combinations, each an fmap followed by an ap. The "own then" and "own before" of CellF
    // do not appear, even though the lower comonad has them.
    EXPECT_EQ(calls(), (Log{"fmap", "ap", "fmap", "ap"}));

    using St = Store::StoreT<S, CellF, Int>;
    // The two accessors differ by a factor of ten, so the number read back tells which one was
    // kept.
    const St left{Cell<Closure<Int(const S&)>>{[](const S& p) { return Int(p.size()); }}, "ab"};
    const St right{Cell<Closure<Int(const S&)>>{[](const S& p) { return Int(p.size()) * 10; }}, "c"};
    calls().clear();
    const St st = C::thenW(left, right);
    const St sb = C::beforeW(left, right);
    EXPECT_EQ(calls(), (Log{"fmap", "ap", "fmap", "ap"}));
    EXPECT_EQ(st.position, "abc");
    // The joined position "abc" has length 3, so the right accessor gives 3 * 10 = 30; at its own
    // position "c" it would give 10.
    EXPECT_EQ(C::extract(st), 30); // the right accessor at the combined position
    // The left accessor is also read at "abc", giving 3 and not the 2 of its own "ab".
    EXPECT_EQ(C::extract(sb), 3);

    using L = std::vector<Int>;
    using Tr = Traced::TracedT<L, CellF, Int>;
    // The offset of 100 in the second function marks which side a result came from.
    const Tr tl{Cell<Closure<Int(const L&)>>{[](const L& m) { return Int(m.size()); }}};
    const Tr tr{Cell<Closure<Int(const L&)>>{[](const L& m) { return Int(m.size()) + 100; }}};
    calls().clear();
    const Tr tt = C::thenW(tl, tr);
    const Tr tb = C::beforeW(tl, tr);
    EXPECT_EQ(calls(), (Log{"fmap", "ap", "fmap", "ap"}));
    // The kept function gets the traced list {1, 2} unchanged: 2 + 100 from the right side here,
    // and plain 2 from the left side below.
    EXPECT_EQ(Traced::trace(L{1, 2}, tt), 102);
    EXPECT_EQ(Traced::trace(L{1, 2}, tb), 2);
}

} // namespace comonad_defaults_test_cpp
