// Grammars that recurse as deep as their input nests, and parsers built nested as deep: every
// wrapper's continuations (maps, sequences, choices, names, look-aheads, repetitions) hand on
// through the trampoline, so the run keeps to a small stack however deep the nesting goes,
// whether the innermost parser succeeds or fails, on input held whole or fed in pieces.
#include "util.hpp"

#include "Data/Zephran/Combinator.hpp"
#include "qz_test/Support.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace deep_grammar_test_cpp {

using namespace ztest;
namespace C = qz::Data::Zephran::Combinator;

namespace {
using P = T::Parser<BS, Int>;

// Runs f on a thread with a small stack (a larger one where frames are larger: unoptimised, or
// with the address sanitizer's red zones), far less than a frame per level of nesting needs.
template <class F>
void onSmallStack(F f) {
#if defined(__NO_INLINE__) || defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t stackBytes = 1024 * 1024;
#else
    constexpr std::size_t stackBytes = 256 * 1024;
#endif
    qz_test::onSmallStack(f, stackBytes);
}

// A recursive grammar: the parser `self` holds once it is set, run directly and on the
// continuations. It refers to the holder weakly, so the grammar's parsers hold no cycle.
struct Knot {
    std::shared_ptr<P> slot = std::make_shared<P>();
    P self() const {
        std::weak_ptr<P> w = slot;
        return T::makeParser<Int, BS>(
            [w](const T::Buffer<BS>& t, T::Pos pos, T::More more, const T::FailK<BS>& lose, const T::SuccK<BS, Int>& succ) {
                return (*w.lock())(t, pos, more, lose, succ);
            },
            [w](const T::Buffer<BS>& t, T::Pos& pos, T::More more, T::DCtx& c, std::optional<Int>& out) {
                T::DDepth d(c);
                auto p = w.lock();
                if (!d.ok || !p->direct) return T::Step::Suspend;
                return p->direct(t, pos, more, c, out);
            });
    }
};

auto anyLetter() { return byteIs('a'); }
P zero() { return T::pureP<Int, BS>(0); }
// r resumed with the rest of its input, then, if it still waits, with the end of input.
template <class A>
T::IResult<BS, A> finish(T::IResult<BS, A> r, const std::string& rest) {
    r = feedAll(r, {bs(rest)});
    if (r.isPartial()) r = feedAll(r, {bs("")});
    return r;
}
P plusOne(P p) { return qz::fmap([](Int n) { return n + 1; }, std::move(p)); }
// The depth of a list of nested lists: 0 when empty, else its first element's depth plus one.
P depthOf(T::Parser<BS, std::vector<Int>> p) {
    return qz::fmap([](const std::vector<Int>& v) { return v.empty() ? Int(0) : v[0] + 1; }, std::move(p));
}

struct Grammar {
    const char* name;
    // The grammar, given the parser that recurses into it.
    std::function<P(P)> make;
    // The input nested n deep.
    std::function<std::string(std::size_t)> input;
    // The rendered outcome there.
    std::function<std::string(std::size_t)> want;
};

std::string letters(std::size_t n) { return std::string(n, 'a') + "x"; }
std::string nestedBrackets(std::size_t n) { return std::string(n, '(') + std::string(n, ')'); }
std::string doneWith(const std::string& rest, std::size_t value) { return "Done \"" + rest + "\" " + std::to_string(value); }

const std::vector<Grammar>& grammars() {
    static const std::vector<Grammar> g = {
        {"bind then map", [](P self) { return qz::bind(anyLetter(), [self](Word8) { return plusOne(self); }) | zero(); }, letters,
         [](std::size_t n) { return doneWith("x", n); }},
        {"liftA2", [](P self) { return qz::liftA2([](Word8, Int k) { return k + 1; }, anyLetter(), self) | zero(); }, letters,
         [](std::size_t n) { return doneWith("x", n); }},
        {"sequence keeping the first", [](P self) { return qz::before(plusOne(qz::then_(byteIs('('), self)), byteIs(')')) | zero(); },
         nestedBrackets, [](std::size_t n) { return doneWith("", n); }},
        {"lookAhead", [](P self) { return C::lookAhead(plusOne(qz::then_(anyLetter(), self))) | zero(); }, letters,
         [](std::size_t n) { return doneWith(letters(n), n); }},
        {"label", [](P self) { return C::label(plusOne(qz::then_(anyLetter(), self)), U"level") | zero(); }, letters,
         [](std::size_t n) { return doneWith("x", n); }},
        {"many", [](P self) { return depthOf(qz::many(qz::before(qz::then_(byteIs('('), self), byteIs(')')))); }, nestedBrackets,
         [](std::size_t n) { return doneWith("", n); }},
        {"sepBy", [](P self) { return depthOf(C::sepBy(qz::before(qz::then_(byteIs('('), self), byteIs(')')), byteIs(','))); },
         nestedBrackets, [](std::size_t n) { return doneWith("", n); }},
        {"manyTill", [](P self) { return depthOf(C::manyTill(qz::then_(byteIs('('), self), byteIs(')'))); },
         [](std::size_t n) { return std::string(n, '(') + std::string(n + 1, ')'); }, [](std::size_t n) { return doneWith("", n); }},
        {"skipMany",
         [](P self) { return qz::replace(Int(0), C::skipMany(qz::before(qz::then_(byteIs('('), self), byteIs(')')))); },
         nestedBrackets, [](std::size_t) { return doneWith("", 0); }},
    };
    return g;
}
} // namespace

