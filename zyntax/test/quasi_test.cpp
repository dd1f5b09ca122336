// The quotation monad over an environment: deferred actions, failure and recovery, fresh names,
// registration and reification through QuasiEnv, project-relative paths, typed code.
#include "Language/Lomen/Zyntax/CodeDo.hpp"
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Language/Lomen/Zyntax/Syntax/ByteArray.hpp"
#include "qz/Functor.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quasi_test_cpp {

namespace {

using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Int;
using qz::IOException;

// Logs every request before answering it as QuasiEnv does.
class Recorder : public QuasiEnv {
public:
    std::vector<std::string> log;
    // The request is logged before it is passed on, so one that fails or throws still leaves its
    // entry. Requests without an override here are answered by QuasiEnv and leave no trace.
    std::optional<Info> qLookupInfo(const Name& n) override {
        log.push_back("lookup " + qz::toUtf8(nameBase(n)));
        return QuasiEnv::qLookupInfo(n);
    }
    Name qNewName(const String& base) override {
        log.push_back("newName " + qz::toUtf8(base));
        return QuasiEnv::qNewName(base);
    }
    std::optional<Fixity> qReifyFixity(const Name& n) override {
        log.push_back("fixity " + qz::toUtf8(nameBase(n)));
        return QuasiEnv::qReifyFixity(n);
    }
    void qRunIO(const std::function<void()>& io) override {
        log.push_back("runIO");
        QuasiEnv::qRunIO(io);
    }
    void qAddDependentFile(const std::string& path) override {
        log.push_back("addDependentFile " + path);
        QuasiEnv::qAddDependentFile(path);
    }
    std::string qGetPackageRoot() override {
        log.push_back("getPackageRoot");
        return QuasiEnv::qGetPackageRoot();
    }
};

// The three helpers share package and module and differ only in the kind of name: type
// constructor, data constructor or variable.
Name tc(const char32_t* s) { return mkNameG_tc(U"main", U"M", s); }
Name dc(const char32_t* s) { return mkNameG_d(U"main", U"M", s); }
Name var(const char32_t* s) { return mkNameG_v(U"main", U"M", s); }
// Builds the function type as ArrowT applied to a and then to b. Longer types nest in the second
// argument, as in arrow(intT, arrow(VarT{a}, ra)).
Type arrow(Type a, Type b) { return AppT{AppT{ArrowT{}, std::move(a)}, std::move(b)}; }
const Bang lazy{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};

// Catches only quotation failures; anything else leaves the function and fails the test. The "no
// failure" text is also what the EXPECT_NE checks below compare with, so it must not match a real
// message.
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const QuoteFailure& e) {
        return e.description();
    }
    return "no failure";
}

TEST(Quasi, PureActionsStayValues) {
    Q<Int> p = QM::pure(Int(3));
    EXPECT_TRUE(p.isPure());
    Q<Int> q = QM::bind(p, [](Int x) { return QM::pure(x + 1); });
    // The result can only be a value already if bind called the continuation while building, so a
    // continuation given to bind may run before runQ.
    EXPECT_TRUE(q.isPure());
    EXPECT_EQ(runQ(q), 4);
    EXPECT_TRUE(QM::fmap([](Int x) { return x * 2; }, p).isPure());
    // A fresh name depends on the environment's counter, so it cannot be settled while building.
    EXPECT_FALSE(newName(U"x").isPure());
}

TEST(Quasi, TheClassTablesReachQ) {
    static_assert(qz::MonadFail<QM>);
    QuasiEnv env;
    Q<Int> q = qz::fmap([](Name n) { return Int(nameBase(n).size()); }, newName(U"abc"));
    EXPECT_EQ(runQ(env, q), 3);
    // q is run again inside this action, giving 4 * 10 + 3 = 43 and using up another fresh name.
    Q<Int> both = QM::liftA2([](Int a, Int b) { return a * 10 + b; }, QM::pure(Int(4)), q);
    EXPECT_EQ(runQ(env, both), 43);
    EXPECT_EQ(runQ(env, QM::then_(newName(U"x"), QM::pure(Int(5)))), 5);
    // The counter stands at 3 here: q took 0, its second run inside both took 1, and the discarded
    // newName before the 5 took 2.
    EXPECT_EQ(runQ(env, newName(U"y")), mkNameU(U"y", 3));
}

