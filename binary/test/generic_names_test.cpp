// The generic classes and the derived encodings as a user of the class module meets them: only
// Data/Binary/Class.hpp is included.
#include "Data/Binary/Class.hpp"
#include "Data/ByteString/Lazy.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace generic_names_test_cpp {

using qz::Int;
using qz::Word16;
using qz::Word32;
using qz::Word64;
using qz::Word8;
using Bytes = std::vector<Word8>;
namespace C = qz::Data::Binary::Class;
namespace Gen = qz::Data::Binary::Generic;
namespace G = qz::Data::Binary::Get;
namespace P = qz::Data::Binary::Put;
namespace L = qz::Data::ByteString::Lazy;

// A | B Int | C Word16 Bool
struct ABC {
    int k = 0;
    Int i = 0;
    Word16 w = 0;
    bool b = false;
    friend bool operator==(const ABC&, const ABC&) = default;
};
// One constructor with a Word16 and a Bool.
struct Rec {
    Word16 w;
    bool b;
    friend bool operator==(const Rec&, const Rec&) = default;
};
// No constructors. Its description's `from` would throw if anything asked for it.
struct Never {
    Never() = delete;
};
struct NoCodec {};

template <std::size_t N, class Seq = std::make_index_sequence<N>>
struct Nullaries;
template <std::size_t N, std::size_t... I>
struct Nullaries<N, std::index_sequence<I...>> {
    template <std::size_t>
    using E = std::tuple<>;
    using type = std::variant<E<I>...>;
};
// A sum of N constructors without fields, its alternative j made at run time.
template <std::size_t N>
using Wide = typename Nullaries<N>::type;
template <std::size_t N>
Wide<N> wide(std::size_t j) {
    static const auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Wide<N> (*)(), N>{+[]() { return Wide<N>(std::in_place_index<I>); }...};
    }(std::make_index_sequence<N>{});
    return table[j]();
}

// Z | S Nat, and a rose tree of Word8 labels with an optional first child and a list of the
// rest: types whose fields hold the type itself.
struct Nat {
    std::shared_ptr<const Nat> pred;
};
inline int depth(const Nat& n) { return n.pred ? 1 + depth(*n.pred) : 0; }
struct Rose {
    Word8 label = 0;
    std::optional<std::shared_ptr<const Rose>> first;
    std::vector<Rose> rest;
};

} // namespace generic_names_test_cpp

template <>
struct qz::GenericInstance<generic_names_test_cpp::Nat> {
    using Nat = generic_names_test_cpp::Nat;
    using Rep = std::variant<std::tuple<>, std::tuple<Nat>>;
    static Rep from(const Nat& n) { return n.pred ? Rep(std::in_place_index<1>, *n.pred) : Rep(std::in_place_index<0>); }
    static Nat to(Rep r) {
        if (r.index() == 0) return Nat{};
        return Nat{std::make_shared<const Nat>(std::get<0>(std::get<1>(std::move(r))))};
    }
};
template <>
struct qz::GenericInstance<generic_names_test_cpp::Rose> {
    using Rose = generic_names_test_cpp::Rose;
    using Rep = std::tuple<qz::Word8, std::optional<Rose>, std::vector<Rose>>;
    static Rep from(const Rose& r) {
        return {r.label, r.first ? std::optional<Rose>(**r.first) : std::nullopt, r.rest};
    }
    static Rose to(Rep t) {
        Rose r{std::get<0>(t), std::nullopt, std::move(std::get<2>(t))};
        if (std::get<1>(t)) r.first = std::make_shared<const Rose>(std::move(*std::get<1>(t)));
        return r;
    }
};
template <>
struct qz::Data::Binary::Class::BinaryInstance<generic_names_test_cpp::Nat> : GenericBinary<generic_names_test_cpp::Nat> {};
template <>
struct qz::Data::Binary::Class::BinaryInstance<generic_names_test_cpp::Rose> : GenericBinary<generic_names_test_cpp::Rose> {};

