// derivingUnbox beyond the fixed example: the shared record's type representation, conversions
// that stand in place wherever an element crosses, other accepted suffixes, and failures of the
// user's own quotes.
#include "Data/Vector/Unboxed/Deriving.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace deriving_elements_test_cpp {

namespace {

using namespace qz::Language::Lomen::Zyntax::Syntax;
namespace D = qz::Data::Vector::Unboxed::Deriving;
namespace Ty = qz::Data::Typeable;

// Only QuoteFailure is caught, so any other exception still reaches the test framework. A run that
// completes returns a fixed text, which makes a missing failure show up as a plain string
// mismatch.
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const QuoteFailure& e) {
        return e.description();
    }
    return "no failure";
}

// Never destroyed: tree nodes are released through a worklist that static destruction may
// already have taken down.
const Type& typ = *new Type(ConT{mkNameG_tc(U"main", U"M", U"T")});
const Type& rep = *new Type(ConT{mkNameG_tc(U"orvik-prim", U"Orvik.Types", U"Int")});
// The bare arrow T -> Int without a forall, so the instances built from it have an empty context.
Q<Type> plainSignature() { return QM::pure(Type(AppT{AppT{ArrowT{}, typ}, rep})); }

TEST(DerivingElements, CommonCarriesItsTypeRepresentation) {
    // Checked at compile time: the registration at the end of the header has to be visible here.
    static_assert(Ty::Typeable<D::Common>);
    const Ty::TyCon& ty = Ty::typeRepTyCon(Ty::someTypeRep<D::Common>());
    EXPECT_EQ(Ty::tyConName(ty), U"Common");
    EXPECT_EQ(Ty::tyConModule(ty), U"Data.Vector.Unboxed.Deriving");
    EXPECT_EQ(Ty::showTypeRep(Ty::someTypeRep<D::Common>()), U"Common");

    const Ty::TyCon& con = D::commonConTyCon();
    EXPECT_EQ(Ty::tyConName(con), U"'Common");
    EXPECT_EQ(Ty::tyConModule(con), U"Data.Vector.Unboxed.Deriving");
    EXPECT_EQ(Ty::tyConPackage(con), Ty::tyConPackage(ty));
    // The record type and its promoted constructor share package and module, so their names alone
    // must keep them distinct.
    EXPECT_FALSE(con == ty);
    // The two leading names and five pairs follow the field order of Common, so adding or
    // reordering fields changes this text.
    EXPECT_EQ(Ty::showTypeRep(Ty::typeRepKind(Ty::mkTrCon(con, {}))),
              U"Name -> Name -> (Pat,Exp) -> (Pat,Exp) -> (Pat,Exp) -> (Pat,Exp) -> (Pat,Exp) -> Common");
}

// Every occurrence of e inside x, counted through applications, infix uses and lambdas.
int occurrences(const Exp& x, const Exp& e) {
    // A match counts as one and is not searched further. Nodes other than applications and infix
    // uses are leaves: they add 1 when equal to e and 0 otherwise.
    if (x == e) return 1;
    if (const auto* a = std::get_if<AppE>(&x.node().v)) return occurrences(a->fun, e) + occurrences(a->arg, e);
    if (const auto* i = std::get_if<InfixE>(&x.node().v))
        return (i->left ? occurrences(*i->left, e) : 0) + occurrences(i->op, e) + (i->right ? occurrences(*i->right, e) : 0);
    return 0;
}