TEST(Quasi, FailRaisesWhenRunAndRecoverCatchesOnlyIt) {
    Q<Int> f = fail<Int>("boom");   // building raises nothing
    EXPECT_EQ(failureOf([&] { runQ(f); }), "boom");
    EXPECT_THROW(runQ(f), IOException);
    // The handler comes first and the guarded action second. In the next check the guarded action
    // succeeds, so the handler's 7 is not used.
    EXPECT_EQ(runQ(recover(QM::pure(Int(7)), f)), 7);
    EXPECT_EQ(runQ(recover(QM::pure(Int(7)), QM::pure(Int(1)))), 1);
    // An error call and runIO's I/O error pass through.
    Q<Int> err = runIO([]() -> Int { throw qz::ErrorCall("bad"); });
    EXPECT_THROW(runQ(recover(QM::pure(Int(7)), err)), qz::ErrorCall);
    Q<Int> io = runIO([]() -> Int { throw qz::userError("io"); });
    EXPECT_THROW(runQ(recover(QM::pure(Int(7)), io)), IOException);
    // QuoteFailure is itself an IOException, as the check on f above shows, so EXPECT_THROW cannot
    // tell the two apart. The QuoteFailure handler has to come first, or the IOException one would
    // swallow both.
    try {
        runQ(recover(QM::pure(Int(7)), io));
    } catch (const QuoteFailure&) {
        ADD_FAILURE() << "runIO's error became a quotation failure";
    } catch (const IOException&) {
    }
    // MonadFail through the tag.
    EXPECT_EQ(failureOf([] { runQ(QM::fail<Int>("tag")); }), "tag");
}

TEST(Quasi, ActionsRunInSequenceOrder) {
    Recorder env;
    // The declaration must be registered first, since both the reify of T and the fixity request
    // for MkT fail on unknown names.
    env.addDec(DataD{{}, tc(U"T"), {}, std::nullopt, {NormalC{dc(U"MkT"), {}}}, {}});
    auto q = QM::bind(newName(U"a"), [](Name a) {
        return QM::bind(reify(tc(U"T")), [a](Info) {
            return QM::bind(reifyFixity(dc(U"MkT")), [a](std::optional<Fixity> f) {
                return QM::fmap([a, f](Name b) { return std::pair{a == b, f.has_value()}; }, newName(U"a"));
            });
        });
    });
    // Building the chain of binds has asked the environment for nothing; all four requests come
    // from the runQ below.
    EXPECT_TRUE(env.log.empty());
    auto [same, hasFixity] = runQ(env, q);
    // Both names were asked for with the base "a", yet they differ, because each request takes a
    // new number.
    EXPECT_FALSE(same);
    EXPECT_FALSE(hasFixity);
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName a", "lookup T", "fixity MkT", "newName a"}));
}

TEST(Quasi, FreshNamesComeFromOneCounter) {
    QuasiEnv env;
    Name a = runQ(env, newName(U"x"));
    Name b = runQ(env, newName(U"x"));
    Name c = runQ(env, newName(U"y"));
    EXPECT_EQ(a, mkNameU(U"x", 0));
    EXPECT_EQ(b, mkNameU(U"x", 1));
    // The counter is shared across base names: y gets 2 although no y was made before.
    EXPECT_EQ(c, mkNameU(U"y", 2));
}