// Nesting depths far past what a frame per level could take on the small stack (a few
// thousand levels), kept small enough for every grammar to run in a fraction of a second.
constexpr Int deepest = qz_test::deepSize(200'000, 20'000);

TEST(DeepGrammar, RecursionAsDeepAsTheInputRunsOnASmallStack) {
    const auto n = static_cast<std::size_t>(deepest);
    for (const Grammar& g : grammars()) {
        SCOPED_TRACE(g.name);
        Knot k;
        *k.slot = g.make(k.self());
        const std::string in = g.input(n);
        onSmallStack([&] {
            // Held whole, directly first and then on the continuations.
            EXPECT_EQ(render(runWith(*k.slot, bs(in), Com)), g.want(n));
            // In pieces: the continuations of a resumed run.
            auto r = run(*k.slot, bs(in.substr(0, in.size() / 3)));
            ASSERT_TRUE(r.isPartial());
            EXPECT_EQ(render(finish(r, in.substr(in.size() / 3))), g.want(n));
        });
    }
}

TEST(DeepGrammar, AFailureAtTheBottomOfADeepRecursion) {
    // Every level fails after the innermost: the choice at each level falls back, each time
    // from the failure handed up through the levels below.
    const auto n = static_cast<std::size_t>(deepest);
    Knot k;
    *k.slot = C::label(plusOne(qz::then_(anyLetter(), k.self())), U"level") | T::Parser<BS, Int>(qz::replace(Int(0), byteIs('x')));
    onSmallStack([&] {
        EXPECT_EQ(render(runWith(*k.slot, bs(letters(n)), Com)), doneWith("", n));
        // The outermost choice's second branch fails last, at the start.
        const std::string in = std::string(n, 'a') + "y";
        EXPECT_EQ(render(runWith(*k.slot, bs(in), Com)), "Fail \"" + in + "\" [] \"satisfyElem\"");
        NoDirect off;
        EXPECT_EQ(render(runCont(*k.slot, bs(in), Com)), "Fail \"" + in + "\" [] \"satisfyElem\"");
    });
}