// The conversions are lambdas rather than names, which shows that the user's expression is
// inserted as a whole tree and not reduced. Both bind the same x and differ only in the function
// they call, and that is enough for tree equality to tell them apart.
TEST(DerivingElements, ConversionsStandInPlaceWhereElementsCross) {
    const Name x = mkName(U"x");
    const Exp toLam = LamE{{VarP{x}}, AppE{VarE{mkName(U"toInt")}, VarE{x}}};
    const Exp fromLam = LamE{{VarP{x}}, AppE{VarE{mkName(U"fromInt")}, VarE{x}}};
    QuasiEnv env;
    std::vector<Dec> ds = runQ(env, D::derivingUnbox(U"T", plainSignature(), QM::pure(toLam), QM::pure(fromLam)));
    ASSERT_EQ(ds.size(), 5u);
    // A new environment numbers fresh names from 0, and val is the sixth one drawn after idx, len,
    // mvec, mvec' and vec, hence 5.
    const Exp element = AppE{toLam, VarE{mkNameU(U"val", 5)}};

    // method base name -> (element conversions, read conversions), over both classes.
    std::map<std::u32string, std::pair<int, int>> seen;
    // Positions 2 and 4 hold the mutable and immutable class instances; the Unbox instance at 0
    // has no methods to count.
    for (int inst : {2, 4}) {
        for (const Dec& d : std::get<InstanceD>(ds[inst].node().v).decs) {
            const auto* f = std::get_if<FunD>(&d.node().v);
            if (!f) continue;
            const Exp& body = std::get<NormalB>(f->clauses.at(0).body).exp;
            auto& counts = seen[nameBase(f->name)];
            // Counts are added, not assigned, because basicLength, basicUnsafeSlice and
            // basicUnsafeCopy occur in both classes and share a key. For basicUnsafeReplicate the
            // left operand and the operator give 0 and the forwarded call gives 1, through its
            // last argument.
            counts.first += occurrences(body, element);
            counts.second += occurrences(body, fromLam);
            // toRep never stands bare: only applied to the element.
            EXPECT_EQ(occurrences(body, toLam), occurrences(body, element)) << qz::toUtf8(nameBase(f->name));
        }
    }
    const std::map<std::u32string, std::pair<int, int>> want = {
        {U"basicLength", {0, 0}},      {U"basicUnsafeSlice", {0, 0}},     {U"basicOverlaps", {0, 0}},
        {U"basicUnsafeNew", {0, 0}},   {U"basicInitialize", {0, 0}},      {U"basicUnsafeReplicate", {1, 0}},
        {U"basicUnsafeRead", {0, 1}},  {U"basicUnsafeWrite", {1, 0}},     {U"basicClear", {0, 0}},
        {U"basicSet", {1, 0}},         {U"basicUnsafeCopy", {0, 0}},      {U"basicUnsafeMove", {0, 0}},
        {U"basicUnsafeGrow", {0, 0}},  {U"basicUnsafeFreeze", {0, 0}},    {U"basicUnsafeThaw", {0, 0}},
        {U"basicUnsafeIndexM", {0, 1}}, {U"elemseq", {1, 0}},
    };
    // The 20 generated methods fold into 17 keys. Comparing whole maps also catches a method that
    // is missing or one that was added.
    EXPECT_EQ(seen, want);
}