TEST(Quasi, UnknownNamesFailAndLookupsDoNot) {
    QuasiEnv env;
    EXPECT_EQ(failureOf([&] { runQ(env, reify(tc(U"Nope"))); }), "M.Nope is not in scope at a reify");
    // The Maybe form reports an unknown name as an empty result where reify fails, so a caller can
    // probe for a name without recover.
    EXPECT_EQ(runQ(env, reifyMaybe(tc(U"Nope"))), std::nullopt);
    EXPECT_NE(failureOf([&] { runQ(env, reifyFixity(tc(U"Nope"))); }), "no failure");
    EXPECT_NE(failureOf([&] { runQ(env, reifyRoles(tc(U"Nope"))); }), "no failure");
    EXPECT_NE(failureOf([&] { runQ(env, reifyType(tc(U"Nope"))); }), "no failure");
    // The failure of an unknown name is an ordinary quotation failure, so recover can replace it
    // with a default fixity.
    EXPECT_EQ(runQ(env, recover(QM::pure(std::optional<Fixity>{Fixity{1, FixityDirection::InfixL}}), reifyFixity(tc(U"Nope")))),
              (Fixity{1, FixityDirection::InfixL}));
}

TEST(QuasiEnv, DataDeclarationsRegisterConstructorsAndSelectors) {
    QuasiEnv env;
    Name a = mkName(U"a");
    std::vector<TyVarBndr<BndrVis>> bs{PlainTV<BndrVis>{a, BndrVis::BndrReq}};
    Type intT = ConT{tc(U"Int")};
    Dec d = DataD{{}, tc(U"R"), bs, std::nullopt,
                  {RecC{dc(U"MkR"), {VarBangType{var(U"field"), lazy, intT}, VarBangType{var(U"other"), lazy, VarT{a}}}},
                   NormalC{dc(U"Z"), {}}},
                  {}};
    env.addDec(d);
    // The declared type applied to its own binder. It is the result of both constructors and the
    // argument of both selectors.
    Type ra = AppT{ConT{tc(U"R")}, VarT{a}};
    // The same variable with a different flag: the declaration's binder carries visibility, while
    // the forall in a constructor's type carries specificity.
    std::vector<TyVarBndr<Specificity>> sbs{PlainTV<Specificity>{a, Specificity::SpecifiedSpec}};
    EXPECT_EQ(runQ(env, reify(tc(U"R"))), Info(TyConI{d}));
    // Registering the data type also makes its constructors known. MkR takes its fields in order
    // and returns the type: forall a. Int -> a -> R a, with R as the parent.
    EXPECT_EQ(runQ(env, reify(dc(U"MkR"))), Info(DataConI{dc(U"MkR"), ForallT{sbs, {}, arrow(intT, arrow(VarT{a}, ra))}, tc(U"R")}));
    EXPECT_EQ(runQ(env, reify(dc(U"Z"))), Info(DataConI{dc(U"Z"), ForallT{sbs, {}, ra}, tc(U"R")}));
    // A selector goes from the whole type to its field, here R a -> Int. Unlike the constructor
    // types, it is given without a forall.
    EXPECT_EQ(runQ(env, reify(var(U"field"))), Info(VarI{var(U"field"), arrow(ra, intT), std::nullopt}));
    EXPECT_EQ(runQ(env, reify(var(U"other"))), Info(VarI{var(U"other"), arrow(ra, VarT{a}), std::nullopt}));
    // No role annotation has been added yet, so the one parameter is reported as nominal.
    EXPECT_EQ(runQ(env, reifyRoles(tc(U"R"))), std::vector<Role>{Role::NominalR});
    // Without a kind signature: a star per binder to star.
    EXPECT_EQ(runQ(env, reifyType(tc(U"R"))), arrow(StarT{}, StarT{}));
    // A known constructor without a fixity declaration gives an empty result, whereas an unknown
    // name makes the same request fail.
    EXPECT_EQ(runQ(env, reifyFixity(dc(U"MkR"))), std::nullopt);

    // These three declarations arrive after the data type and replace the answers checked above:
    // the nominal role, the missing fixity and the kind worked out from the binders.
    env.addDec(RoleAnnotD{tc(U"R"), {Role::RepresentationalR}});
    env.addDec(InfixD{Fixity{5, FixityDirection::InfixR}, NamespaceSpecifier::NoNamespaceSpecifier, dc(U"MkR")});
    env.addDec(KiSigD{tc(U"R"), arrow(ConstraintT{}, StarT{})});
    EXPECT_EQ(runQ(env, reifyRoles(tc(U"R"))), std::vector<Role>{Role::RepresentationalR});
    EXPECT_EQ(runQ(env, reifyFixity(dc(U"MkR"))), (Fixity{5, FixityDirection::InfixR}));
    EXPECT_EQ(runQ(env, reifyType(tc(U"R"))), arrow(ConstraintT{}, StarT{}));
}

