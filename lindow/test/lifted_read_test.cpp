/*
 * Checks the lifted readers and renderers, which take the operations for the element type as
 * arguments. Pk covers an element, a Maybe, a list of Maybes and a plain Int in one constructor;
 * Ev covers a sum with a record. Each type has from1 for showing and to1 for building the value
 * that was read. Readers supplies the element reader and notes the precedence of every call, so
 * the tests can check both the result and how the elements were reached. The last test runs Maybe
 * and list directly, without a generic description.
 */
#include "Data/Functor/Classes/Generic.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// data Pk a = Pk a (Maybe a) [Maybe a] Int
template <class A>
struct Pk {
    A x;
    std::optional<A> y;
    // A list of Maybes is two containers deep, which from1 describes with Comp1<ListF, MaybeF, A>.
    std::vector<std::optional<A>> zs;
    qz::Int n;
};
struct PkF {
    template <class A>
    using apply = Pk<A>;
};
// data Ev a = Ev a | Od {bs :: [a]}
template <class A>
struct Ev {
    // Index 0 is Ev and index 1 is Od; the instance below goes by these positions.
    std::variant<A, std::vector<A>> v;
};
struct EvF {
    template <class A>
    using apply = Ev<A>;
};

namespace qz {
template <>
struct Generic1Instance<PkF> {
    template <class A>
    static auto from1(const Pk<A>& p) {
        return std::tuple<Par1<A>, Rec1<MaybeF, A>, Comp1<ListF, MaybeF, A>, K1<Int>>{{p.x}, {p.y}, {p.zs}, {p.n}};
    }
    // Takes the fields as plain values, not in the wrappers that from1 returns, and in the same
    // order.
    template <class A>
    static Pk<A> to1(std::tuple<A, std::optional<A>, std::vector<std::optional<A>>, Int> r) {
        return {std::move(std::get<0>(r)), std::move(std::get<1>(r)), std::move(std::get<2>(r)), std::get<3>(r)};
    }
    static constexpr ConstructorInfo constructors[] = {{"Pk", {}}};
};
template <>
struct Generic1Instance<EvF> {
    // The alternatives carry different wrappers, Par1 for the single element and Rec1 for the
    // list, so R is chosen by index from the one the value holds.
    template <class A>
    static auto from1(const Ev<A>& e) {
        using R = std::variant<std::tuple<Par1<A>>, std::tuple<Rec1<ListF, A>>>;
        if (e.v.index() == 0) return R(std::in_place_index<0>, std::tuple<Par1<A>>{{std::get<0>(e.v)}});
        return R(std::in_place_index<1>, std::tuple<Rec1<ListF, A>>{{std::get<1>(e.v)}});
    }
    // Keeps the index of the constructor that was read, so Ev stays at 0 and Od at 1.
    template <class A>
    static Ev<A> to1(std::variant<std::tuple<A>, std::tuple<std::vector<A>>> r) {
        if (r.index() == 0) return {std::variant<A, std::vector<A>>(std::in_place_index<0>, std::get<0>(std::get<0>(r)))};
        return {std::variant<A, std::vector<A>>(std::in_place_index<1>, std::get<0>(std::get<1>(r)))};
    }
    static constexpr FieldInfo odFields[] = {{"bs"}};
    // The last member marks Od as a record, so it is read with braces and the field name, and Od
    // [1] is refused.
    static constexpr ConstructorInfo constructors[] = {{"Ev", {}}, {"Od", odFields, {}, true}};
};
} // namespace qz

