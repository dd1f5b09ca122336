// derivingUnbox: suffix and signature failures with their effect orders, the five declarations
// tree for tree, and their rendering byte for byte.
#include "Data/Vector/Unboxed/Deriving.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace deriving_test_cpp {

namespace {

using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Data::Vector::Unboxed::Deriving::derivingUnbox;
using qz::Data::Vector::Unboxed::Deriving::validSuffixChar;

// Records fresh-name requests next to the labels written by step, so one log shows how both
// interleave. The override still delegates to the base class, which keeps the numbering the same
// as in a plain QuasiEnv.
class Recorder : public QuasiEnv {
public:
    // A shared pointer, because quotes made by step hold the same vector and write to it while the
    // environment runs them.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    Name qNewName(const String& base) override {
        log->push_back("newName " + qz::toUtf8(base));
        return QuasiEnv::qNewName(base);
    }
};
// Makes a quote that logs its label when it is run, not when it is built. An empty log therefore
// proves that the quote was never executed, even though it was passed to derivingUnbox.
template <class A>
Q<A> step(const std::shared_ptr<std::vector<std::string>>& log, std::string label, A value) {
    return Q<A>::action([log, label = std::move(label), value = std::move(value)](Quasi&) {
        log->push_back(label);
        return value;
    });
}

// Turns the outcome into a string so that a failure and its absence can be checked by one
// comparison. Exceptions of other types pass through.
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const QuoteFailure& e) {
        return e.description();
    }
    return "no failure";
}

// The expected unit is put together from the test's own version macro, so the names below also
// check the unit that the library was configured with.
const String unit = U"vector-" QZ_TEST_PROJECT_VERSION;
// These three helpers spell out the modules again instead of borrowing the library's helpers, so a
// wrong module there shows up as an unequal name.
Name unboxed(const char32_t* occ) { return mkNameG_tc(unit, U"Data.Vector.Unboxed.Base", occ); }
Name mm(const char32_t* occ) { return mkNameG_v(unit, U"Data.Vector.Generic.Mutable.Base", occ); }
Name vm(const char32_t* occ) { return mkNameG_v(unit, U"Data.Vector.Generic.Base", occ); }
// Builds the curried form AppT{AppT{ArrowT, a}, b}, the one arrow shape that the signature match
// accepts.
Type arrow(Type a, Type b) { return AppT{AppT{ArrowT{}, std::move(a)}, std::move(b)}; }

// The user's type T a, stored as (Int, a) under the context Eq a. The trees are never
// destroyed: their nodes are released through a worklist that static destruction may already
// have taken down.
const Name a = mkName(U"a");
// This tree, rep and eqA all use the same Name a, so the variable in the context is the one in
// both types. The definition of a has to stay above them, since objects in one source file are
// initialised in order of definition.
const Type& typ = *new Type(AppT{ConT{mkNameG_tc(U"main", U"M", U"T")}, VarT{a}});
const Type& rep =
    *new Type(AppT{AppT{ConT{mkNameG_tc(U"orvik-prim", U"Orvik.Tuple", U"(,)")}, ConT{mkNameG_tc(U"orvik-prim", U"Orvik.Types", U"Int")}}, VarT{a}});
const Type& eqA = *new Type(AppT{ConT{mkNameG_tc(U"orvik-prim", U"Orvik.Classes", U"Eq")}, VarT{a}});
const Exp& toRep = *new Exp(VarE{mkNameG_v(U"main", U"M", U"toRep")});
const Exp& fromRep = *new Exp(VarE{mkNameG_v(U"main", U"M", U"fromRep")});
// Stands for forall a. Eq a => T a -> (Int, a). The explicit forall is what carries the context
// into the generated instances.
Q<Type> signature() { return QM::pure(Type(ForallT{{PlainTV<Specificity>{a, Specificity::SpecifiedSpec}}, {eqA}, arrow(typ, rep)})); }

TEST(Deriving, SuffixCharacters) {
    struct Case {
        char32_t c;
        bool ok;
    };
    // The accepted non-ASCII cases are a Greek letter, an Arabic-Indic digit, a Roman numeral and
    // a fraction, so numbers count in the wide Unicode sense and not just as decimal digits.
    // U+0301 is a combining mark, neither letter nor number. The last two values test the upper
    // cutoff: 0x10FFFE is the first value it rejects, and 0x110000 lies outside Unicode.
    const Case cases[] = {{U'_', true},     {U'\'', true},    {U'#', true},      {U'a', true},      {U'Z', true},  {U'7', true},
                          {U'\u03bb', true}, {U'\u0663', true}, {U'\u2167', true}, {U'\u00bd', true}, {U'.', false}, {U' ', false},
                          {U'-', false},    {U'\u0301', false}, {0x10FFFE, false}, {0x110000, false}};
    for (const Case& c : cases) {
        // The cast makes the trace show the code point as a number.
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(validSuffixChar(c.c), c.ok);
    }
}