TEST(QuasiEnv, FamiliesCollectInstancesInOrderAndClassesTheirMethods) {
    QuasiEnv env;
    Name a = mkName(U"a");
    Dec fam = DataFamilyD{tc(U"F"), {PlainTV<BndrVis>{a, BndrVis::BndrReq}}, std::nullopt};
    Dec i1 = DataInstD{{}, std::nullopt, AppT{ConT{tc(U"F")}, ConT{tc(U"Int")}}, std::nullopt, {NormalC{dc(U"FInt"), {}}}, {}};
    Dec i2 = NewtypeInstD{{}, std::nullopt, AppT{ConT{tc(U"F")}, ConT{tc(U"Bool")}}, std::nullopt,
                          NormalC{dc(U"FBool"), {BangType{lazy, ConT{tc(U"Int")}}}}, {}};
    // The family has to come before its instances, because an instance without a registered family
    // is refused. The instances are then listed in the order in which they were added.
    env.addDecs({fam, i1, i2});
    EXPECT_EQ(runQ(env, reify(tc(U"F"))), Info(FamilyI{fam, {i1, i2}}));
    // A constructor of an instance returns the instance's own type, so FBool is Int -> F Bool. No
    // variables occur, so there is no forall, and the parent is the family F.
    EXPECT_EQ(runQ(env, reify(dc(U"FBool"))),
              Info(DataConI{dc(U"FBool"), arrow(ConT{tc(U"Int")}, AppT{ConT{tc(U"F")}, ConT{tc(U"Bool")}}), tc(U"F")}));
    // An instance of an unregistered family is refused.
    EXPECT_THROW(env.addDec(DataInstD{{}, std::nullopt, ConT{tc(U"G")}, std::nullopt, {}, {}}), IOException);

    Type method = arrow(VarT{a}, ConT{tc(U"Int")});
    Dec cls = ClassD{{}, tc(U"C"), {PlainTV<BndrVis>{a, BndrVis::BndrReq}}, {}, {SigD{var(U"m"), method}}};
    Dec inst = InstanceD{std::nullopt, {}, AppT{ConT{tc(U"C")}, ConT{tc(U"Int")}}, {}};
    env.addDecs({cls, inst});
    EXPECT_EQ(runQ(env, reify(tc(U"C"))), Info(ClassI{cls, {inst}}));
    // The method's type is the signature as written in the class; no class constraint or forall is
    // put around it.
    EXPECT_EQ(runQ(env, reify(var(U"m"))), Info(ClassOpI{var(U"m"), method, tc(U"C")}));
    // The kind is built from the binders as for a data type, but it ends in ConstraintT because
    // the name is a class.
    EXPECT_EQ(runQ(env, reifyType(tc(U"C"))), arrow(StarT{}, ConstraintT{}));

    // Registers an answer directly under a name, for things that have no declaration to derive it
    // from.
    env.addInfo(tc(U"Int#"), PrimTyConI{tc(U"Int#"), 0, true});
    EXPECT_EQ(runQ(env, reify(tc(U"Int#"))), Info(PrimTyConI{tc(U"Int#"), 0, true}));
}