TEST(DeepGrammar, ParsersBuiltNestedDeep) {
    // Wrappers around one parser, as deep; names, whose failure lists every one of them, ten
    // thousand (two under a sanitizer).
    const auto n = static_cast<std::size_t>(deepest);
    const auto names = static_cast<std::size_t>(qz_test::deepSize(10'000, 2'000));
    const P one = qz::replace(Int(0), byteIs('a'));
    struct Nest {
        const char* name;
        std::function<P(P)> wrap;
        std::string want;
    };
    const std::vector<Nest> nests = {
        {"fmap", [](P p) { return plusOne(std::move(p)); }, doneWith("b", n)},
        {"lookAhead", [](P p) { return C::lookAhead(std::move(p)); }, doneWith("ab", 0)},
        {"liftA2", [](P p) { return qz::liftA2([](Int k, Int) { return k + 1; }, std::move(p), zero()); }, doneWith("b", n)},
        {"*>", [](P p) { return qz::then_(zero(), std::move(p)); }, doneWith("b", 0)},
        {"<*", [](P p) { return qz::before(std::move(p), zero()); }, doneWith("b", 0)},
    };
    for (const Nest& w : nests) {
        SCOPED_TRACE(w.name);
        P p = one;
        for (std::size_t i = 0; i < n; ++i) p = w.wrap(std::move(p));
        onSmallStack([&] {
            EXPECT_EQ(render(runWith(p, bs("ab"), Com)), w.want);
            NoDirect off;
            EXPECT_EQ(render(runCont(p, bs("ab"), Com)), w.want);
            auto r = runCont(p, bs(""), Inc);
            ASSERT_TRUE(r.isPartial());
            EXPECT_EQ(render(finish(r, "ab")), w.want);
        });
    }
    // Choices nested on the left, each one's alternatives tried before the next: options of
    // options, choices whose first part is a choice, names between them. Built and run in time
    // proportional to the depth, on input that the innermost parser takes, that a later
    // alternative takes, and that none takes.
    const P z = qz::replace(Int(1), byteIs('z'));
    const std::vector<Nest> choices = {
        {"option", [](P p) { return C::option(Int(7), std::move(p)); }, ""},
        {"<|> after a name", [z](P p) { return C::label(std::move(p), U"n") | z; }, ""},
        {"choice", [z](P p) { return C::choice(std::vector<P>{std::move(p), z}); }, ""},
    };
    const struct {
        const char* in;
        std::string option, alt, choice;
    } outcomes[] = {
        {"ab", doneWith("b", 0), doneWith("b", 0), doneWith("b", 0)},
        {"zb", doneWith("zb", 7), doneWith("b", 1), doneWith("b", 1)},
        {"b", doneWith("b", 7), "Fail \"b\" [] \"satisfyElem\"", "Fail \"b\" [] \"Failed reading: empty\""},
    };
    for (std::size_t w = 0; w < choices.size(); ++w) {
        SCOPED_TRACE(choices[w].name);
        onSmallStack([&] {
            P p = one;
            for (std::size_t i = 0; i < n; ++i) p = choices[w].wrap(std::move(p));
            for (const auto& o : outcomes) {
                SCOPED_TRACE(o.in);
                const std::string& want = w == 0 ? o.option : w == 1 ? o.alt : o.choice;
                EXPECT_EQ(render(runWith(p, bs(o.in), Com)), want);
                auto r = run(p, bs(""));
                ASSERT_TRUE(r.isPartial());
                EXPECT_EQ(render(finish(r, o.in)), want);
            }
        });
    }
    // Names as deep, run directly: the failure lists each once.
    onSmallStack([&] {
        P p = one;
        for (std::size_t i = 0; i < n; ++i) p = C::label(std::move(p), U"n");
        auto r = runWith(p, bs("b"), Com);
        ASSERT_TRUE(r.isFail());
        EXPECT_EQ(std::get<0>(r).contexts.size(), n);
    });
    P named = one;
    for (std::size_t i = 0; i < names; ++i) named = C::label(std::move(named), U"n");
    onSmallStack([&] {
        for (bool cont : {false, true}) {
            std::optional<NoDirect> off;
            if (cont) off.emplace();
            auto r = cont ? runCont(named, bs("b"), Com) : runWith(named, bs("b"), Com);
            ASSERT_TRUE(r.isFail());
            EXPECT_EQ(std::get<0>(r).contexts, T::Contexts(names, U"n"));
            EXPECT_EQ(std::get<0>(r).message, U"satisfyElem");
        }
    });
}

} // namespace deep_grammar_test_cpp
