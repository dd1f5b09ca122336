/*
 * Checks generic equality, ordering, showing and reading over constructors represented as variants
 * of tuples. Type-level choices are settled by static assertions, so a wrong one stops the build,
 * while behaviour is checked in GoogleTest cases. The tests feed small callbacks into the generic
 * functions; several of these log their arguments, which reveals the precedence and constructor
 * kind passed down as well as the result. Renderers append to a String supplied by the caller, and
 * readers return a list of value and remaining-input pairs. The tests share no mutable state and
 * can run in any order.
 */
#include "Data/Functor/Classes/Generic/Internal.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace generic_classes_test_cpp {

using namespace qz;
namespace G = qz::Data::Functor::Classes::Generic::Internal;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The argument records by version tag, and the nullary test of a data type.
using EqFn = bool (*)(int, int);
// The tag alone selects the record type here, and the remaining arguments pass through unchanged.
static_assert(std::is_same_v<G::Eq1Args<G::NonV4, EqFn>, G::NonV4Eq1Args<EqFn>>);
static_assert(std::is_same_v<G::Eq1Args<G::V4, int>, G::V4Eq1Args<int>>);
static_assert(std::is_same_v<G::Ord1Args<G::V4, int>, G::V4Ord1Args<int>>);
static_assert(std::is_same_v<G::Ord1Args<G::NonV4, EqFn>, G::NonV4Ord1Args<EqFn>>);
static_assert(std::is_same_v<G::Show1Args<G::V4, int>, G::V4Show1Args<int>>);
static_assert(std::is_same_v<G::Show1Args<G::NonV4, int, char>, G::NonV4Show1Args<int, char>>);
static_assert(std::is_same_v<G::Read1Args<G::V4, int>, G::V4Read1Args<int>>);
static_assert(std::is_same_v<G::Read1Args<G::NonV4, int, char>, G::NonV4Read1Args<int, char>>);
// The variant passes although its second alternative carries a field, so the trait does not
// require all alternatives to be empty.
static_assert(G::IsNullaryDataType<V1> && G::IsNullaryDataType<std::tuple<>> && G::IsNullaryDataType<std::variant<std::tuple<>, std::tuple<Int>>>);
static_assert(!G::IsNullaryDataType<Int>);

// The classes hold for representations, and at tag V4 only where the parameter is not used.
using Plain = std::variant<std::tuple<>, std::tuple<Int, double>>;
using Lifted = std::tuple<Par1<int>, K1<Int>>;
static_assert(G::GEq<Plain> && G::GOrd<Plain> && G::GEq<V1> && G::GOrd<UDouble>);
// A bare field type is not a representation. Int is accepted as a field inside Plain above, yet
// fails on its own.
static_assert(!G::GEq<Int> && !G::GOrd<std::string>);
static_assert(G::GEq1<G::NonV4, Lifted> && G::GOrd1<G::NonV4, Lifted>);
static_assert(!G::GEq1<G::V4, Lifted> && !G::GOrd1<G::V4, Lifted>);
// Differs from Lifted by lacking the Par1 field, and that is enough for tag V4 to be accepted.
static_assert(G::GEq1<G::V4, std::tuple<K1<Int>>> && G::GOrd1<G::V4, std::tuple<K1<Int>>>);