namespace lifted_read_test_cpp {

using namespace qz;
using namespace qz::Data::Functor::Classes::Generic;
using Text = std::u32string_view;

// Element readers that note the precedence each element is read at.
struct Readers {
    std::vector<Int> precs;
    auto rp() {
        // Captures this, so the Readers object must outlive the readers made from it. The
        // precedence is noted before the read, so failed attempts are recorded too.
        return [this](Int p, Text s) {
            precs.push_back(p);
            return qz::readsPrec<Int>(p, s);
        };
    }
};
// Takes r by reference because the element reader keeps its address. List elements go through the
// same reader, so their precedences are noted as well.
auto readList(Readers& r) {
    return [rp = r.rp()](Text s) { return readListWith(rp, s); };
}

std::string showPk(Int d, const Pk<Int>& p) {
    String out;
    auto sp = [](Int q, Int v, String& o) { qz::showsPrec(q, v, o); };
    auto sl = [](const std::vector<Int>& xs, String& o) { qz::showsPrec(0, xs, o); };
    liftShowsPrecDefault<PkF>(sp, sl, d, p, out);
    return toUtf8(out);
}

TEST(GenericLiftedRead, ComposedFieldsRenderAndReadBack) {
    Pk<Int> v{1, -2, {3, std::nullopt}, 4};
    // The composed field renders with the outer list layout and the inner lifted rendering.
    EXPECT_EQ(showPk(0, v), "Pk 1 (Just (-2)) [Just 3,Nothing] 4");
    EXPECT_EQ(showPk(11, v), "(Pk 1 (Just (-2)) [Just 3,Nothing] 4)");
    Readers r;
    String in = fromUtf8("Pk 1 (Just (-2)) [Just 3,Nothing] 4 rest");
    auto got = liftReadsPrecDefault<PkF>(r.rp(), readList(r), 0, in);
    ASSERT_EQ(got.size(), 1u);
    // Pk has no equality, so the value read is compared by its rendering.
    EXPECT_EQ(showPk(0, got[0].first), "Pk 1 (Just (-2)) [Just 3,Nothing] 4");
    EXPECT_EQ(toUtf8(String(got[0].second)), " rest");
    // The element field of a prefix constructor and Just's element are read at 11; list
    // elements at 0 through the list reader.
    EXPECT_EQ(r.precs.front(), 11);
    // The second entry is the -2 inside Just. Being read at 11 is why it has parentheses of its
    // own in the input.
    EXPECT_EQ(r.precs[1], 11);
    // Precedence: a prefix constructor with fields needs parentheses above 10.
    EXPECT_TRUE(liftReadsPrecDefault<PkF>(r.rp(), readList(r), 11, in).empty());
    String paren = fromUtf8(" ( (Pk 0 Nothing [] 9) )");
    auto p = liftReadsPrecDefault<PkF>(r.rp(), readList(r), 11, paren);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(showPk(0, p[0].first), "Pk 0 Nothing [] 9");
    EXPECT_EQ(liftReadsPrecOptions<PkF>(Options{false}, r.rp(), readList(r), 11, paren).size(), 1u);
    // Malformed input gives no result.
    for (const char* bad : {"Pk 1 Just 2 [] 4", "Pk 1 Nothing [Just] 4", "Pk 1 Nothing []", "Pk (1) Nothing [] 4 5"}) {
        // The first input lacks the parentheses around Just 2, the second gives Just no element,
        // and the third stops before the Int.
        String b = fromUtf8(bad);
        auto res = liftReadsPrecDefault<PkF>(r.rp(), readList(r), 0, b);
        // The last input does parse up to the 4 and leaves the 5, so the check is that no result
        // uses up the whole text, not that there are no results.
        bool complete = false;
        for (auto& [x, rest] : res) complete = complete || skipSpaces(rest).empty();
        EXPECT_FALSE(complete) << bad;
    }
}

TEST(GenericLiftedRead, SumsRecordsAndTheWrapper) {
    Readers r;
    String od = fromUtf8("Od {bs = [1,2]}");
    // The record form is accepted at 11 without parentheses, unlike an application such as Pk.
    auto got = liftReadsPrecDefault<EvF>(r.rp(), readList(r), 11, od);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<1>(got[0].first.v), (std::vector<Int>{1, 2}));
    String ev = fromUtf8("Ev 7");
    auto e = liftReadsPrecDefault<EvF>(r.rp(), readList(r), 0, ev);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::get<0>(e[0].first.v), 7);
    String positional = fromUtf8("Od [1]");
    EXPECT_TRUE(liftReadsPrecDefault<EvF>(r.rp(), readList(r), 0, positional).empty());
    // The wrapper's lifted instances are the generic defaults.
    using W = FunctorClassesDefaultF<EvF>;
    auto rp = r.rp();
    auto rl = readList(r);
    // Goes through the class function on the same text as above and must give the same value.
    auto wr = Data::Functor::Classes::liftReadsPrec<W>(rp, rl, 0, ev);
    ASSERT_EQ(wr.size(), 1u);
    String shown;
    auto sp = [](Int q, Int v, String& o) { qz::showsPrec(q, v, o); };
    auto sl = [](const std::vector<Int>& xs, String& o) { qz::showsPrec(0, xs, o); };
    Data::Functor::Classes::liftShowsPrec<W>(sp, sl, 11, wr[0].first, shown);
    EXPECT_EQ(toUtf8(shown), "(Ev 7)");
}

TEST(Read1, MaybeAndList) {
    Readers r;
    auto rp = r.rp();
    auto rl = readList(r);
    using C = std::vector<std::pair<std::optional<Int>, std::string>>;
    // Collects every parse with its remaining text, so one comparison checks the value, the rest
    // and the number of results.
    auto run = [&](Int d, const char* text) {
        C out;
        String in = fromUtf8(text);
        for (auto& [x, rest] : Data::Functor::Classes::liftReadsPrec<MaybeF>(rp, rl, d, in)) out.emplace_back(x, toUtf8(String(rest)));
        return out;
    };
    EXPECT_EQ(run(10, "Just 5"), (C{{5, ""}}));
    EXPECT_TRUE(run(11, "Just 5").empty());
    // At 11 the application needs the outer parentheses, and -5, read at 11 inside Just, needs the
    // inner ones.
    EXPECT_EQ(run(11, "(Just (-5))"), (C{{-5, ""}}));
    // Nothing takes no argument, so it is accepted bare even at 11.
    EXPECT_EQ(run(11, "Nothing x"), (C{{std::nullopt, " x"}}));
    String list = fromUtf8("[1, 2]");
    // The brackets make parentheses needless at 11, and the space after the comma is skipped.
    auto l = Data::Functor::Classes::liftReadsPrec<ListF>(rp, rl, 11, list);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].first, (std::vector<Int>{1, 2}));
}

} // namespace lifted_read_test_cpp