TEST(Deriving, RejectedSuffixesFailFirst) {
    struct Case {
        String suffix;
        const char* message;
    };
    // In the last case U+0301 is written as decimal 769 and the quote after it gets a backslash of
    // its own. No separator is needed between them, because a backslash cannot extend a numeric
    // escape.
    const Case cases[] = {
        {U"A.B", "\"A.B\" is not a valid constructor suffix!"},
        {U"a b", "\"a b\" is not a valid constructor suffix!"},
        {U"x-", "\"x-\" is not a valid constructor suffix!"},
        {U"e\u0301\"", "\"e\\769\\\"\" is not a valid constructor suffix!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qz::toUtf8(c.suffix));
        Recorder env;
        // A wrong signature too: only the suffix is reported, and nothing else runs.
        auto q = derivingUnbox(c.suffix, step(env.log, "sig", Type(VarT{a})), step(env.log, "to", toRep), step(env.log, "from", fromRep));
        // The failure is raised when the quote is run; building it above does not throw.
        EXPECT_EQ(failureOf([&] { runQ(env, q); }), c.message);
        // The log would also hold newName entries, so an empty one shows that no fresh name was
        // drawn and none of the three quotes ran.
        EXPECT_TRUE(env.log->empty());
    }
}

TEST(Deriving, SignatureShapes) {
    // A multiplicity arrow has one application more than the plain arrow. Peeling off rep and typ
    // leaves AppT{MulArrowT, one} where the match wants a bare ArrowT.
    const Type mulArrow = AppT{AppT{AppT{MulArrowT{}, ConT{oneName()}}, typ}, rep};
    // Each case misses at a different point. The type alone is an application, but its function
    // part is a constructor and not another application; the same type under a forall fails in the
    // same way after the context is taken off. A kind signature, parentheses and a visible forall
    // hide a valid arrow behind a node that the match does not look through.
    const Type cases[] = {typ, Type(ForallT{{}, {eqA}, typ}), mulArrow, Type(SigT{arrow(typ, rep), StarT{}}), Type(ParensT{arrow(typ, rep)}),
                          Type(ForallVisT{{}, arrow(typ, rep)})};
    for (const Type& sig : cases) {
        SCOPED_TRACE(qz::toUtf8(qz::show(sig)));
        Recorder env;
        auto q = derivingUnbox(U"T", step(env.log, "sig", sig), step(env.log, "to", toRep), step(env.log, "from", fromRep));
        EXPECT_EQ(failureOf([&] { runQ(env, q); }), "Expecting a type of the form: cxts => typ -> rep");
        // The full order of effects: five shared names, both conversions, the element's name, and
        // the signature at the very end. Moving any step would change this list, and the
        // fresh-name numbers in the tests below if a name were drawn earlier or later.
        EXPECT_EQ(*env.log, (std::vector<std::string>{"newName idx", "newName len", "newName mvec", "newName mvec'", "newName vec", "to",
                                                       "from", "newName val", "sig"}));
    }
    // No context: three instances with an empty one.
    QuasiEnv env;
    // A bare arrow is accepted too, and the empty suffix leaves only the prefixes as constructor
    // names.
    std::vector<Dec> ds = runQ(env, derivingUnbox(U"", QM::pure(arrow(typ, rep)), QM::pure(toRep), QM::pure(fromRep)));
    ASSERT_EQ(ds.size(), 5u);
    // Instances sit at the even positions, the two newtype declarations at 1 and 3.
    for (int i : {0, 2, 4}) EXPECT_TRUE(std::get<InstanceD>(ds[i].node().v).context.empty());
    EXPECT_EQ(std::get<NormalC>(std::get<NewtypeInstD>(ds[1].node().v).con.node().v).name, mkName(U"MV_"));
    EXPECT_EQ(std::get<NormalC>(std::get<NewtypeInstD>(ds[3].node().v).con.node().v).name, mkName(U"V_"));
}

// Compares trees rather than text, so name flavours and unique numbers count, which the rendered
// form does not fully show.
TEST(Deriving, TheFiveDeclarations) {
    QuasiEnv env;
    std::vector<Dec> ds = runQ(env, derivingUnbox(U"T1", signature(), QM::pure(toRep), QM::pure(fromRep)));
    ASSERT_EQ(ds.size(), 5u);
    // The numbers follow the order in which derivingUnbox draws the names from a new environment.
    // They are unique per run and not per method: all methods reuse the same six variables.
    const Name idx = mkNameU(U"idx", 0), len = mkNameU(U"len", 1), mvec = mkNameU(U"mvec", 2), mvec_ = mkNameU(U"mvec'", 3),
               vec = mkNameU(U"vec", 4), val = mkNameU(U"val", 5);
    const Name mvCon = mkName(U"MV_T1"), vCon = mkName(U"V_T1");
    const Bang bang{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    // A plain name without a number, used in both the head and the field of the mutable newtype,
    // where the two must agree.
    const Type s = VarT{mkName(U"s")};
    const Type mvFam = ConT{unboxed(U"MVector")}, vFam = ConT{unboxed(U"Vector")};

    EXPECT_EQ(ds[0], Dec(InstanceD{std::nullopt, {eqA}, AppT{ConT{unboxed(U"Unbox")}, typ}, {}}));
    // The field has the same family applied to rep instead of typ: the new vector is a wrapper
    // around the representation's vector. The newtype declarations take no context, unlike the
    // three instances.
    EXPECT_EQ(ds[1], Dec(NewtypeInstD{{}, std::nullopt, AppT{AppT{mvFam, s}, typ}, std::nullopt,
                                      NormalC{mvCon, {BangType{bang, AppT{AppT{mvFam, s}, rep}}}}, {}}));
    EXPECT_EQ(ds[3], Dec(NewtypeInstD{{}, std::nullopt, AppT{vFam, typ}, std::nullopt, NormalC{vCon, {BangType{bang, AppT{vFam, rep}}}}, {}}));

    const auto& m = std::get<InstanceD>(ds[2].node().v);
    EXPECT_EQ(m.context, Cxt{eqA});
    // The class and the family are both called MVector but come from different modules. The family
    // is passed without arguments, as the vector type that the class is about.
    EXPECT_EQ(m.type, Type(AppT{AppT{ConT{mkNameG_tc(unit, U"Data.Vector.Generic.Mutable.Base", U"MVector")}, mvFam}, typ}));
    // Two declarations for each of the 13 mutable methods; the immutable class has 7 methods and
    // so 14.
    ASSERT_EQ(m.decs.size(), 26u);
    const auto& v = std::get<InstanceD>(ds[4].node().v);
    EXPECT_EQ(v.type, Type(AppT{AppT{ConT{mkNameG_tc(unit, U"Data.Vector.Generic.Base", U"Vector")}, vFam}, typ}));
    ASSERT_EQ(v.decs.size(), 14u);

    const Exp liftM = VarE{mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"liftM")};
    const Pat mvP = ConP{mvCon, {}, {VarP{mvec}}};
    // Nests applications to the left, so f with x and y becomes AppE{AppE{f, x}, y}, matching how
    // the library builds a forwarded call.
    const auto call = [](Name f, std::vector<Exp> args) {
        Exp e = VarE{std::move(f)};
        for (Exp& x : args) e = AppE{std::move(e), std::move(x)};
        return e;
    };
    const auto fun = [](Name f, std::vector<Pat> ps, Exp body) { return Dec(FunD{f, {Clause{std::move(ps), NormalB{std::move(body)}, {}}}}); };
    // The pattern binds plain val, and the conversion appears only where the call uses it.
    const Exp element = AppE{toRep, VarE{val}};
    EXPECT_EQ(m.decs[0], Dec(PragmaD{InlineP{mm(U"basicLength"), Inline::Inline, RuleMatch::FunLike, AllPhases{}}}));
    EXPECT_EQ(m.decs[1], fun(mm(U"basicLength"), {mvP}, call(mm(U"basicLength"), {VarE{mvec}})));
    // A slice is returned directly, so the constructor is applied to the call without liftM.
    EXPECT_EQ(m.decs[3], fun(mm(U"basicUnsafeSlice"), {VarP{idx}, VarP{len}, mvP},
                             AppE{ConE{mvCon}, call(mm(U"basicUnsafeSlice"), {VarE{idx}, VarE{len}, VarE{mvec}})}));
    // Both arguments are unwrapped through the same constructor but bind different variables.
    EXPECT_EQ(m.decs[5], fun(mm(U"basicOverlaps"), {mvP, ConP{mvCon, {}, {VarP{mvec_}}}}, call(mm(U"basicOverlaps"), {VarE{mvec}, VarE{mvec_}})));
    // Here the constructor is lifted over the monadic result, while the element is converted on
    // its way into the call.
    EXPECT_EQ(m.decs[11], fun(mm(U"basicUnsafeReplicate"), {VarP{len}, VarP{val}},
                              InfixE{Exp(ConE{mvCon}), liftM, call(mm(U"basicUnsafeReplicate"), {VarE{len}, element})}));
    // Reading lifts fromRep instead of a constructor, since the result holds an element and not a
    // vector.
    EXPECT_EQ(m.decs[13], fun(mm(U"basicUnsafeRead"), {mvP, VarP{idx}}, InfixE{fromRep, liftM, call(mm(U"basicUnsafeRead"), {VarE{mvec}, VarE{idx}})}));
    EXPECT_EQ(m.decs[15], fun(mm(U"basicUnsafeWrite"), {mvP, VarP{idx}, VarP{val}}, call(mm(U"basicUnsafeWrite"), {VarE{mvec}, VarE{idx}, element})));
    // Freezing changes the kind of vector: the pattern unwraps MV_T1 and the result is wrapped in
    // V_T1.
    EXPECT_EQ(v.decs[1], fun(vm(U"basicUnsafeFreeze"), {mvP}, InfixE{Exp(ConE{vCon}), liftM, call(vm(U"basicUnsafeFreeze"), {VarE{mvec}})}));
    EXPECT_EQ(v.decs[13], fun(vm(U"elemseq"), {ConP{vCon, {}, {VarP{vec}}}, VarP{val}}, call(vm(U"elemseq"), {VarE{vec}, element})));
    for (std::size_t i = 0; i < 26; i += 2) {
        SCOPED_TRACE(i);
        const auto& fd = std::get<FunD>(m.decs[i + 1].node().v);
        EXPECT_EQ(m.decs[i], Dec(PragmaD{InlineP{fd.name, Inline::Inline, RuleMatch::FunLike, AllPhases{}}}));
    }
}

TEST(Deriving, RenderedDeclarations) {
    QuasiEnv env;
    std::vector<Dec> ds = runQ(env, derivingUnbox(U"T1", signature(), QM::pure(toRep), QM::pure(fromRep)));
    // Variable numbers in the text differ from those in the trees because the printer renumbers
    // them by first appearance. mvec carries 2 in the tree but prints as mvec_0, since basicLength
    // comes first; basicUnsafeSlice then gives idx_1 and len_2, and vec, drawn before val, prints
    // after it as vec_5. The names a, s and the constructors are plain and print without a number.
    const char* want =
        "instance Orvik.Classes.Eq a => Data.Vector.Unboxed.Base.Unbox (M.T a)\n"
        "newtype instance Data.Vector.Unboxed.Base.MVector s (M.T a)\n"
        "    = MV_T1 (Data.Vector.Unboxed.Base.MVector s\n"
        "                                              (Orvik.Tuple.(,) Orvik.Types.Int a))\n"
        "instance Orvik.Classes.Eq a => Data.Vector.Generic.Mutable.Base.MVector Data.Vector.Unboxed.Base.MVector\n"
        "                                                                        (M.T a)\n"
        "    where {{-# INLINE Data.Vector.Generic.Mutable.Base.basicLength #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicLength (MV_T1 mvec_0) = Data.Vector.Generic.Mutable.Base.basicLength mvec_0;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeSlice #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeSlice idx_1 len_2 (MV_T1 mvec_0) = MV_T1 (Data.Vector.Generic.Mutable.Base.basicUnsafeSlice idx_1 len_2 mvec_0);\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicOverlaps #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicOverlaps (MV_T1 mvec_0) (MV_T1 mvec'_3) = Data.Vector.Generic.Mutable.Base.basicOverlaps mvec_0 mvec'_3;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeNew #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeNew len_2 = MV_T1 `Orvik.Internal.Base.liftM` Data.Vector.Generic.Mutable.Base.basicUnsafeNew len_2;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicInitialize #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicInitialize (MV_T1 mvec_0) = Data.Vector.Generic.Mutable.Base.basicInitialize mvec_0;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeReplicate #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeReplicate len_2 val_4 = MV_T1 `Orvik.Internal.Base.liftM` Data.Vector.Generic.Mutable.Base.basicUnsafeReplicate len_2 (M.toRep val_4);\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeRead #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeRead (MV_T1 mvec_0) idx_1 = M.fromRep `Orvik.Internal.Base.liftM` Data.Vector.Generic.Mutable.Base.basicUnsafeRead mvec_0 idx_1;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeWrite #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeWrite (MV_T1 mvec_0) idx_1 val_4 = Data.Vector.Generic.Mutable.Base.basicUnsafeWrite mvec_0 idx_1 (M.toRep val_4);\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicClear #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicClear (MV_T1 mvec_0) = Data.Vector.Generic.Mutable.Base.basicClear mvec_0;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicSet #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicSet (MV_T1 mvec_0) val_4 = Data.Vector.Generic.Mutable.Base.basicSet mvec_0 (M.toRep val_4);\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeCopy #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeCopy (MV_T1 mvec_0) (MV_T1 mvec'_3) = Data.Vector.Generic.Mutable.Base.basicUnsafeCopy mvec_0 mvec'_3;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeMove #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeMove (MV_T1 mvec_0) (MV_T1 mvec'_3) = Data.Vector.Generic.Mutable.Base.basicUnsafeMove mvec_0 mvec'_3;\n"
        "           {-# INLINE Data.Vector.Generic.Mutable.Base.basicUnsafeGrow #-};\n"
        "           Data.Vector.Generic.Mutable.Base.basicUnsafeGrow (MV_T1 mvec_0) len_2 = MV_T1 `Orvik.Internal.Base.liftM` Data.Vector.Generic.Mutable.Base.basicUnsafeGrow mvec_0 len_2}\n"
        "newtype instance Data.Vector.Unboxed.Base.Vector (M.T a)\n"
        "    = V_T1 (Data.Vector.Unboxed.Base.Vector (Orvik.Tuple.(,) Orvik.Types.Int\n"
        "                                                             a))\n"
        "instance Orvik.Classes.Eq a => Data.Vector.Generic.Base.Vector Data.Vector.Unboxed.Base.Vector\n"
        "                                                               (M.T a)\n"
        "    where {{-# INLINE Data.Vector.Generic.Base.basicUnsafeFreeze #-};\n"
        "           Data.Vector.Generic.Base.basicUnsafeFreeze (MV_T1 mvec_0) = V_T1 `Orvik.Internal.Base.liftM` Data.Vector.Generic.Base.basicUnsafeFreeze mvec_0;\n"
        "           {-# INLINE Data.Vector.Generic.Base.basicUnsafeThaw #-};\n"
        "           Data.Vector.Generic.Base.basicUnsafeThaw (V_T1 vec_5) = MV_T1 `Orvik.Internal.Base.liftM` Data.Vector.Generic.Base.basicUnsafeThaw vec_5;\n"
        "           {-# INLINE Data.Vector.Generic.Base.basicLength #-};\n"
        "           Data.Vector.Generic.Base.basicLength (V_T1 vec_5) = Data.Vector.Generic.Base.basicLength vec_5;\n"
        "           {-# INLINE Data.Vector.Generic.Base.basicUnsafeSlice #-};\n"
        "           Data.Vector.Generic.Base.basicUnsafeSlice idx_1 len_2 (V_T1 vec_5) = V_T1 (Data.Vector.Generic.Base.basicUnsafeSlice idx_1 len_2 vec_5);\n"
        "           {-# INLINE Data.Vector.Generic.Base.basicUnsafeIndexM #-};\n"
        "           Data.Vector.Generic.Base.basicUnsafeIndexM (V_T1 vec_5) idx_1 = M.fromRep `Orvik.Internal.Base.liftM` Data.Vector.Generic.Base.basicUnsafeIndexM vec_5 idx_1;\n"
        "           {-# INLINE Data.Vector.Generic.Base.basicUnsafeCopy #-};\n"
        "           Data.Vector.Generic.Base.basicUnsafeCopy (MV_T1 mvec_0) (V_T1 vec_5) = Data.Vector.Generic.Base.basicUnsafeCopy mvec_0 vec_5;\n"
        "           {-# INLINE Data.Vector.Generic.Base.elemseq #-};\n"
        "           Data.Vector.Generic.Base.elemseq (V_T1 vec_5) val_4 = Data.Vector.Generic.Base.elemseq vec_5 (M.toRep val_4)}";
    // The comparison is exact, so line breaks, alignment and the absence of a final newline all
    // matter. A change in the order of methods would also shift the printed variable numbers.
    EXPECT_EQ(qz::toUtf8(qz::Orvik::Internal::Zyntax::Ppr::pprint(ds)), want);
}

} // namespace

} // namespace deriving_test_cpp