TEST(GenericClasses, UnboxedComparisons) {
    EXPECT_FALSE(G::eqUDouble({nan}, {nan}));
    // Floating-point equality treats the two zeros as equal although their bits differ, so a
    // bytewise comparison would break this line and the float one below.
    EXPECT_TRUE(G::eqUDouble({0.0}, {-0.0}));
    EXPECT_FALSE(G::eqUFloat({std::nanf("")}, {std::nanf("")}));
    EXPECT_TRUE(G::eqUFloat({0.0f}, {-0.0f}));
    EXPECT_TRUE(G::eqUChar({U'x'}, {U'x'}));
    EXPECT_TRUE(G::eqUInt({-1}, {-1}));
    EXPECT_FALSE(G::eqUWord({1}, {2}));
    // Both addresses come from one array because the language guarantees the order of pointers
    // within an array, which the compareUAddr rows depend on.
    int cells[2] = {0, 0};
    EXPECT_TRUE(G::eqUAddr({&cells[0]}, {&cells[0]}));
    EXPECT_FALSE(G::eqUAddr({&cells[0]}, {&cells[1]}));

    struct Row {
        Ordering got, want;
    };
    // NaN is neither less than nor equal to anything, so a comparison involving it ends at GT
    // whichever side it is on. The order is therefore not antisymmetric for NaN: (nan, 1.0) and
    // (1.0, nan) both give GT.
    const Row rows[] = {
        {G::compareUDouble({nan}, {1.0}), Ordering::GT},
        {G::compareUDouble({1.0}, {nan}), Ordering::GT},
        {G::compareUDouble({nan}, {nan}), Ordering::GT},
        {G::compareUDouble({0.0}, {-0.0}), Ordering::EQ},
        {G::compareUDouble({1.0}, {2.0}), Ordering::LT},
        {G::compareUFloat({std::nanf("")}, {1.0f}), Ordering::GT},
        {G::compareUFloat({2.0f}, {1.0f}), Ordering::GT},
        {G::compareUWord({std::numeric_limits<Word>::max()}, {0}), Ordering::GT},
        {G::compareUInt({-1}, {0}), Ordering::LT},
        {G::compareUInt({3}, {3}), Ordering::EQ},
        {G::compareUChar({U'\U0010FFFF'}, {U'a'}), Ordering::GT},
        {G::compareUAddr({&cells[0]}, {&cells[1]}), Ordering::LT},
        {G::compareUAddr({&cells[1]}, {&cells[0]}), Ordering::GT},
        {G::compareUAddr({&cells[1]}, {&cells[1]}), Ordering::EQ},
    };
    // The rows have no names, so the index is printed to identify the failing one.
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
}

TEST(GenericClasses, GeqAndGcompareWalkRepresentations) {
    Plain nothing(std::in_place_index<0>), one(std::in_place_index<1>, 1, 2.0), two(std::in_place_index<1>, 2, 0.0);
    EXPECT_TRUE(G::geq(one, one));
    EXPECT_FALSE(G::geq(nothing, one));
    // Different alternatives are ordered by their position in the variant: index 0 comes before
    // index 1, whatever the fields hold.
    EXPECT_EQ(G::gcompare(nothing, one), Ordering::LT);
    // The first differing field decides. 2 against 1 gives GT, although the second fields, 0.0
    // against 2.0, would give LT.
    EXPECT_EQ(G::gcompare(two, one), Ordering::GT);
    EXPECT_EQ(G::gcompare(one, one), Ordering::EQ);
    EXPECT_TRUE(G::geq(V1{}, V1{}));
    EXPECT_EQ(G::gcompare(V1{}, V1{}), Ordering::EQ);
    // An unboxed NaN field: unequal to itself, and greater than itself both ways.
    std::tuple<UDouble> n{UDouble{nan}};
    EXPECT_FALSE(G::geq(n, n));
    EXPECT_EQ(G::gcompare(n, n), Ordering::GT);
}