TEST(QuasiEnv, SynonymsThatReachThemselvesAreRefused) {
    const auto syn = [](const char32_t* n, Type rhs) { return Dec(TySynD{tc(n), {}, std::move(rhs)}); };
    const auto refusal = [](QuasiEnv& env, const Dec& d) {
        try {
            env.addDec(d);
        } catch (const IOException& e) {
            return e.description();
        }
        // Both returns of the lambda must have the same type, so the literal is turned into a
        // std::string explicitly.
        return std::string("accepted");
    };
    QuasiEnv env;
    // A synonym that mentions itself is refused even inside an argument. Maybe was never
    // registered and does not matter to the check.
    EXPECT_EQ(refusal(env, syn(U"S", AppT{ConT{tc(U"Maybe")}, ConT{tc(U"S")}})),
              "addDec: the type synonym M.S refers to itself");
    // The refused declaration left nothing behind: S is still unknown.
    EXPECT_EQ(runQ(env, reifyMaybe(tc(U"S"))), std::nullopt);
    // A refers to B, which does not exist yet. Unknown names are accepted, so a cycle may only
    // show up when a later synonym is added.
    EXPECT_EQ(refusal(env, syn(U"A", ConT{tc(U"B")})), "accepted");
    EXPECT_EQ(refusal(env, syn(U"C", AppT{ConT{tc(U"Maybe")}, ConT{tc(U"A")}})), "accepted");
    // This would close the loop B to C to A to B. Neither A nor C was circular when added, so the
    // check has to follow synonyms registered earlier and not just look at the new right-hand
    // side.
    EXPECT_EQ(refusal(env, syn(U"B", AppT{ConT{tc(U"Maybe")}, ConT{tc(U"C")}})),
              "addDec: the type synonym M.B refers to itself");
    // Reaching A twice is not a cycle. B was refused, so the search from A ends at an unknown
    // name.
    EXPECT_EQ(refusal(env, syn(U"D", AppT{ConT{tc(U"A")}, ConT{tc(U"A")}})), "accepted");
}

TEST(Quasi, PackageRootAndProjectRelativePaths) {
    Recorder unset;
    EXPECT_EQ(failureOf([&] { runQ(unset, getPackageRoot()); }), "getPackageRoot: no package root is set");
    struct Case {
        const char* root;
        const char* path;
        const char* want;
        // Whether the package root is requested at all. An absolute path is returned unchanged
        // without asking, so it would work even with no root set.
        bool asks;
    };
    // The rows pin the joining rules: a root ending in a slash gets no second one, an empty path
    // gives the root itself, an empty root leaves the path alone, and "c:/x" counts as relative
    // because it does not start with a slash.
    const Case cases[] = {
        {"/pkg", "/abs/file", "/abs/file", false}, {"/pkg", "//x", "//x", false},  {"/pkg", "data/file", "/pkg/data/file", true},
        {"/pkg/", "data/file", "/pkg/data/file", true}, {"/pkg", "", "/pkg", true}, {"", "rel", "rel", true},
        {"/pkg", "c:/x", "/pkg/c:/x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + c.path);
        // A new recorder for each row keeps the log down to the requests of that one path.
        Recorder env;
        env.setPackageRoot(c.root);
        EXPECT_EQ(runQ(env, makeRelativeToProject(c.path)), c.want);
        EXPECT_EQ(env.log.size(), c.asks ? 1u : 0u);
    }
}

TEST(Quasi, TypedCodeBindsInOrder) {
    Recorder env;
    Code<Int> c = bindCode(newName(U"n"), [](Name n) { return Code<Int>{QM::pure(TExp<Int>{VarE{n}})}; });
    EXPECT_EQ(runQ(env, c.examineCode).unType, Exp(VarE{mkNameU(U"n", 0)}));
    // The first action runs for its effect only: it takes number 1 from the counter although the
    // resulting code is just k.
    Code<Int> d = qz::Language::Lomen::Zyntax::CodeDo::then_(newName(U"m"), Code<Int>{QM::pure(TExp<Int>{VarE{mkName(U"k")}})});
    EXPECT_EQ(runQ(env, d.examineCode).unType, Exp(VarE{mkName(U"k")}));
    Code<Int> e = qz::Language::Lomen::Zyntax::CodeDo::bind(newName(U"z"), [](Name n) { return Code<Int>{QM::pure(TExp<Int>{VarE{n}})}; });
    // The number is 2 because n took 0 and the discarded m took 1.
    EXPECT_EQ(runQ(env, e.examineCode).unType, Exp(VarE{mkNameU(U"z", 2)}));
    EXPECT_EQ(env.log, (std::vector<std::string>{"newName n", "newName m", "newName z"}));
}

TEST(Syntax, AddrToByteArrayCopiesOnce) {
    unsigned char bytes[] = {1, 2, 3, 250};
    auto arr = addrToByteArray(4, bytes);
    // The source is changed after the call; the comparison below still finds 1 in the first byte,
    // so the array holds its own copy.
    bytes[0] = 9;
    ASSERT_EQ(arr.size(), 4);
    EXPECT_EQ(std::memcmp(arr.contents(), "\x01\x02\x03\xfa", 4), 0);
    EXPECT_FALSE(arr.pinned());
    // A length of zero is accepted together with a null address.
    EXPECT_EQ(addrToByteArray(0, nullptr).size(), 0);
    // The version macro is joined to the literal before it at compile time, so it has to expand to
    // a string literal.
    EXPECT_EQ(addrToByteArrayName(),
              mkNameG_v(U"zyntax-" QZ_TEST_PROJECT_VERSION, U"Language.Lomen.Zyntax.Syntax", U"addrToByteArray"));
    // The shown form has the module and the base name but leaves out the package.
    EXPECT_EQ(qz::toUtf8(showName(addrToByteArrayName())), "Language.Lomen.Zyntax.Syntax.addrToByteArray");
}

} // namespace

} // namespace quasi_test_cpp