TEST(DerivingElements, AcceptedSuffixesNameTheConstructors) {
    struct Case {
        String suffix;
        String mv, v;
    };
    // The empty suffix, digits alone, and non-ASCII letters mixed with the three accepted
    // punctuation marks. Since the prefix supplies the start of the constructor name, a suffix may
    // begin with a digit.
    const Case cases[] = {
        {U"", U"MV_", U"V_"},
        {U"42", U"MV_42", U"V_42"},
        {U"\u03bb\u0436'#_", U"MV_\u03bb\u0436'#_", U"V_\u03bb\u0436'#_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qz::toUtf8(c.suffix));
        QuasiEnv env;
        std::vector<Dec> ds = runQ(env, D::derivingUnbox(c.suffix, plainSignature(), QM::pure(Exp(VarE{mkName(U"t")})),
                                                         QM::pure(Exp(VarE{mkName(U"f")}))));
        ASSERT_EQ(ds.size(), 5u);
        const auto& mvInst = std::get<NewtypeInstD>(ds[1].node().v);
        EXPECT_EQ(std::get<NormalC>(mvInst.con.node().v).name, mkName(c.mv));
        EXPECT_EQ(std::get<NormalC>(std::get<NewtypeInstD>(ds[3].node().v).con.node().v).name, mkName(c.v));
        // The mutable family's state variable is the plain s, whatever the call.
        EXPECT_EQ(mvInst.type, Type(AppT{AppT{ConT{mkNameG_tc(U"vector-" QZ_TEST_PROJECT_VERSION, U"Data.Vector.Unboxed.Base", U"MVector")},
                                               VarT{mkName(U"s")}},
                                          typ}));
        // Patterns match through the constructor of their own vector kind.
        const auto& freeze = std::get<FunD>(std::get<InstanceD>(ds[4].node().v).decs.at(1).node().v);
        EXPECT_EQ(std::get<ConP>(freeze.clauses.at(0).pats.at(0).node().v).name, mkName(c.mv));
        const auto& thaw = std::get<FunD>(std::get<InstanceD>(ds[4].node().v).decs.at(3).node().v);
        EXPECT_EQ(std::get<ConP>(thaw.clauses.at(0).pats.at(0).node().v).name, mkName(c.v));
    }
}

TEST(DerivingElements, RejectedSuffixesAreRenderedAsStringLiterals) {
    struct Case {
        String suffix;
        const char* message;
    };
    // The escapes of the runtime's string rendering, "\&" included where the next character
    // would extend an escape.
    const Case cases[] = {
        {U"\x0eH", "\"\\SO\\&H\" is not a valid constructor suffix!"},
        {U"e\u03011", "\"e\\769\\&1\" is not a valid constructor suffix!"},
        {U"a\tb", "\"a\\tb\" is not a valid constructor suffix!"},
        {U"ok\\", "\"ok\\\\\" is not a valid constructor suffix!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        QuasiEnv env;
        // The whole suffix is rendered, not just the offending character. In the first case \SO
        // followed by H would read as the escape \SOH, and in the second \769 followed by 1 would
        // read as \7691, so both need the separator; the tab before b does not.
        EXPECT_EQ(failureOf([&] { runQ(env, D::derivingUnbox(c.suffix, plainSignature(), QM::pure(Exp(VarE{mkName(U"t")})),
                                                              QM::pure(Exp(VarE{mkName(U"f")})))); }),
                  c.message);
    }
}

// Each case makes one quote fail and lists the labels that must have run by then. The signature is
// the first quote passed in but the last to run, so its failure appears only after both
// conversions.
TEST(DerivingElements, FailuresOfTheUsersQuotesPassThrough) {
    struct Case {
        const char* failing;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"to", {"to"}},
        {"from", {"to", "from"}},
        {"sig", {"to", "from", "sig"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // Shared ownership lets each copy of an action append to one log.
        auto log = std::make_shared<std::vector<std::string>>();
        const auto quote = [&](const char* label, auto value) -> Q<decltype(value)> {
            using A = decltype(value);
            const bool fails = std::string(label) == c.failing;
            return Q<A>::action([log, label = std::string(label), value, fails](Quasi&) {
                // Logged before the throw, so the failing quote is itself part of the expected
                // list.
                log->push_back(label);
                if (fails) throwQuoteFailure("bad " + label);
                return value;
            });
        };
        QuasiEnv env;
        auto q = D::derivingUnbox(U"T", quote("sig", Type(AppT{AppT{ArrowT{}, typ}, rep})), quote("to", Exp(VarE{mkName(U"t")})),
                                  quote("from", Exp(VarE{mkName(U"f")})));
        EXPECT_EQ(failureOf([&] { runQ(env, q); }), std::string("bad ") + c.failing);
        EXPECT_EQ(*log, c.ran);
    }
}

} // namespace

} // namespace deriving_elements_test_cpp
