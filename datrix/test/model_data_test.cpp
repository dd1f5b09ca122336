// The data descriptions of the seven model types: descriptions, gunfold's index rules, the
// traversals' field orders, gmapQi's failure and frame, gmapMp and gmapMo.
#include "Language/Lomen/Zyntax/Datatype/Data.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace model_data_test_cpp {

using namespace datrix_fixtures;
namespace DD = qz::Data::Data_;
namespace DT = qz::Data::Typeable;
using IdT = DD::detail::IdT;

// Both components are unspecified, so a traversal that sets either of them shows in the result.
const FieldStrictness plainFs{Unpackedness::UnspecifiedUnpackedness, Strictness::UnspecifiedStrictness};
// Must stay below plainFs, which it copies: objects of one source file are initialised in the
// order of their definitions. Its single constructor is also needed by the traversal test, which
// reads datatypeCons[0].
const DatatypeInfo info{{}, nm(U"T"), {pv(U"a")}, {V(U"a")}, DatatypeVariant::Datatype, star(),
                        {ConstructorInfo{nm(U"MkT"), {}, {}, {V(U"a")}, {plainFs}, NormalConstructor{}}}};

// Maybe, with choice, for gmapMp and gmapMo: failure is nullopt.
using OptM = qz::MaybeF;

TEST(ModelData, Descriptions) {
    DD::Constr lazy = DD::toConstr(Strictness::Lazy);
    // Constructor indices count from 1 in declaration order: UnspecifiedStrictness is 1, Lazy 2
    // and Strict 3.
    EXPECT_EQ(DD::constrIndex(lazy), 2);
    EXPECT_EQ(DD::showConstr(lazy), U"Lazy");
    EXPECT_TRUE(DD::constrFields(lazy).empty());
    EXPECT_EQ(DD::constrFixity(lazy), DD::Fixity::Prefix);
    DD::DataType st = DD::dataTypeOf(Strictness::Strict);
    EXPECT_EQ(DD::dataTypeName(st), U"Language.Lomen.Zyntax.Datatype.Strictness");
    std::vector<String> names;
    for (const DD::Constr& c : DD::dataTypeConstrs(st)) names.push_back(DD::showConstr(c));
    EXPECT_EQ(names, (std::vector<String>{U"UnspecifiedStrictness", U"Lazy", U"Strict"}));
    EXPECT_EQ(DD::constrFields(DD::toConstr(info)),
              (std::vector<String>{U"datatypeContext", U"datatypeName", U"datatypeVars", U"datatypeInstTypes", U"datatypeVariant",
                                   U"datatypeReturnKind", U"datatypeCons"}));
    // The value stands for an infix constructor, but the description concerns InfixConstructor
    // itself, which is prefix.
    EXPECT_EQ(DD::constrFixity(DD::toConstr(ConstructorVariant(InfixConstructor{}))), DD::Fixity::Prefix);
    // Labels and fields are different things: RecordConstructor does hold a list of names, which
    // gmapQi reaches at index 0, but that field has no label.
    EXPECT_TRUE(DD::constrFields(DD::toConstr(ConstructorVariant(RecordConstructor{{}}))).empty());
    EXPECT_EQ(DT::showTypeRep(DT::someTypeRep<DatatypeInfo>()), U"DatatypeInfo");
    // DatatypeVariant takes no type arguments, so its representation is a bare constructor. For
    // any other form std::get would throw std::bad_variant_access.
    EXPECT_EQ(DT::tyConModule(std::get<DT::TrTyCon>(DT::someTypeRep<DatatypeVariant>().node().v).tyCon), U"Language.Lomen.Zyntax.Datatype");
    // DatatypeInfo is not a list type, so the cast yields nothing and the value offered by the
    // lambda goes unused.
    EXPECT_FALSE((DD::dataCast1<qz::ListF, IdT, DatatypeInfo>([](auto) { return info; })));
}