template <>
struct qz::GenericInstance<generic_names_test_cpp::ABC> {
    using ABC = generic_names_test_cpp::ABC;
    using Rep = std::variant<std::tuple<>, std::tuple<qz::Int>, std::tuple<qz::Word16, bool>>;
    static Rep from(const ABC& x) {
        if (x.k == 0) return Rep(std::in_place_index<0>);
        if (x.k == 1) return Rep(std::in_place_index<1>, x.i);
        return Rep(std::in_place_index<2>, x.w, x.b);
    }
    static ABC to(Rep r) {
        if (r.index() == 0) return ABC{};
        if (r.index() == 1) return ABC{1, std::get<0>(std::get<1>(r)), 0, false};
        return ABC{2, 0, std::get<0>(std::get<2>(r)), std::get<1>(std::get<2>(r))};
    }
};
template <>
struct qz::GenericInstance<generic_names_test_cpp::Rec> {
    using Rec = generic_names_test_cpp::Rec;
    static std::tuple<const qz::Word16&, const bool&> from(const Rec& r) { return {r.w, r.b}; }
    static Rec to(std::tuple<qz::Word16, bool> t) { return Rec{std::get<0>(t), std::get<1>(t)}; }
};
template <>
struct qz::GenericInstance<generic_names_test_cpp::Never> {
    static qz::V1 from(const generic_names_test_cpp::Never&) { throw qz::ErrorCall("the value was looked at"); }
};
template <>
struct qz::Data::Binary::Class::BinaryInstance<generic_names_test_cpp::ABC> : GenericBinary<generic_names_test_cpp::ABC> {};
template <>
struct qz::Data::Binary::Class::BinaryInstance<generic_names_test_cpp::Rec> : GenericBinary<generic_names_test_cpp::Rec> {};
template <>
struct qz::Data::Binary::Class::BinaryInstance<generic_names_test_cpp::Never> : GenericBinary<generic_names_test_cpp::Never> {};