TEST(GenericClasses, LiftedWalksUseTheRecord) {
    int a1 = 1, b1 = 7;
    Int k = 5;
    Lifted x{{a1}, {k}};
    const std::string seven = "7";
    // The parameter type differs from that of x, int against std::string, so the lifted functions
    // must accept two differently typed structures and leave the comparison of elements to the
    // callback.
    std::tuple<Par1<std::string>, K1<Int>> y{{seven}, {k}};
    std::vector<std::pair<int, std::string>> eqCalls;
    // Logs its arguments before answering, so the test can check both how often it was called and
    // that the left element arrives first.
    auto eq = [&eqCalls](int a, const std::string& b) {
        eqCalls.emplace_back(a, b);
        return std::to_string(a) == b;
    };
    EXPECT_FALSE(G::gliftEq(G::NonV4Eq1Args<decltype(eq)&>{eq}, x, y));
    ASSERT_EQ(eqCalls.size(), 1u);
    EXPECT_EQ(eqCalls[0], (std::pair<int, std::string>(1, "7")));
    std::vector<std::pair<int, std::string>> cmpCalls;
    auto cmp = [&cmpCalls](int a, const std::string& b) {
        cmpCalls.emplace_back(a, b);
        return qz::compare(std::to_string(a), b);
    };
    // The callback compares "1" with "7" and yields LT, which settles the result since the first
    // field is already unequal.
    EXPECT_EQ(G::gliftCompare(G::NonV4Ord1Args<decltype(cmp)&>{cmp}, x, y), Ordering::LT);
    ASSERT_EQ(cmpCalls.size(), 1u);
    Lifted x7{{b1}, {k}};
    // Now "7" matches "7" and the K1 fields are both 5, so the walk succeeds across both fields.
    EXPECT_TRUE(G::gliftEq(G::NonV4Eq1Args<decltype(eq)&>{eq}, x7, y));
    // K1 fields never reach the element operations, at either tag.
    std::tuple<K1<Int>> kx{{k}};
    EXPECT_TRUE(G::gliftEq(G::V4Eq1Args<int>{}, kx, kx));
    EXPECT_EQ(G::gliftCompare(G::V4Ord1Args<int>{}, kx, kx), Ordering::EQ);
    // Earlier walks left entries in the log; without clearing it the emptiness check below would
    // fail.
    eqCalls.clear();
    EXPECT_TRUE(G::gliftEq(G::NonV4Eq1Args<decltype(eq)&>{eq}, kx, kx));
    EXPECT_TRUE(eqCalls.empty());
}

// Converts to UTF-8 so that results can be compared with narrow string literals.
std::string text(const String& s) { return toUtf8(s); }

TEST(GenericClasses, ShowingLayoutFunctions) {
    const G::ConType pref = G::Pref{}, rec = G::Rec{}, tup = G::Tup{}, plus = G::Inf{U":+"}, foo = G::Inf{U"Foo"};
    auto num = [](Int d, Int v, String& out) { qz::showsPrec(d, v, out); };
    struct Row {
        G::ConType t;
        Int p;
        const char* want;
    };
    // A negative number gets parentheses once the precedence exceeds 6. The prefix and infix kinds
    // pass p on to both fields, so -1 is wrapped at 11 and at 7, while the record and tuple kinds
    // leave it bare even at 11. An infix name made of letters is put in backticks; a symbolic one
    // is written as it is.
    const Row rows[] = {
        {pref, 11, "(-1) (-2)"}, {pref, 0, "-1 -2"}, {rec, 11, "-1, -2"}, {tup, 11, "-1,-2"},
        {plus, 7, "(-1) :+ (-2)"}, {foo, 0, "-1 `Foo` -2"},
    };
    for (const Row& r : rows) {
        String out;
        G::productShowsPrec(num, num, r.t, r.p, std::tuple<Int, Int>(-1, -2), out);
        EXPECT_EQ(text(out), r.want);
    }
    {
        String out;
        // A named field does not pass the 11 on to its value, so -1 stays bare, and a symbolic
        // name is parenthesised. The unnamed field further down keeps the 11 and prints (-1).
        G::s1ShowsPrec(num, 11, FieldInfo{"%%"}, Int{-1}, out);
        EXPECT_EQ(text(out), "(%%) = -1");
        // Needed between calls because the renderers append to out.
        out.clear();
        G::s1ShowsPrec(num, 11, FieldInfo{"ab"}, Int{-1}, out);
        EXPECT_EQ(text(out), "ab = -1");
        out.clear();
        G::s1ShowsPrec(num, 11, FieldInfo{}, Int{-1}, out);
        EXPECT_EQ(text(out), "(-1)");
    }
    {
        // The constructor level hands its field renderer the kind and the precedence.
        std::vector<std::pair<std::size_t, Int>> seen;
        auto fields = [&seen](const G::ConType& t, Int d, const std::tuple<Int>&, String& out) {
            seen.emplace_back(t.index(), d);
            out.append(U"F");
        };
        static constexpr FieldInfo named[] = {{"a"}};
        const ConstructorInfo just{"Just", {}}, r{"R", named, {}, true}, op{":+", {}}, inf{":+", {}, {true, 6}};
        struct Con {
            const ConstructorInfo& c;
            Int p;
            const char* want;
            std::size_t kind;
            Int fieldPrec;
        };
        // Prefix constructors are wrapped above precedence 10 and hand their fields 11. The infix
        // one has fixity 6, so it is wrapped from 7 upwards and hands down 6 + 1 = 7. Its expected
        // text is a bare F because writing the operator is left to the field renderer. A symbolic
        // name without a fixity is shown prefix, as (:+).
        const Con cons[] = {
            {just, 11, "(Just F)", 2, 11}, {just, 10, "Just F", 2, 11}, {r, 0, "R {F}", 0, 11},
            {op, 0, "(:+) F", 2, 11},     {inf, 6, "F", 3, 7},          {inf, 7, "(F)", 3, 7},
        };
        for (const Con& c : cons) {
            seen.clear();
            String out;
            G::c1ShowsPrec(fields, c.p, c.c, std::tuple<Int>(0), out);
            EXPECT_EQ(text(out), c.want);
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0], (std::pair<std::size_t, Int>(c.kind, c.fieldPrec)));
        }
    }
}