TEST(ModelData, GunfoldIndexRules) {
    // z starts with the constructor function unchanged, and k then applies it to one supplied
    // field at a time.
    const auto z = [](auto g) { return g; };
    // Supplies the list [f] whatever field type is asked for. This fits because the only field met
    // with this k is RecordConstructor's list of names; constructors without fields never call it.
    const auto k = [](auto, auto cf) { return cf(std::vector<Name>{nm(U"f")}); };
    // The index is clamped to 1 through 5, the range DatatypeVariant lists, before a description
    // is looked up.
    const auto variantAt = [&](Int i) { return DD::gunfold<IdT, DatatypeVariant>(k, z, DD::indexConstr(DD::dataTypeOf(DatatypeVariant{}), std::max<Int>(1, std::min<Int>(i, 5)))); };
    EXPECT_EQ(variantAt(5), DatatypeVariant::TypeData);
    EXPECT_EQ(variantAt(2), DatatypeVariant::Newtype);
    // Descriptions of other types, at indices the type does not list: the last constructor.
    EXPECT_EQ((DD::gunfold<IdT, DatatypeVariant>(k, z, DD::toConstr(ConstructorVariant(RecordConstructor{{}})))), DatatypeVariant::DataInstance);
    // The index alone decides, not the type that the description came from. TypeData has index 5
    // and Strictness lists three constructors, so the last one, Strict, is built.
    EXPECT_EQ((DD::gunfold<IdT, Strictness>(k, z, DD::toConstr(DatatypeVariant::TypeData))), Strictness::Strict);
    EXPECT_EQ((DD::gunfold<IdT, ConstructorVariant>(k, z, DD::toConstr(ConstructorVariant(RecordConstructor{{}})))),
              ConstructorVariant(RecordConstructor{{nm(U"f")}}));
    // Index 5 is again past the end, so RecordConstructor is chosen as the last one, and k fills
    // in its list.
    EXPECT_EQ((DD::gunfold<IdT, ConstructorVariant>(k, z, DD::toConstr(DatatypeVariant::TypeData))), ConstructorVariant(RecordConstructor{{nm(U"f")}}));
    // A single-constructor type ignores the description.
    const auto kf = [](auto t, auto cf) {
        using D = typename decltype(t)::type;
        // The value passed to cf must have the field's own type, so the branch is taken at compile
        // time. FieldStrictness has just these two field types.
        if constexpr (std::is_same_v<D, Unpackedness>) return cf(Unpackedness::Unpack);
        else return cf(Strictness::Lazy);
    };
    // Lazy in the result comes from kf, not from the description, which belongs to another type
    // and has no say here.
    EXPECT_EQ((DD::gunfold<IdT, FieldStrictness>(kf, z, DD::toConstr(Strictness::Lazy))), (FieldStrictness{Unpackedness::Unpack, Strictness::Lazy}));
    // A description without an index fails.
    EXPECT_THROW((DD::gunfold<IdT, Strictness>(k, z, DD::toConstr(Int(3)))), qz::ErrorCall);
}

