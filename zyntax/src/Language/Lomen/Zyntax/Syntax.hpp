/*
 * Picks, by the static type of a value, the code that builds the expression for it: lift and
 * liftTyped forward to LiftInstance<T>, and the instances here cover integers, words, the unit
 * value, characters, lists and pairs. Lists and pairs call lift again on their parts, so nested
 * data is handled by recursion over the type. Single values give a finished tree at once; a list
 * with an unfinished part gives an action that waits for a Quasi environment. The headers included
 * at the end build on these declarations, so they come after the namespace closes, and the
 * once-only guard ends the circle when ByteArray.hpp includes this header back.
 */
#pragma once
// The syntax trees of Lomen code generated at compile time (those of
// Orvik.Internal.Zyntax.Syntax, re-exported here), the quotation monad `Q`, and the `Lift` class
// that turns a value into the expression rebuilding it.
//
// `lift` and `liftTyped` produce their trees as pure Q values. What an action may ask while it
// runs (reification, fresh names, failure, recovery) is in Language/Lomen/Zyntax/Quasi.hpp;
// the environment that stands for the compiler in Language/Lomen/Zyntax/QuasiEnv.hpp.
#include "Language/Lomen/Zyntax/Lift.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

// Declared here, so that unqualified uses of the trees' Fixity inside this namespace never meet
// qz::Fixity (generic representations) in a file that includes both.
using qz::Orvik::Internal::Zyntax::Syntax::Fixity;
// The fixity of an operator declared without one (9, left-associative); defined beside the
// printer of the trees, named here with the rest of the facility.
using qz::Orvik::Internal::Zyntax::Ppr::defaultFixity;
// The trees themselves, re-exported.
using Orvik::Internal::Zyntax::Syntax::AllPhases, Orvik::Internal::Zyntax::Syntax::AnnP,
      Orvik::Internal::Zyntax::Syntax::AnnTarget, Orvik::Internal::Zyntax::Syntax::AnyclassStrategy,
      Orvik::Internal::Zyntax::Syntax::AppE, Orvik::Internal::Zyntax::Syntax::AppKindT,
      Orvik::Internal::Zyntax::Syntax::AppT, Orvik::Internal::Zyntax::Syntax::AppTypeE,
      Orvik::Internal::Zyntax::Syntax::ArithSeqE, Orvik::Internal::Zyntax::Syntax::Arity,
      Orvik::Internal::Zyntax::Syntax::ArrowT, Orvik::Internal::Zyntax::Syntax::AsP,
      Orvik::Internal::Zyntax::Syntax::Bang, Orvik::Internal::Zyntax::Syntax::BangP,
      Orvik::Internal::Zyntax::Syntax::BangType, Orvik::Internal::Zyntax::Syntax::BeforePhase,
      Orvik::Internal::Zyntax::Syntax::BindS, Orvik::Internal::Zyntax::Syntax::BndrVis,
      Orvik::Internal::Zyntax::Syntax::Body, Orvik::Internal::Zyntax::Syntax::Bytes,
      Orvik::Internal::Zyntax::Syntax::BytesPrimL, Orvik::Internal::Zyntax::Syntax::Callconv,
      Orvik::Internal::Zyntax::Syntax::CaseE, Orvik::Internal::Zyntax::Syntax::CharL,
      Orvik::Internal::Zyntax::Syntax::CharPos, Orvik::Internal::Zyntax::Syntax::CharPrimL,
      Orvik::Internal::Zyntax::Syntax::CharTyLit, Orvik::Internal::Zyntax::Syntax::ClassD,
      Orvik::Internal::Zyntax::Syntax::ClassI, Orvik::Internal::Zyntax::Syntax::ClassOpI,
      Orvik::Internal::Zyntax::Syntax::Clause, Orvik::Internal::Zyntax::Syntax::ClosedTypeFamilyD,
      Orvik::Internal::Zyntax::Syntax::CompE, Orvik::Internal::Zyntax::Syntax::CompleteP,
      Orvik::Internal::Zyntax::Syntax::Con, Orvik::Internal::Zyntax::Syntax::ConE,
      Orvik::Internal::Zyntax::Syntax::ConNode, Orvik::Internal::Zyntax::Syntax::ConP,
      Orvik::Internal::Zyntax::Syntax::ConT, Orvik::Internal::Zyntax::Syntax::CondE,
      Orvik::Internal::Zyntax::Syntax::ConstrainedE, Orvik::Internal::Zyntax::Syntax::ConstraintT,
      Orvik::Internal::Zyntax::Syntax::Cxt, Orvik::Internal::Zyntax::Syntax::DataConI,
      Orvik::Internal::Zyntax::Syntax::DataD, Orvik::Internal::Zyntax::Syntax::DataFamilyD,
      Orvik::Internal::Zyntax::Syntax::DataInstD, Orvik::Internal::Zyntax::Syntax::Dec,
      Orvik::Internal::Zyntax::Syntax::DecNode, Orvik::Internal::Zyntax::Syntax::DecidedStrictness,
      Orvik::Internal::Zyntax::Syntax::DefaultD, Orvik::Internal::Zyntax::Syntax::DefaultSigD,
      Orvik::Internal::Zyntax::Syntax::DerivClause, Orvik::Internal::Zyntax::Syntax::DerivStrategy,
      Orvik::Internal::Zyntax::Syntax::DoE, Orvik::Internal::Zyntax::Syntax::DoublePrimL,
      Orvik::Internal::Zyntax::Syntax::EqualityT, Orvik::Internal::Zyntax::Syntax::Exp,
      Orvik::Internal::Zyntax::Syntax::ExpNode, Orvik::Internal::Zyntax::Syntax::ExplBidir,
      Orvik::Internal::Zyntax::Syntax::ExportF, Orvik::Internal::Zyntax::Syntax::FamilyI,
      Orvik::Internal::Zyntax::Syntax::FamilyResultSig, Orvik::Internal::Zyntax::Syntax::FieldExp,
      Orvik::Internal::Zyntax::Syntax::FieldPat, Orvik::Internal::Zyntax::Syntax::FixityDirection,
      Orvik::Internal::Zyntax::Syntax::FloatPrimL, Orvik::Internal::Zyntax::Syntax::ForallC,
      Orvik::Internal::Zyntax::Syntax::ForallE, Orvik::Internal::Zyntax::Syntax::ForallT,
      Orvik::Internal::Zyntax::Syntax::ForallVisE, Orvik::Internal::Zyntax::Syntax::ForallVisT,
      Orvik::Internal::Zyntax::Syntax::Foreign, Orvik::Internal::Zyntax::Syntax::ForeignD,
      Orvik::Internal::Zyntax::Syntax::FromPhase, Orvik::Internal::Zyntax::Syntax::FromR,
      Orvik::Internal::Zyntax::Syntax::FromThenR, Orvik::Internal::Zyntax::Syntax::FromThenToR,
      Orvik::Internal::Zyntax::Syntax::FromToR, Orvik::Internal::Zyntax::Syntax::FunD,
      Orvik::Internal::Zyntax::Syntax::FunDep, Orvik::Internal::Zyntax::Syntax::GadtC,
      Orvik::Internal::Zyntax::Syntax::GetFieldE, Orvik::Internal::Zyntax::Syntax::Guard,
      Orvik::Internal::Zyntax::Syntax::GuardedB, Orvik::Internal::Zyntax::Syntax::ImplBidir,
      Orvik::Internal::Zyntax::Syntax::ImplicitParamBindD,
      Orvik::Internal::Zyntax::Syntax::ImplicitParamT,
      Orvik::Internal::Zyntax::Syntax::ImplicitParamVarE, Orvik::Internal::Zyntax::Syntax::ImportF,
      Orvik::Internal::Zyntax::Syntax::InfixC, Orvik::Internal::Zyntax::Syntax::InfixD,
      Orvik::Internal::Zyntax::Syntax::InfixE, Orvik::Internal::Zyntax::Syntax::InfixP,
      Orvik::Internal::Zyntax::Syntax::InfixPatSyn, Orvik::Internal::Zyntax::Syntax::InfixT,
      Orvik::Internal::Zyntax::Syntax::Info, Orvik::Internal::Zyntax::Syntax::InjectivityAnn,
      Orvik::Internal::Zyntax::Syntax::Inline, Orvik::Internal::Zyntax::Syntax::InlineP,
      Orvik::Internal::Zyntax::Syntax::InstanceD, Orvik::Internal::Zyntax::Syntax::InstanceDec,
      Orvik::Internal::Zyntax::Syntax::IntPrimL, Orvik::Internal::Zyntax::Syntax::Integer,
      Orvik::Internal::Zyntax::Syntax::IntegerL, Orvik::Internal::Zyntax::Syntax::InvisP,
      Orvik::Internal::Zyntax::Syntax::KiSigD, Orvik::Internal::Zyntax::Syntax::Kind,
      Orvik::Internal::Zyntax::Syntax::KindSig, Orvik::Internal::Zyntax::Syntax::KindedTV,
      Orvik::Internal::Zyntax::Syntax::LabelE, Orvik::Internal::Zyntax::Syntax::LamCaseE,
      Orvik::Internal::Zyntax::Syntax::LamCasesE, Orvik::Internal::Zyntax::Syntax::LamE,
      Orvik::Internal::Zyntax::Syntax::LetE, Orvik::Internal::Zyntax::Syntax::LetS,
      Orvik::Internal::Zyntax::Syntax::LineP, Orvik::Internal::Zyntax::Syntax::ListE,
      Orvik::Internal::Zyntax::Syntax::ListP, Orvik::Internal::Zyntax::Syntax::ListT,
      Orvik::Internal::Zyntax::Syntax::Lit, Orvik::Internal::Zyntax::Syntax::LitE,
      Orvik::Internal::Zyntax::Syntax::LitP, Orvik::Internal::Zyntax::Syntax::LitT,
      Orvik::Internal::Zyntax::Syntax::Loc, Orvik::Internal::Zyntax::Syntax::MDoE,
      Orvik::Internal::Zyntax::Syntax::Match, Orvik::Internal::Zyntax::Syntax::ModName,
      Orvik::Internal::Zyntax::Syntax::Module, Orvik::Internal::Zyntax::Syntax::ModuleAnnotation,
      Orvik::Internal::Zyntax::Syntax::ModuleInfo, Orvik::Internal::Zyntax::Syntax::MulArrowT,
      Orvik::Internal::Zyntax::Syntax::MultiIfE, Orvik::Internal::Zyntax::Syntax::Name,
      Orvik::Internal::Zyntax::Syntax::NameFlavour, Orvik::Internal::Zyntax::Syntax::NameG,
      Orvik::Internal::Zyntax::Syntax::NameIs, Orvik::Internal::Zyntax::Syntax::NameL,
      Orvik::Internal::Zyntax::Syntax::NameQ, Orvik::Internal::Zyntax::Syntax::NameS,
      Orvik::Internal::Zyntax::Syntax::NameSpace, Orvik::Internal::Zyntax::Syntax::NameU,
      Orvik::Internal::Zyntax::Syntax::NamespaceSpecifier,
      Orvik::Internal::Zyntax::Syntax::NewtypeD, Orvik::Internal::Zyntax::Syntax::NewtypeInstD,
      Orvik::Internal::Zyntax::Syntax::NewtypeStrategy, Orvik::Internal::Zyntax::Syntax::NoBindS,
      Orvik::Internal::Zyntax::Syntax::NoSig, Orvik::Internal::Zyntax::Syntax::NormalB,
      Orvik::Internal::Zyntax::Syntax::NormalC, Orvik::Internal::Zyntax::Syntax::NormalG,
      Orvik::Internal::Zyntax::Syntax::NumTyLit, Orvik::Internal::Zyntax::Syntax::OccName,
      Orvik::Internal::Zyntax::Syntax::OpaqueP, Orvik::Internal::Zyntax::Syntax::OpenTypeFamilyD,
      Orvik::Internal::Zyntax::Syntax::OrP, Orvik::Internal::Zyntax::Syntax::Overlap,
      Orvik::Internal::Zyntax::Syntax::ParS, Orvik::Internal::Zyntax::Syntax::ParensE,
      Orvik::Internal::Zyntax::Syntax::ParensP, Orvik::Internal::Zyntax::Syntax::ParensT,
      Orvik::Internal::Zyntax::Syntax::ParentName, Orvik::Internal::Zyntax::Syntax::Pat,
      Orvik::Internal::Zyntax::Syntax::PatG, Orvik::Internal::Zyntax::Syntax::PatNode,
      Orvik::Internal::Zyntax::Syntax::PatSynArgs, Orvik::Internal::Zyntax::Syntax::PatSynD,
      Orvik::Internal::Zyntax::Syntax::PatSynDir, Orvik::Internal::Zyntax::Syntax::PatSynI,
      Orvik::Internal::Zyntax::Syntax::PatSynSigD, Orvik::Internal::Zyntax::Syntax::PatSynType,
      Orvik::Internal::Zyntax::Syntax::Phases, Orvik::Internal::Zyntax::Syntax::PkgName,
      Orvik::Internal::Zyntax::Syntax::PlainTV, Orvik::Internal::Zyntax::Syntax::Pragma,
      Orvik::Internal::Zyntax::Syntax::PragmaD, Orvik::Internal::Zyntax::Syntax::Pred,
      Orvik::Internal::Zyntax::Syntax::PrefixPatSyn, Orvik::Internal::Zyntax::Syntax::PrimTyConI,
      Orvik::Internal::Zyntax::Syntax::ProjectionE, Orvik::Internal::Zyntax::Syntax::PromotedConsT,
      Orvik::Internal::Zyntax::Syntax::PromotedInfixT,
      Orvik::Internal::Zyntax::Syntax::PromotedNilT, Orvik::Internal::Zyntax::Syntax::PromotedT,
      Orvik::Internal::Zyntax::Syntax::PromotedTupleT,
      Orvik::Internal::Zyntax::Syntax::PromotedUInfixT, Orvik::Internal::Zyntax::Syntax::Range,
      Orvik::Internal::Zyntax::Syntax::Rational, Orvik::Internal::Zyntax::Syntax::RationalL,
      Orvik::Internal::Zyntax::Syntax::RecC, Orvik::Internal::Zyntax::Syntax::RecConE,
      Orvik::Internal::Zyntax::Syntax::RecGadtC, Orvik::Internal::Zyntax::Syntax::RecP,
      Orvik::Internal::Zyntax::Syntax::RecS, Orvik::Internal::Zyntax::Syntax::RecUpdE,
      Orvik::Internal::Zyntax::Syntax::RecordPatSyn, Orvik::Internal::Zyntax::Syntax::Role,
      Orvik::Internal::Zyntax::Syntax::RoleAnnotD, Orvik::Internal::Zyntax::Syntax::RuleBndr,
      Orvik::Internal::Zyntax::Syntax::RuleMatch, Orvik::Internal::Zyntax::Syntax::RuleP,
      Orvik::Internal::Zyntax::Syntax::RuleVar, Orvik::Internal::Zyntax::Syntax::SCCP,
      Orvik::Internal::Zyntax::Syntax::Safety, Orvik::Internal::Zyntax::Syntax::SigD,
      Orvik::Internal::Zyntax::Syntax::SigE, Orvik::Internal::Zyntax::Syntax::SigP,
      Orvik::Internal::Zyntax::Syntax::SigT, Orvik::Internal::Zyntax::Syntax::SourceStrictness,
      Orvik::Internal::Zyntax::Syntax::SourceUnpackedness,
      Orvik::Internal::Zyntax::Syntax::SpecialiseInstP,
      Orvik::Internal::Zyntax::Syntax::SpecialiseP, Orvik::Internal::Zyntax::Syntax::Specificity,
      Orvik::Internal::Zyntax::Syntax::StandaloneDerivD, Orvik::Internal::Zyntax::Syntax::StarT,
      Orvik::Internal::Zyntax::Syntax::StaticE, Orvik::Internal::Zyntax::Syntax::Stmt,
      Orvik::Internal::Zyntax::Syntax::StmtNode, Orvik::Internal::Zyntax::Syntax::StockStrategy,
      Orvik::Internal::Zyntax::Syntax::StrTyLit, Orvik::Internal::Zyntax::Syntax::StrictType,
      Orvik::Internal::Zyntax::Syntax::String, Orvik::Internal::Zyntax::Syntax::StringL,
      Orvik::Internal::Zyntax::Syntax::StringPrimL, Orvik::Internal::Zyntax::Syntax::TildeP,
      Orvik::Internal::Zyntax::Syntax::TupE, Orvik::Internal::Zyntax::Syntax::TupP,
      Orvik::Internal::Zyntax::Syntax::TupleT, Orvik::Internal::Zyntax::Syntax::TyConI,
      Orvik::Internal::Zyntax::Syntax::TyLit, Orvik::Internal::Zyntax::Syntax::TySynD,
      Orvik::Internal::Zyntax::Syntax::TySynEqn, Orvik::Internal::Zyntax::Syntax::TySynInstD,
      Orvik::Internal::Zyntax::Syntax::TyVarBndr, Orvik::Internal::Zyntax::Syntax::TyVarI,
      Orvik::Internal::Zyntax::Syntax::TyVarSig, Orvik::Internal::Zyntax::Syntax::Type,
      Orvik::Internal::Zyntax::Syntax::TypeAnnotation, Orvik::Internal::Zyntax::Syntax::TypeDataD,
      Orvik::Internal::Zyntax::Syntax::TypeE, Orvik::Internal::Zyntax::Syntax::TypeFamilyHead,
      Orvik::Internal::Zyntax::Syntax::TypeNode, Orvik::Internal::Zyntax::Syntax::TypeP,
      Orvik::Internal::Zyntax::Syntax::TypedBracketE, Orvik::Internal::Zyntax::Syntax::TypedRuleVar,
      Orvik::Internal::Zyntax::Syntax::TypedSpliceE, Orvik::Internal::Zyntax::Syntax::UInfixE,
      Orvik::Internal::Zyntax::Syntax::UInfixP, Orvik::Internal::Zyntax::Syntax::UInfixT,
      Orvik::Internal::Zyntax::Syntax::UnboundVarE, Orvik::Internal::Zyntax::Syntax::UnboxedSumE,
      Orvik::Internal::Zyntax::Syntax::UnboxedSumP, Orvik::Internal::Zyntax::Syntax::UnboxedSumT,
      Orvik::Internal::Zyntax::Syntax::UnboxedTupE, Orvik::Internal::Zyntax::Syntax::UnboxedTupP,
      Orvik::Internal::Zyntax::Syntax::UnboxedTupleT, Orvik::Internal::Zyntax::Syntax::Unidir,
      Orvik::Internal::Zyntax::Syntax::Uniq, Orvik::Internal::Zyntax::Syntax::Unlifted,
      Orvik::Internal::Zyntax::Syntax::ValD, Orvik::Internal::Zyntax::Syntax::ValueAnnotation,
      Orvik::Internal::Zyntax::Syntax::VarBangType, Orvik::Internal::Zyntax::Syntax::VarE,
      Orvik::Internal::Zyntax::Syntax::VarI, Orvik::Internal::Zyntax::Syntax::VarP,
      Orvik::Internal::Zyntax::Syntax::VarStrictType, Orvik::Internal::Zyntax::Syntax::VarT,
      Orvik::Internal::Zyntax::Syntax::ViaStrategy, Orvik::Internal::Zyntax::Syntax::ViewP,
      Orvik::Internal::Zyntax::Syntax::WildCardT, Orvik::Internal::Zyntax::Syntax::WildP,
      Orvik::Internal::Zyntax::Syntax::WordPrimL, Orvik::Internal::Zyntax::Syntax::isSymbolASCII,
      Orvik::Internal::Zyntax::Syntax::isVarSymChar, Orvik::Internal::Zyntax::Syntax::manyName,
      Orvik::Internal::Zyntax::Syntax::mkBytes, Orvik::Internal::Zyntax::Syntax::mkName,
      Orvik::Internal::Zyntax::Syntax::mkNameG, Orvik::Internal::Zyntax::Syntax::mkNameG_d,
      Orvik::Internal::Zyntax::Syntax::mkNameG_tc, Orvik::Internal::Zyntax::Syntax::mkNameG_v,
      Orvik::Internal::Zyntax::Syntax::mkNameL, Orvik::Internal::Zyntax::Syntax::mkNameQ,
      Orvik::Internal::Zyntax::Syntax::mkNameS, Orvik::Internal::Zyntax::Syntax::mkNameU,
      Orvik::Internal::Zyntax::Syntax::mk_tup_name, Orvik::Internal::Zyntax::Syntax::nameBase,
      Orvik::Internal::Zyntax::Syntax::nameModule, Orvik::Internal::Zyntax::Syntax::namePackage,
      Orvik::Internal::Zyntax::Syntax::okSymChar, Orvik::Internal::Zyntax::Syntax::oneName,
      Orvik::Internal::Zyntax::Syntax::operator<=>, Orvik::Internal::Zyntax::Syntax::operator==,
      Orvik::Internal::Zyntax::Syntax::showName, Orvik::Internal::Zyntax::Syntax::showName_,
      Orvik::Internal::Zyntax::Syntax::tupleDataName,
      Orvik::Internal::Zyntax::Syntax::tupleTypeName,
      Orvik::Internal::Zyntax::Syntax::unboxedTupleDataName,
      Orvik::Internal::Zyntax::Syntax::unboxedTupleTypeName;