TEST(GenericClasses, UnboxedRenderersAndHashes) {
    const G::Options on{true}, off{false};
    struct Row {
        std::string got;
        const char* want;
    };
    // Gives every renderer a fresh buffer, so rows cannot affect one another.
    auto run = [](auto f) {
        String out;
        f(out);
        return text(out);
    };
    // With hashes on, a negative value is not parenthesised even at 11 and gets its suffix: one #
    // for int, float and char, two for word and double. With hashes off, the usual rule returns,
    // wrapping -5 at 11 but not at 6.
    const Row rows[] = {
        {run([&](String& o) { G::uIntShowsPrec(on, 11, UInt{-5}, o); }), "-5#"},
        {run([&](String& o) { G::uIntShowsPrec(off, 11, UInt{-5}, o); }), "(-5)"},
        {run([&](String& o) { G::uIntShowsPrec(off, 6, UInt{-5}, o); }), "-5"},
        {run([&](String& o) { G::uWordShowsPrec(on, 11, UWord{7}, o); }), "7##"},
        {run([&](String& o) { G::uWordShowsPrec(off, 11, UWord{7}, o); }), "7"},
        {run([&](String& o) { G::uFloatShowsPrec(on, 11, UFloat{-1.5f}, o); }), "-1.5#"},
        {run([&](String& o) { G::uFloatShowsPrec(off, 11, UFloat{-1.5f}, o); }), "(-1.5)"},
        {run([&](String& o) { G::uDoubleShowsPrec(on, 11, UDouble{2.0}, o); }), "2.0##"},
        {run([&](String& o) { G::uDoubleShowsPrec(off, 11, UDouble{-2.0}, o); }), "(-2.0)"},
        {run([&](String& o) { G::uCharShowsPrec(on, 11, UChar{U'x'}, o); }), "'x'#"},
        {run([&](String& o) { G::uCharShowsPrec(off, 11, UChar{U'\''}, o); }), "'\\''"},
        {run([&](String& o) { G::twoHash(on, o); }), "##"},
        {run([&](String& o) { G::twoHash(off, o); }), ""},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
    String out;
    EXPECT_THROW(G::v1ShowsPrec(0, V1{}, out), ErrorCall);
    // The error must come before anything is appended.
    EXPECT_TRUE(out.empty());
}

TEST(GenericClasses, ReadingSyntaxFunctions) {
    auto lexemes = [](std::u32string_view name) {
        std::vector<std::pair<Lexeme::Kind, std::string>> out;
        for (const Lexeme& l : G::identLexemes(name)) out.emplace_back(l.kind, text(l.text));
        return out;
    };
    using K = Lexeme::Kind;
    EXPECT_EQ(lexemes(U"Foo"), (std::vector<std::pair<K, std::string>>{{K::Ident, "Foo"}}));
    // The trailing # becomes a separate Symbol token, so a reader must match two lexemes for such
    // a name.
    EXPECT_EQ(lexemes(U"Foo#"), (std::vector<std::pair<K, std::string>>{{K::Ident, "Foo"}, {K::Symbol, "#"}}));
    EXPECT_EQ(lexemes(U""), (std::vector<std::pair<K, std::string>>{{K::Ident, ""}}));

    auto [init, last] = G::snocView(std::vector<int>{1, 2, 3});
    EXPECT_EQ(init, (std::vector<int>{1, 2}));
    EXPECT_EQ(last, 3);
    try {
        G::snocView(std::vector<int>{});
        // Reached if the empty vector is accepted without an exception, which would otherwise let
        // the test pass silently.
        ADD_FAILURE() << "no error";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "Util: snocView");
    }

    auto num = [](Int d, std::u32string_view s) { return qz::readsPrec<Int>(d, s); };
    // Counts the parses that consume the whole input apart from trailing spaces. Expecting exactly
    // 1 thus also rules out ambiguous parses, and 0 still permits parses that stop early.
    auto whole = [](const auto& results) {
        std::size_t n = 0;
        for (const auto& r : results) n += skipSpaces(r.second).empty();
        return n;
    };
    // Record fields accept a bare -2 after the comma, whereas the prefix case below reads at 11
    // and has it in parentheses.
    EXPECT_EQ(whole(G::productReadPrec(G::ConType(G::Rec{}), num, num, 0, U"1 , -2")), 1u);
    EXPECT_EQ(whole(G::productReadPrec(G::ConType(G::Pref{}), num, num, 11, U"1 (-2)")), 1u);
    EXPECT_EQ(whole(G::productReadPrec(G::ConType(G::Inf{U"Foo"}), num, num, 10, U"1 `Foo` 2")), 1u);
    // An alphabetic operator without its backticks must not be accepted as infix.
    EXPECT_EQ(whole(G::productReadPrec(G::ConType(G::Inf{U"Foo"}), num, num, 10, U"1 Foo 2")), 0u);
    EXPECT_EQ(whole(G::productReadPrec(G::ConType(G::Inf{U":+"}), num, num, 7, U"1 :+ 2")), 1u);

    EXPECT_EQ(whole(G::s1ReadPrec(num, FieldInfo{"%%"}, 11, U"(%%) = -1")), 1u);
    EXPECT_EQ(whole(G::s1ReadPrec(num, FieldInfo{"%%"}, 11, U"%% = -1")), 0u);
    EXPECT_EQ(whole(G::s1ReadPrec(num, FieldInfo{"ab"}, 11, U"ab = -1")), 1u);
    EXPECT_EQ(whole(G::s1ReadPrec(num, FieldInfo{}, 10, U"(-1)")), 1u);
    // A positional field is read one above the precedence handed down, a named one at 0.
    std::vector<Int> precs;
    auto noting = [&precs, &num](Int d, std::u32string_view s) {
        precs.push_back(d);
        return num(d, s);
    };
    // The results are dropped on purpose; the calls matter for the precedences they log.
    G::s1ReadPrec(noting, FieldInfo{}, 10, U"1");
    G::s1ReadPrec(noting, FieldInfo{"ab"}, 10, U"ab = 1");
    EXPECT_EQ(precs, (std::vector<Int>{11, 0}));

    // The constructor level: the kind and precedence handed to the fields reader, and the limit.
    std::vector<std::pair<std::size_t, Int>> seen;
    // Reads its field at d + 1, the same step a positional field takes, so a constructor level
    // passing 10 has the number read at 11.
    auto fields = [&seen, &num](const G::ConType& t, Int d, std::u32string_view s) {
        seen.emplace_back(t.index(), d);
        ReadS<std::tuple<Int>> out;
        for (auto& [x, rest] : num(d + 1, s)) out.emplace_back(std::tuple<Int>(x), rest);
        return out;
    };
    const ConstructorInfo just{"Just", {}};
    EXPECT_EQ(whole(G::c1ReadPrec(fields, just, 10, U"Just 5")), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<std::size_t, Int>(2, 10)));
    // Constructor application has precedence 10, so at 11 the unparenthesised text yields no
    // complete parse.
    EXPECT_EQ(whole(G::c1ReadPrec(fields, just, 11, U"Just 5")), 0u);
    const ConstructorInfo hashed{"Foo#", {}};
    // The name is matched as the two tokens Foo and #, which is why a space between them is
    // accepted.
    EXPECT_EQ(whole(G::c1ReadPrec(fields, hashed, 0, U"Foo # 5")), 1u);
}

} // namespace generic_classes_test_cpp