TEST(ModelData, Traversals) {
    auto shown = DD::gmapQ<String>([](const auto& f) { return DD::dataTypeName(DD::dataTypeOf(f)); }, info);
    // A list's description does not name its element type, so the four lists look alike. The order
    // is checked by where the name, the variant and the return kind fall between them.
    EXPECT_EQ(shown, (std::vector<String>{U"Prelude.[]", U"Orvik.Internal.Zyntax.Syntax.Name", U"Prelude.[]", U"Prelude.[]",
                                          U"Language.Lomen.Zyntax.Datatype.DatatypeVariant", U"Orvik.Internal.Zyntax.Syntax.Type", U"Prelude.[]"}));
    EXPECT_EQ(DD::gmapQ<Int>([](const auto&) { return Int(1); }, plainFs).size(), 2u);
    EXPECT_TRUE(DD::gmapQ<Int>([](const auto&) { return Int(1); }, Strictness::Strict).empty());
    // gmapQi fails outside the fields with the fromJust failure and its frame.
    for (auto f : std::vector<std::function<void()>>{
             [] { DD::gmapQi<Int>(7, [](const auto&) { return Int(0); }, info); },
             [] { DD::gmapQi<Int>(-1, [](const auto&) { return Int(0); }, info.datatypeCons[0]); },
             [] { DD::gmapQi<Int>(0, [](const auto&) { return Int(0); }, ConstructorVariant(NormalConstructor{})); }}) {
        // Fields count from 0. The seven fields of info are 0 to 6, so 7 is the first index past
        // them; NormalConstructor has no fields, so even 0 fails.
        auto e = errorOf(f);
        ASSERT_TRUE(e);
        auto frames = e->callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "fromJust");
        EXPECT_EQ(frames[0].second.srcLocStartLine, 360);
    }
    // The callable has to compile for other field types too and return one result type, hence the
    // explicit std::size_t(99), which would also show that a wrong field was visited.
    EXPECT_EQ(DD::gmapQi<std::size_t>(0, [](const auto& ns) {
                  if constexpr (std::is_same_v<std::decay_t<decltype(ns)>, std::vector<Name>>) return ns.size();
                  else return std::size_t(99);
              }, ConstructorVariant(RecordConstructor{{nm(U"x"), nm(U"y")}})),
              2u);
    // gmapT rebuilds; a constructor without fields stays itself.
    const auto renameAll = [](const auto& x) {
        using D = std::decay_t<decltype(x)>;
        // Replaces the whole list whatever it held, so a changed result proves that the callable
        // reached the field.
        if constexpr (std::is_same_v<D, std::vector<Name>>) return std::vector<Name>{nm(U"z")};
        else return x;
    };
    EXPECT_EQ(DD::gmapT(renameAll, ConstructorVariant(RecordConstructor{{nm(U"x")}})), ConstructorVariant(RecordConstructor{{nm(U"z")}}));
    EXPECT_EQ(DD::gmapT(renameAll, ConstructorVariant(NormalConstructor{})), ConstructorVariant(NormalConstructor{}));
}

TEST(ModelData, GmapMpAndGmapMo) {
    // The return type is spelled out so that every branch yields an optional of the field's own
    // type.
    const auto succeed = [](const auto& x) -> std::optional<std::decay_t<decltype(x)>> {
        using D = std::decay_t<decltype(x)>;
        // Both replacements differ from the values in plainFs, which makes it visible which fields
        // were changed.
        if constexpr (std::is_same_v<D, Unpackedness>) return Unpackedness::Unpack;
        else if constexpr (std::is_same_v<D, Strictness>) return Strictness::Strict;
        else return x;
    };
    const auto failAll = [](const auto& x) -> std::optional<std::decay_t<decltype(x)>> { return std::nullopt; };
    // gmapMp goes on after a success, so both fields are replaced.
    EXPECT_EQ(DD::gmapMp<OptM>(succeed, plainFs), (std::optional(FieldStrictness{Unpackedness::Unpack, Strictness::Strict})));
    // gmapMo stops changing fields after the first success: the unpackedness becomes Unpack, and
    // the strictness keeps its old value.
    EXPECT_EQ(DD::gmapMo<OptM>(succeed, plainFs), (std::optional(FieldStrictness{Unpackedness::Unpack, Strictness::UnspecifiedStrictness})));
    // When no field succeeds the whole result is nullopt, not the unchanged value.
    EXPECT_EQ(DD::gmapMp<OptM>(failAll, plainFs), std::nullopt);
    EXPECT_EQ(DD::gmapMo<OptM>(failAll, plainFs), std::nullopt);
    // Strict has no fields, so there is nothing that could succeed, and the result is nullopt
    // although the callable itself never fails.
    EXPECT_EQ(DD::gmapMp<OptM>(succeed, Strictness::Strict), std::nullopt);
}

} // namespace model_data_test_cpp