// An expression known to have the type T.
template <class T>
struct TExp {
    // The tree carries no trace of T, which exists only in the C++ type: TExp<Int> and TExp<Word>
    // can hold equal trees and are still different types. Nothing here checks the tree against T,
    // so whoever fills this member vouches for the match, and whoever reads it out drops that
    // knowledge.
    Exp unType;
};

// ---- the quotation monad ------------------------------------------------------------------------
// (Q, runQ, fail and the tag QM are in Language/Lomen/Zyntax/Lift.hpp.)

// ---- the Lift class -----------------------------------------------------------------------------

// (LiftInstance, LiftDefaults and the concept Lift are in Language/Lomen/Zyntax/Lift.hpp.)
template <Lift T>
Q<Exp> lift(const T& x) {
    // The choice is made at compile time from T alone. A type that does not satisfy the Lift
    // concept is refused at the call itself, so supporting a new type means adding a LiftInstance
    // specialization for it, declared before the first lift of that type.
    return LiftInstance<T>::lift(x);
}
// Same dispatch as lift, but the result keeps T in its type. The instances below write only lift
// themselves, so a liftTyped for them can come only from their LiftDefaults base.
template <Lift T>
Q<TExp<T>> liftTyped(const T& x) {
    // With T deduced from x, an Int gives a Q<TExp<Int>> and a list of them a
    // Q<TExp<std::vector<Int>>>, whatever the shape of the tree inside.
    return LiftInstance<T>::liftTyped(x);
}