namespace generic_names_test_cpp {

namespace {

using ABCRep = qz::GenericInstance<ABC>::Rep;

Bytes bytes(const P::Put& p) { return L::unpack(P::runPut(p)); }

template <class T>
struct Outcome {
    bool ok;
    qz::Int64 offset;
    std::string message;
    std::optional<T> value;
    Bytes rest;
};
// Runs g on the whole input, and again fed a byte at a time: both ways must agree.
template <class T>
Outcome<T> decode(const G::Get<T>& g, const Bytes& in) {
    Outcome<T> w;
    auto r = G::runGetOrFail(g, L::pack(in));
    if (r.isLeft()) w = {false, std::get<1>(r.left()), std::get<2>(r.left()), std::nullopt, L::unpack(std::get<0>(r.left()))};
    else w = {true, std::get<1>(r.right()), "", std::get<2>(r.right()), L::unpack(std::get<0>(r.right()))};
    G::Decoder<T> d = G::runGetIncremental(g);
    std::size_t i = 0;
    while (d.isPartial() && i < in.size()) d = G::pushChunk(d, qz::Data::ByteString::ByteString(in.data() + i++, 1));
    d = G::pushEndOfInput(d);
    EXPECT_EQ(d.isFail(), !w.ok);
    if (d.isFail()) {
        EXPECT_EQ(d.fail().offset, w.offset);
        EXPECT_EQ(d.fail().message, w.message);
    } else if (d.isDone()) {
        EXPECT_EQ(d.done().offset, w.offset);
        if constexpr (requires(const T& a) { a == a; }) {
            EXPECT_TRUE(d.done().value == *w.value);
        }
    }
    return w;
}

// ---- the names, with only the class module included -------------------------------------------

TEST(GenericNames, ClassesHoldForTheDescriptionNodes) {
    static_assert(C::GBinaryPut<qz::V1> && C::GBinaryGet<qz::V1>);
    static_assert(C::GBinaryPut<std::tuple<>> && C::GBinaryGet<std::tuple<>>);
    static_assert(C::GBinaryPut<std::tuple<Word8>> && C::GBinaryGet<std::tuple<Word8>>);
    static_assert(C::GBinaryPut<ABCRep> && C::GBinaryGet<ABCRep>);
    // A description may lend its fields; what is read holds them.
    static_assert(C::GBinaryPut<std::tuple<const Word16&, const bool&>>);
    static_assert(!C::GBinaryGet<std::tuple<const Word16&, const bool&>>);
    static_assert(C::GBinaryPut<qz::K1<Word8>>);
    static_assert(!C::GBinaryPut<std::tuple<NoCodec>> && !C::GBinaryGet<std::tuple<NoCodec>>);
    static_assert(!C::GBinaryPut<std::variant<std::tuple<NoCodec>, std::tuple<>>>);
    // The module's classes and the newtype.
    static_assert(Gen::SumSize<ABCRep> && Gen::GSumPut<ABCRep> && Gen::GSumGet<ABCRep>);
    static_assert(Gen::SumSize<std::tuple<Word8>> && Gen::GSumPut<std::tuple<Word8>> && Gen::GSumGet<std::tuple<Word8>>);
    static_assert(std::is_same_v<decltype(Gen::sumSize<ABCRep>()), Gen::Tagged<ABCRep, Word64>>);
    static_assert(Gen::sumSize<ABCRep>().unTagged == 3);
    static_assert(Gen::sumSize<std::tuple<Word16, bool>>().unTagged == 1);
#if !defined(__clang__)
    static_assert(Gen::sumSize<Wide<257>>().unTagged == 257);
#endif
    // The generic defaults, and the class's TYPE representation.
    static_assert(C::Binary<ABC> && C::Binary<Rec> && C::Binary<Never>);
    static_assert(std::is_base_of_v<C::GenericBinary<Rec>, C::BinaryInstance<Rec>>);
    EXPECT_TRUE(qz::Data::Typeable::sameTypeRep(C::typeRepOfType(), qz::Data::Typeable::typeRepOfType()));
    EXPECT_EQ(bytes(C::putTypeRep(C::typeRepOfType())), Bytes({0}));
}

// ---- gput and gget, node by node --------------------------------------------------------------

TEST(GenericNames, GputWritesEachNode) {
    struct Case {
        const char* what;
        P::Put put;
        Bytes want;
    };
    const Case cases[] = {
        {"no constructors", C::gput(qz::V1{}), {}},
        {"no fields", C::gput(std::tuple<>{}), {}},
        {"product", C::gput(std::tuple<Word16, bool>{0x0A0B, true}), {0x0A, 0x0B, 0x01}},
        {"lent fields", C::gput(std::tuple<const Int&>{Int(-2)}), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"field view", C::gput(qz::K1<Word16>{Word16(0x1234)}), {0x12, 0x34}},
        {"sum, first", C::gput(ABCRep(std::in_place_index<0>)), {0x00}},
        {"sum, second", C::gput(ABCRep(std::in_place_index<1>, Int(1))), {0x01, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"sum, third", C::gput(ABCRep(std::in_place_index<2>, Word16(0x0102), true)), {0x02, 0x01, 0x02, 0x01}},
        {"one-alternative sum: no tag", C::gput(std::variant<std::tuple<Word8>>(std::tuple<Word8>{9})), {0x09}},
    };
    for (const Case& c : cases) EXPECT_EQ(bytes(c.put), c.want) << c.what;
}

TEST(GenericNames, GgetReadsEachNode) {
    // No constructors: nothing consumed.
    auto v = decode(C::gget<qz::V1>(), {1, 2});
    EXPECT_TRUE(v.ok);
    EXPECT_EQ(v.offset, 0);
    EXPECT_EQ(v.rest, Bytes({1, 2}));
    auto u = decode(C::gget<std::tuple<>>(), {7});
    EXPECT_TRUE(u.ok);
    EXPECT_EQ(u.offset, 0);
    auto p = decode(C::gget<std::tuple<Word16, bool>>(), {0x0A, 0x0B, 0x01, 0xEE});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(*p.value, (std::tuple<Word16, bool>{0x0A0B, true}));
    EXPECT_EQ(p.offset, 3);
    auto s = decode(C::gget<ABCRep>(), {0x02, 0x01, 0x02, 0x00});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(*s.value, ABCRep(std::in_place_index<2>, Word16(0x0102), false));
    EXPECT_EQ(s.offset, 4);

    struct Bad {
        Bytes in;
        qz::Int64 offset;
        const char* message;
    };
    const Bad bad[] = {
        {{0x03, 0x00}, 1, "Unknown encoding for constructor"}, // the tag counts as consumed
        {{0xFF}, 1, "Unknown encoding for constructor"},
        {{}, 0, "not enough bytes"},
        {{0x01, 0, 0, 0}, 1, "not enough bytes"}, // inside a field
    };
    for (const Bad& b : bad) {
        auto o = decode(C::gget<ABCRep>(), b.in);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.offset, b.offset);
        EXPECT_EQ(o.message, b.message);
    }
    auto f = decode(C::gget<std::tuple<Word16, bool>>(), {0x0A});
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.message, "not enough bytes");
}

// ---- the sum machinery -------------------------------------------------------------------------

TEST(GenericNames, PutSumWritesTheCodeInTheWordType) {
    // At a constructor the code itself, in W; at a sum the code of the alternative holding the
    // value, counted from the sum's first.
    EXPECT_EQ(bytes(Gen::putSum<Word8>(5, 1, std::tuple<Word8>{7})), Bytes({0x05, 0x07}));
    EXPECT_EQ(bytes(Gen::putSum<Word16>(5, 1, std::tuple<Word8>{7})), Bytes({0x00, 0x05, 0x07}));
    EXPECT_EQ(bytes(Gen::putSum<Word32>(0, 3, ABCRep(std::in_place_index<2>, Word16(0x0102), true))),
              Bytes({0, 0, 0, 0x02, 0x01, 0x02, 0x01}));
    EXPECT_EQ(bytes(Gen::putSum<Word64>(10, 3, ABCRep(std::in_place_index<1>, Int(0)))),
              Bytes({0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Only the written tag is narrowed: the code 256 in one byte is 00.
    EXPECT_EQ(bytes(Gen::putSum<Word8>(255, 3, ABCRep(std::in_place_index<1>, Int(0))))[0], 0x00);
}

TEST(GenericNames, GetSumReadsTheSelectedConstructor) {
    auto a = decode(Gen::getSum<ABCRep>(1, 3), {0, 0, 0, 0, 0, 0, 0, 9});
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(*a.value, ABCRep(std::in_place_index<1>, Int(9)));
    EXPECT_EQ(a.offset, 8);
    auto z = decode(Gen::getSum<ABCRep>(0, 3), {5});
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(z.value->index(), 0u);
    EXPECT_EQ(z.offset, 0);
    // A constructor reads its fields whatever its code.
    auto c = decode(Gen::getSum<std::tuple<bool>>(7, 1), {1});
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(std::get<0>(*c.value), true);
    // A code past the last constructor selects nothing.
    auto x = decode(Gen::getSum<ABCRep>(3, 3), {0});
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.offset, 0);
    EXPECT_EQ(x.message, "Unknown encoding for constructor");
}

TEST(GenericNames, TagWidthFollowsTheConstructorCount) {
    // 256 constructors: one-byte tags 00 .. FF.
    for (std::size_t j : {std::size_t(0), std::size_t(1), std::size_t(128), std::size_t(255)}) {
        Bytes e = bytes(C::gput(wide<256>(j)));
        EXPECT_EQ(e, Bytes({static_cast<Word8>(j)}));
        auto d = decode(C::gget<Wide<256>>(), e);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.value->index(), j);
    }
    // 257: two bytes, 00 00 .. 01 00; 01 01 is past the last. (Clang holds a fold expression
    // to 256 operands, and the standard library's variant folds over its alternatives, so there
    // a description of more than 256 constructors needs -fbracket-depth.)
#if !defined(__clang__)
    for (std::size_t j : {std::size_t(0), std::size_t(255), std::size_t(256)}) {
        Bytes e = bytes(C::gput(wide<257>(j)));
        EXPECT_EQ(e, Bytes({static_cast<Word8>(j >> 8), static_cast<Word8>(j)}));
        auto d = decode(C::gget<Wide<257>>(), e);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.value->index(), j);
    }
    auto past = decode(C::gget<Wide<257>>(), {0x01, 0x01, 0x05});
    EXPECT_FALSE(past.ok);
    EXPECT_EQ(past.offset, 2);
    EXPECT_EQ(past.message, "Unknown encoding for constructor");
    auto shortTag = decode(C::gget<Wide<257>>(), {0x01});
    EXPECT_FALSE(shortTag.ok);
    EXPECT_EQ(shortTag.offset, 0);
    EXPECT_EQ(shortTag.message, "not enough bytes");
#endif
}

// ---- the class's generic defaults -------------------------------------------------------------

TEST(GenericNames, DefaultsEncodeThroughTheDescription) {
    EXPECT_EQ(bytes(C::put(Rec{0x0A0B, true})), Bytes({0x0A, 0x0B, 0x01}));
    EXPECT_EQ(bytes(C::put(ABC{})), Bytes({0x00}));
    EXPECT_EQ(bytes(C::put(ABC{1, -1, 0, false})), Bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytes(C::put(ABC{2, 0, 0x0102, true})), Bytes({0x02, 0x01, 0x02, 0x01}));
    auto r = decode(C::get<Rec>(), {0x0A, 0x0B, 0x01});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(*r.value, (Rec{0x0A0B, true}));
    auto a = decode(C::get<ABC>(), {0x02, 0x01, 0x02, 0x01});
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(*a.value, (ABC{2, 0, 0x0102, true}));
    auto bad = decode(C::get<ABC>(), {0x03});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.offset, 1);
    EXPECT_EQ(bad.message, "Unknown encoding for constructor");
    EXPECT_EQ(bytes(C::putList(std::vector<ABC>{ABC{2, 0, 0x0102, false}, ABC{}})), Bytes({0, 0, 0, 0, 0, 0, 0, 2, 0x02, 0x01, 0x02, 0x00, 0x00}));
}