namespace quasi_deep_test_cpp {

using namespace qz::Language::Lomen::Zyntax::Syntax;
using qz::Int;

// Binds chained as long as the input, nested to the left and to the right, run without
// growing the stack a frame per link.
TEST(Quasi, LongChainsOfBindsRun) {
    const Int n = qz_test::deepSize(1000000, 20000);
    QuasiEnv env;
    Q<Int> left = QM::pure(Int(0));
    // Each round wraps the whole previous chain as the first argument of a new bind. The newName
    // in every link keeps it an action; with pure links the chain would collapse to a value while
    // being built and nothing deep would be run.
    for (Int k = 0; k < n; ++k)
        left = QM::bind(std::move(left), [](Int x) { return QM::fmap([x](Name) { return x + 1; }, newName(U"v")); });
    // Each link adds 1 to a start of 0, so the result equals the number of links that ran.
    EXPECT_EQ(runQ(env, left), n);

    // A local struct is used because the function has to call itself from inside the continuation.
    struct Right {
        static Q<Int> from(Int k, Int n) {
            if (k == n) return QM::pure(k);
            // The rest of the chain is built only when the continuation runs, so at any time just
            // the next link exists. The value passed on is k, and the chain ends when it reaches
            // n.
            return QM::bind(QM::fmap([k](Name) { return k; }, newName(U"w")), [n](Int j) { return from(j + 1, n); });
        }
    };
    EXPECT_EQ(runQ(env, Right::from(0, n / 10)), n / 10);
}

// A Q built by copying it into each bind (the loop a user writes first) copies a count, not
// the chain: a long loop builds in time linear in its length, and running it, or a copy of
// it, does the work each time.
TEST(Quasi, CopiedChainsAreShared) {
    const Int n = qz_test::deepSize(200000, 20000);
    QuasiEnv env;
    // Counts runs of the innermost action. It is captured by reference, so it must outlive every
    // run of the chain.
    Int runs = 0;
    Q<Int> acc = Q<Int>::action([&runs](Quasi&) {
        ++runs;
        return Int(0);
    });
    // acc is passed without std::move, unlike in the test above, so each round copies it. The step
    // returns an action and not a pure value, which keeps the chain from being evaluated early.
    for (Int k = 0; k < n; ++k) acc = QM::bind(acc, [](Int x) { return Q<Int>::action([x](Quasi&) { return x + 1; }); });
    const Q<Int> copy = acc;
    EXPECT_EQ(runQ(env, acc), n);
    EXPECT_EQ(runQ(env, copy), n);
    // One run for acc and one for copy: the two share the structure of the chain but not its
    // results.
    EXPECT_EQ(runs, 2);
}

} // namespace quasi_deep_test_cpp