// An integer literal; a word is written as its unsigned value.
Exp integerLitE(const Integer& i);
// The conversion goes straight from Word to Integer and not through Int, because a Word above the
// largest Int would turn negative on the way: the Word with all bits set has to come out as the
// largest Word and not as -1.
Exp wordLitE(Word w);

// An instance derives from LiftDefaults of the type it serves and supplies the untyped lift. It
// has to be declared before anything lifts an Int, since C++ does not allow a template to be
// specialized after it has been implicitly instantiated for the same type.
template <>
struct LiftInstance<Int> : LiftDefaults<Int> {
    // A negative value stays a single literal: -3 gives LitE over an IntegerL of -3, with no
    // negation node around it. The result is a plain value, so it can be taken out with runQ
    // without an environment.
    static Q<Exp> lift(Int x) { return {integerLitE(Integer(x))}; }
};
// Kept apart from the Int instance so that the value takes the unsigned path. The tree does not
// record which of the two it came from: Int 5 and Word 5 lift to the same literal, and the code
// around the literal has to settle its type.
template <>
struct LiftInstance<Word> : LiftDefaults<Word> {
    static Q<Exp> lift(Word x) { return {wordLitE(x)}; }
};
// The unit value: the unit constructor "()" of the runtime's tuple module.
const Name& unitConName();
// Refers to the constructor by its global name, so the generated code means the runtime's unit
// whatever is in scope where the tree is used.
template <>
struct LiftInstance<Unit> : LiftDefaults<Unit> {
    // The argument has no name because Unit has just one value: the tree is the same on each call,
    // a bare constructor with nothing applied to it.
    static Q<Exp> lift(Unit) { return {Exp(ConE{unitConName()})}; }
};
// Characters have a literal node of their own, so they do not pass through integerLitE as Int
// does.
template <>
struct LiftInstance<Char> : LiftDefaults<Char> {
    // The character 'a' lifts to LitE over a CharL of 'a'. A std::vector of Char therefore becomes
    // a ListE of such literals and not a StringL, since the list instance below treats all element
    // types alike.
    static Q<Exp> lift(Char x) { return {Exp(LitE{CharL{x}})}; }
};
// A list lifts to the list expression of its lifted elements, in order. The elements' actions
// run, in order, when the result runs; elements that are plain values give a plain value. One
// action runs them all, so a long list nests no binds.
template <Lift A>
struct LiftInstance<std::vector<A>> : LiftDefaults<std::vector<A>> {
    // Works in two passes. The first lifts each element and notes whether all the results are
    // plain values; the second assembles the ListE, either right away or inside one action. For
    // the Int list {4, 7} both parts are plain, so the result is a plain ListE of the literals 4
    // and 7. An empty list takes the plain route too and gives an empty ListE.
    static Q<Exp> lift(const std::vector<A>& xs) {
        std::vector<Q<Exp>> parts;
        parts.reserve(xs.size());
        // Starts true so that an empty list counts as plain and needs no environment; from there
        // it can only turn false.
        bool pure = true;
        for (const A& x : xs) {
            // The qualified name is needed: inside this struct a bare lift would find the static
            // member, which takes a whole list, and hide the namespace function. An element whose
            // lift gives an action is only stored here; the action waits in parts until the result
            // runs.
            parts.push_back(Syntax::lift(x));
            // One action among the parts makes the whole list an action. Once the flag is false
            // isPure is not asked again, but the loop goes on, because the remaining elements
            // still have to be lifted.
            pure = pure && parts.back().isPure();
        }
        // Shared by both routes, which differ only in how they get at part i. It asks for the
        // indices 0 to n - 1, once each and in ascending order. The plain route relies on the
        // "once", since it moves the parts out; the action route relies on the order, since that
        // is the order in which effects happen.
        auto items = [](auto&& each, std::size_t n) {
            std::vector<Exp> out;
            out.reserve(n);
            for (std::size_t i = 0; i < n; ++i) out.push_back(each(i));
            return Exp(ListE{std::move(out)});
        };
        // Each part is already a value, so the expressions can be moved out without an
        // environment. The lambda may hold parts by reference because items finishes before this
        // function returns. Moving from the elements leaves the vector's length alone, so
        // parts.size() stays right.
        if (pure)
            return {items([&parts](std::size_t i) { return std::move(parts[i]).takePure(); },
                          parts.size())};
        // The action outlives this call, so it takes parts over by move instead of referring to
        // the local vector. Plain parts stay in the vector beside the actions and are run at their
        // own place, which keeps the items in list order.
        return Q<Exp>::action([parts = std::move(parts), items](Quasi& env) {
            // The parts are run in place and not moved from, as the action may be run more than
            // once and has to find them intact. If one part's run throws, the later parts are not
            // run and no ListE is built.
            return items([&](std::size_t i) { return parts[i].run(env); }, parts.size());
        });
    }
};
// A pair lifts to the tuple of its lifted components; the first component's action runs
// before the second's.
template <Lift A, Lift B>
struct LiftInstance<std::pair<A, B>> : LiftDefaults<std::pair<A, B>> {
    // The result is a two-item TupE whatever the component types are. The pair {3, {4, 5}} gives a
    // TupE of the literal 3 and a second TupE of 4 and 5; nested pairs are not flattened into a
    // triple.
    static Q<Exp> lift(const std::pair<A, B>& p) {
        // The two lift calls below are function arguments, which C++ may evaluate in either order.
        // That only decides which Q is built first; the order in which their actions run is left
        // to liftA2, so the first component has to stay its first Q argument.
        return QM::liftA2(
            [](Exp a, Exp b) {
                // The items of a TupE are optional, so each component is wrapped explicitly; a
                // pair has both, so neither item is left empty. Taking a and b by value lets them
                // be moved into the node.
                return Exp(
                    TupE{{std::optional<Exp>(std::move(a)), std::optional<Exp>(std::move(b))}});
            },
            Syntax::lift(p.first), Syntax::lift(p.second));
    }
};

} // namespace qz::Language::Lomen::Zyntax::Syntax

// The module's services beyond the trees (makeRelativeToProject and the other quotation-monad
// operations, addrToByteArray and its name): in headers of their own that build on the trees,
// brought in here so that the module header gives the whole module.
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Language/Lomen/Zyntax/Syntax/ByteArray.hpp"