// A type that holds itself asks for its own decoder while its decoder is built: it gets the
// one being built, and values of any depth are read back.
TEST(GenericNames, TypesThatHoldThemselves) {
    Nat three{std::make_shared<const Nat>(Nat{std::make_shared<const Nat>(Nat{std::make_shared<const Nat>(Nat{})})})};
    EXPECT_EQ(bytes(C::put(three)), Bytes({1, 1, 1, 0}));
    auto n = decode(C::get<Nat>(), {1, 1, 1, 0, 9});
    ASSERT_TRUE(n.ok) << n.message;
    EXPECT_EQ(depth(*n.value), 3);
    EXPECT_EQ(n.rest, Bytes({9}));
    auto cut = decode(C::get<Nat>(), {1, 1});
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.message, "not enough bytes");
    Bytes deep(5000, 1);
    deep.push_back(0);
    auto d = decode(C::get<Nat>(), deep);
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(depth(*d.value), 5000);

    Rose leaf{7, std::nullopt, {}};
    Rose tree{1, std::make_shared<const Rose>(leaf), {leaf, Rose{2, std::make_shared<const Rose>(leaf), {}}}};
    const Bytes enc = bytes(C::put(tree));
    auto r = decode(C::get<Rose>(), enc);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(bytes(C::put(*r.value)), enc);
    EXPECT_EQ(r.value->rest.size(), 2u);
    EXPECT_EQ((*r.value->rest[1].first)->label, 7);
}

TEST(GenericNames, TypeWithoutConstructors) {
    // Written without looking at the value (its `from` would throw).
    alignas(Never) unsigned char storage[1] = {0};
    const Never& n = *reinterpret_cast<const Never*>(storage);
    EXPECT_EQ(bytes(C::put(n)), Bytes{});
    // Read without consuming anything; no value can be made, so the reader fails there with the
    // undefined-value text.
    auto d = decode(C::get<Never>(), {1, 2});
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.offset, 0);
    EXPECT_EQ(d.rest, Bytes({1, 2}));
    EXPECT_EQ(d.message, "Prelude.undefined");
}

} // namespace
} // namespace generic_names_test_cpp
