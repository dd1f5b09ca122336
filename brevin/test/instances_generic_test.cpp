// Short text through the class-generic operations: the generic traversals of its description,
// formatted printing as a string, the list table, typed lifting.
#include "Data/Text/Short.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace instances_generic_test_cpp {

using namespace qz::Data::Text::Short;
using qz::Int;
using namespace brevin_fixtures;
namespace DD = qz::Data::Data_;

// The wrapper that adds nothing: apply of A is A itself, so gunfold<Plain, ShortText> hands back a
// bare ShortText that can be compared with st(...).
struct Plain {
    template <class A>
    using apply = A;
};
// Supplies the one field of the constructor gunfold rebuilds.
struct Supply {
    // The type_identity argument carries only the field's type, so B is deduced with no value at
    // hand. A string field gets "built"; another type would get its default value, which keeps the
    // template compiling for it.
    template <class B, class R>
    R operator()(std::type_identity<B>, std::function<R(B)> cf) const {
        if constexpr (std::is_same_v<B, std::u32string>)
            return cf(U"built");
        else
            return cf(B{});
    }
};

TEST(ShortTextGeneric, DescriptionAndTraversals) {
    const ShortText t = st("hé!");
    const DD::Constr c = DD::toConstr(t);
    EXPECT_TRUE(DD::isAlgType(DD::dataTypeOf(t)));
    EXPECT_TRUE(DD::constrFields(c).empty());
    EXPECT_EQ(DD::constrFixity(c), DD::Fixity::Prefix);
    EXPECT_EQ(DD::constrIndex(c), 1);

    // The lambda is generic because a traversal calls it with the field's own type; it changes
    // only a u32string.
    auto rev = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, std::u32string>)
            return D(d.rbegin(), d.rend());
        else
            return d;
    };
    EXPECT_EQ(DD::gmapT(rev, t), st("!éh"));
    // The new string goes back through fromString: a surrogate becomes U+FFFD.
    EXPECT_EQ(DD::gmapT([](const auto&) { return std::u32string(1, qz::Char(0xD800)); }, t), st("\uFFFD"));
    auto size = [](const auto& d) { return Int(d.size()); };
    // The one field is seen as decoded characters, so hé! counts 3, not its 4 UTF-8 bytes.
    EXPECT_EQ(DD::gmapQ<Int>(size, t), (std::vector<Int>{3}));
    EXPECT_EQ(DD::gmapQi<Int>(0, size, t), 3);
    EXPECT_EQ(errorOf([&] { DD::gmapQi<Int>(1, size, t); }), "Maybe.fromJust: Nothing");
    auto dropFirst = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if (d.empty()) return std::optional<D>();
        return std::optional<D>(D(d.begin() + 1, d.end()));
    };
    EXPECT_EQ(*DD::gmapM<qz::MaybeM>(dropFirst, t), st("é!"));
    EXPECT_EQ(*DD::gmapMp<qz::MaybeM>(dropFirst, t), st("é!"));
    // dropFirst gives nothing for an empty string, so no field succeeds and gmapMo has no result
    // to return.
    EXPECT_FALSE(DD::gmapMo<qz::MaybeM>(dropFirst, ShortText()).has_value());
    // ShortText is not a type applied to one or two arguments, so both casts come back empty.
    const auto cast1 = DD::dataCast1<qz::MaybeF, Plain, ShortText>([](auto) { return ShortText(); });
    EXPECT_FALSE(cast1.has_value());
    const auto cast2 = DD::dataCast2<qz::EitherF, Plain, ShortText>([](auto, auto) { return ShortText(); });
    EXPECT_FALSE(cast2.has_value());

    auto id = [](auto g) { return g; };
    EXPECT_EQ((DD::gunfold<Plain, ShortText>(Supply{}, id, c)), st("built"));
    // consConstr belongs to lists, and its index is refused by gunfold itself; the constructor of
    // the number 5 has no index at all, so that message comes from constrIndex.
    struct Bad {
        const char* name;
        DD::Constr c;
        std::string message;
    } bad[] = {
        {"another index", DD::consConstr(), "gunfold"},
        {"not algebraic", DD::toConstr(Int(5)),
         "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type."},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(errorOf([&] { DD::gunfold<Plain, ShortText>(Supply{}, id, b.c); }), b.message);
    }
}

// Width and precision count characters, not bytes: hé is 2 characters in 3 bytes, so %5s pads with
// 3 spaces and %.1s keeps just h. The u32string run must print the same.
TEST(ShortTextGeneric, PrintfFormatsAsAString) {
    namespace P = qz::Text::Printf;
    struct Case {
        const char* format;
        std::string out;
    } cases[] = {
        {"[%s]", "[hé]"}, {"[%5s]", "[   hé]"}, {"[%-4s]", "[hé  ]"}, {"[%.1s]", "[h]"}, {"[%v]", "[hé]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(P::printf(std::string_view(c.format), st("hé")), c.out);
        EXPECT_EQ(P::printf(std::string_view(c.format), std::u32string(U"hé")), c.out);
    }
    EXPECT_EQ(P::parseFormat(st("x"), U"sabc"), (P::FormatParse{U"", U's', U"abc"}));
    EXPECT_EQ(errorOf([] { P::parseFormat(st("x"), U""); }),
              errorOf([] { P::parseFormat(std::u32string(U"x"), U""); }));
    // Rules out the two sides above agreeing only because neither raised an error.
    EXPECT_NE(errorOf([] { P::parseFormat(st("x"), U""); }), "no error");
}

TEST(ShortTextGeneric, ListTableAndTypedLift) {
    using L = qz::IsListInstance<ShortText>;
    static_assert(std::is_same_v<L::Item, qz::Char>);
    EXPECT_EQ(L::fromList({U'a', U'é'}), st("aé"));
    // The count 5 does not have to match: two items give a text of two characters.
    EXPECT_EQ(L::fromListN(5, {U'a', U'b'}), st("ab"));
    EXPECT_EQ(L::toList(st("aé")), (std::vector<qz::Char>{U'a', U'é'}));
    namespace S = qz::Language::Lomen::Zyntax::Syntax;
    EXPECT_EQ(S::runQ(S::liftTyped(st("x"))).unType, S::runQ(S::lift(st("x"))));
}

} // namespace instances_generic_test_cpp
