/*
 * Builds, as syntax trees, the instance declarations and mapping lambdas for the Invariant and
 * Invariant2 classes from a reified data type. The derive path checks and builds the instance head
 * first, then the method body, while the make path runs the same head checks but returns just the
 * lambda. For the body, the last instance types are paired with fresh function names in a table,
 * each constructor field's type is folded into a mapper, and the mappers rebuild the constructor
 * inside a case match. Fresh names, reification and synonym expansion go through the Quasi
 * environment, so the order of calls decides the order of names.
 */
#include "Data/Functor/Invariant/Zyntax.hpp"

#include "Data/Functor/Invariant.hpp"
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/IO.hpp"
#include "qz/Utf8.hpp"

namespace qz::Data::Functor::Invariant::Zyntax {

using namespace Syn;
using qz::Language::Lomen::Zyntax::Syntax::throwQuoteFailure;
namespace Ppr = qz::Orvik::Internal::Zyntax::Ppr;

namespace detail {
// Runs the expansion at once in the caller's environment, so the plain C++ code here gets a Type
// back instead of a pending Q action.
Type resolveTypeSynonymsIn(Quasi& env, const Type& t) { return runQ(env, D::resolveTypeSynonyms(t)); }
} // namespace detail

namespace {

using Mapper = std::function<Exp(const Exp&)>;

std::string utf8(const String& s) { return qz::toUtf8(s); }
std::string printed(const Type& t) { return utf8(Ppr::pprint(t)); }
const String& className(InvariantClass c) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const String one = U"Invariant", two = U"Invariant2";
    return c == InvariantClass::Invariant ? one : two;
}
Exp app(Exp f, Exp x) { return AppE{std::move(f), std::move(x)}; }
Exp var(const Name& n) { return VarE{n}; }

// Reached through the ft_bad_app mapper, so it fires when that mapper is applied to an expression,
// not while the field type is being folded.
[[noreturn]] void failBadField(const Name& con) {
    throwQuoteFailure("Constructor \u2018" + utf8(nameBase(con)) + "\u2018 must only use its last two type variable(s) within" +
                      " the last two argument(s) of a data type");
}

// Mappers call their parts' mappers from inside their own: as deep as the field type.
Exp simpleLambdaIn(Quasi& env, const Mapper& f) {
    return Stack::deep([&] {
        Name n = env.qNewName(U"n");
        return Exp(LamE{{Pat(VarP{n})}, f(var(n))});
    });
}

// Matches con and rebuilds it with each field mapped. With two mappers f and g the match reads:
// con a b -> con (f a) (g b). Pattern variables and mappers pair up by position, so mappers must
// hold exactly one entry per field, in field order. With no mappers the body is the bare
// constructor.
Match simpleConstructorMatchIn(Quasi& env, const Name& con, const std::vector<Mapper>& mappers) {
    std::vector<Name> args = runQ(env, newNameList(U"_arg", Int(mappers.size())));
    std::vector<Pat> pats;
    for (const Name& a : args) pats.emplace_back(VarP{a});
    Exp body = ConE{con};
    for (size_t i = 0; i < mappers.size(); ++i) body = app(std::move(body), mappers[i](var(args[i])));
    return Match{ConP{con, {}, std::move(pats)}, NormalB{std::move(body)}, {}};
}

// A tuple has a single constructor, so one match covers the whole case. Boxed and unboxed tuples
// differ just in the constructor name, which is picked from the arity.
Exp simpleTupleCaseIn(Quasi& env, const TupleSort& sort, const std::vector<Mapper>& mappers, const Exp& x) {
    const Name con = std::holds_alternative<Boxed>(sort) ? tupleDataName(std::get<Boxed>(sort).arity)
                                                         : unboxedTupleDataName(std::get<Unboxed>(sort).arity);
    return CaseE{x, {simpleConstructorMatchIn(env, con, mappers)}};
}

// The cases that turn a field's type into the expression mapping it.
FFoldType<Mapper> invmapCases(Quasi& env, const MapperTable& table, const Name& con) {
    FFoldType<Mapper> ft;
    // A field part that mentions no mapped variable passes through as the same expression, with no
    // wrapper around it.
    ft.ft_triv = [](const Exp& x) { return x; };
    // The first name of a table entry maps forward and the second backward; ft_co_var below takes
    // the second. The name is copied into the returned mapper, which then no longer needs the
    // table.
    ft.ft_var = [&table](const Name& a) -> Mapper {
        Name m = table.at(a).first;
        return [m](const Exp& x) { return app(var(m), x); };
    };
    ft.ft_co_var = [&table](const Name& a) -> Mapper {
        Name m = table.at(a).second;
        return [m](const Exp& x) { return app(var(m), x); };
    };
    // Each mapper owns the mappers of its parts: moved in, never copied, as a copy of a
    // std::function copies everything it holds and a deep field type would cost its square;
    // and held as a chain's parts are (qz/IO.hpp), so that the mapper of a field type as deep
    // as the input is released in bounded stack.
    ft.ft_fun = [&env](Mapper g, Mapper h) -> Mapper {
        return [&env, g = qz::detail::deepOwned(std::move(g)), h = qz::detail::deepOwned(std::move(h))](const Exp& x) {
            // For a function x the result is \b -> h (x (g b)): g converts the new argument before
            // the call and h the result after it. If g applies contra and h applies cov, this
            // yields \b -> cov (x (contra b)).
            return simpleLambdaIn(env, [&](const Exp& b) { return (*h)(app(x, (*g)(b))); });
        };
    };
    ft.ft_tup = [&env](TupleSort sort, std::vector<Mapper> ms) -> Mapper {
        return [&env, sort, ms = qz::detail::deepOwned(std::move(ms))](const Exp& x) { return simpleTupleCaseIn(env, sort, *ms, x); };
    };
    // Maps under a type constructor by calling the class method on x, with two function arguments
    // for each triple. One triple selects the one-argument method, any other count the
    // two-argument one.
    ft.ft_ty_app = [&env, &table](bool co, std::vector<std::tuple<Type, Mapper, Mapper>> triples) -> Mapper {
        return [&env, &table, co, triples = qz::detail::deepOwned(std::move(triples))](const Exp& x) {
            Exp e = var(triples->size() == 1 ? invmapValName() : invmap2ValName());
            for (const auto& [t, r, r_] : *triples) {
                // A bare mapped variable already has named functions, so these are passed directly
                // instead of being wrapped in lambdas. When co is set the pair is swapped: cov,
                // contra becomes contra, cov. The other branch does not look at co and uses r and
                // r_ in the order the triple gives them.
                auto n = varTToName_maybe(t);
                if (n && table.contains(*n)) {
                    const auto& [cov, contra] = table.at(*n);
                    e = app(app(std::move(e), var(co ? contra : cov)), var(co ? cov : contra));
                } else {
                    // Sequenced: the forward lambda's fresh name comes first.
                    Exp forward = simpleLambdaIn(env, r);
                    Exp backward = simpleLambdaIn(env, r_);
                    e = app(app(std::move(e), std::move(forward)), std::move(backward));
                }
            }
            return app(std::move(e), x);
        };
    };
    ft.ft_bad_app = [con](const Exp&) -> Exp { failBadField(con); };
    // The binders are dropped and the mapper of the quantified body is used as it is.
    ft.ft_forall = [](std::vector<TyVarBndr<Specificity>>, Mapper r) { return r; };
    return ft;
}

Match matchForConstructorIn(Quasi& env, InvariantClass c, const MapperTable& table, const ConstructorInfo& con) {
    std::vector<Name> keys;
    for (const auto& [k, v] : table) keys.push_back(k);
    // Two conditions reject a constructor: its own context mentions a mapped variable, or the
    // table has fewer entries than the class needs. The second catches repeated variables: with n
    // = 2 and last types a and a, the second emplace adds nothing, so the size is 1 and 1 < 2
    // throws.
    const bool constrained = std::any_of(con.constructorContext.begin(), con.constructorContext.end(),
                                         [&](const Pred& p) { return predMentionsName(p, keys); });
    if (constrained || Int(table.size()) < fromEnum(c))
        throwQuoteFailure("Constructor \u2018" + utf8(nameBase(con.constructorName)) +
                          "\u2018 must be truly polymorphic in the last argument(s) of the data type");
    // Synonyms are expanded before folding, so a mapped variable hidden behind a synonym is
    // visible to the fold. The fields keep their order, which simpleConstructorMatchIn relies on.
    std::vector<Type> fields;
    for (const Type& t : con.constructorFields) fields.push_back(detail::resolveTypeSynonymsIn(env, t));
    const FFoldType<Mapper> cases = invmapCases(env, table, con.constructorName);
    std::vector<Mapper> mappers;
    for (const Type& t : fields) mappers.push_back(foldFieldTypeIn(env, cases, c, table, t));
    return simpleConstructorMatchIn(env, con.constructorName, mappers);
}

// The last n instance types name the mapped variables. They are taken after synonym expansion,
// as the head checks see them: a family instance whose last argument is a synonym for a
// variable derives instead of failing on the unexpanded form.
MapperTable mapperTableIn(Quasi& env, Int n, const std::vector<Type>& instTypes, const std::vector<Name>& cov,
                          const std::vector<Name>& contra) {
    MapperTable table;
    // With three instance types and n = 2, from is 1, so type 1 pairs with cov[0] and contra[0],
    // and type 2 with cov[1] and contra[1]. With fewer than n types, from is 0 and the table comes
    // out short, which matchForConstructorIn rejects.
    const size_t from = instTypes.size() > size_t(n) ? instTypes.size() - size_t(n) : 0;
    for (size_t i = from, k = 0; i < instTypes.size(); ++i, ++k)
        table.emplace(varTToName(detail::resolveTypeSynonymsIn(env, instTypes[i])), std::pair{cov[k], contra[k]});
    return table;
}

// Builds the complete lambda. Its parameters interleave the functions and end with the value: for
// n = 2 they are cov0, contra0, cov1, contra1, value.
Exp makeInvmapForConsIn(Quasi& env, InvariantClass c, Options opts, const Name& parent, const std::vector<Type>& instTypes,
                        const std::vector<ConstructorInfo>& cons) {
    const Int n = fromEnum(c);
    const Name value = env.qNewName(U"value");
    std::vector<Name> cov = runQ(env, newNameList(U"covMap", n));
    std::vector<Name> contra = runQ(env, newNameList(U"contraMap", n));
    const MapperTable table = mapperTableIn(env, n, instTypes, cov, contra);
    std::vector<Name> params;
    for (Int i = 0; i < n; ++i) {
        params.push_back(cov[size_t(i)]);
        params.push_back(contra[size_t(i)]);
    }
    params.push_back(value);

    const std::vector<Role> roles = env.qReifyRoles(parent);
    // The length test comes first because roles.end() - n would be out of range for a shorter
    // list. When the last n roles are all phantom, the value is coerced and the constructors are
    // never visited, so the per-constructor checks do not run either.
    const bool phantom = Int(roles.size()) >= n && std::all_of(roles.end() - n, roles.end(), [](Role r) { return r == Role::PhantomR; });
    Exp inner = var(value);
    if (phantom) {
        inner = app(var(coerceValName()), var(value));
    } else if (cons.empty()) {
        // With no constructors, the option selects an empty case on the value; otherwise the value
        // is forced with seq and followed by an error call whose text is "Void " plus the method
        // name.
        if (opts.emptyCaseBehavior) inner = CaseE{var(value), {}};
        else
            inner = app(app(var(seqValName()), var(value)),
                        app(var(errorValName()), LitE{StringL{U"Void " + nameBase(invmapName(c))}}));
    } else {
        std::vector<Match> matches;
        for (const ConstructorInfo& con : cons) matches.push_back(matchForConstructorIn(env, c, table, con));
        inner = CaseE{var(value), std::move(matches)};
    }
    // The constant function receives inner and then every lambda parameter, in binding order. Each
    // bound name therefore occurs in the body even when inner uses none of the mapping functions.
    Exp body = app(var(invmapConstName(c)), std::move(inner));
    std::vector<Pat> pats;
    for (const Name& p : params) {
        body = app(std::move(body), var(p));
        pats.emplace_back(VarP{p});
    }
    return LamE{std::move(pats), std::move(body)};
}

// Splits the instance types into those that stay in the head and the last n, which are dropped,
// then returns the context and the instance type. Any failed check throws, so callers may also use
// it purely for validation.
std::pair<Cxt, Type> instanceHeadForIn(Quasi& env, InvariantClass c, const Name& parent, const Cxt& dataCxt,
                                       const std::vector<Type>& instTypes, DatatypeVariant variant) {
    const Int n = fromEnum(c);
    const String& cls = className(c);
    auto kindFailure = [&]() {
        throwQuoteFailure("Cannot derive well-kinded instance of form \u2018" + utf8(cls) + " (" + utf8(nameBase(parent)) + " ...)" +
                          "\u2018\n\tClass " + utf8(cls) + " expects an argument of kind " + printed(createKindChain(n)));
    };
    std::vector<Type> expanded;
    for (const Type& t : instTypes) expanded.push_back(detail::resolveTypeSynonymsIn(env, t));
    // With three types and n = 1, r is 2: types 0 and 1 remain and type 2 is dropped. A negative r
    // means too few parameters; split is then clamped to 0 so the loop stays in range until the
    // check below throws.
    const Int r = Int(expanded.size()) - n;
    const size_t split = r > 0 ? size_t(r) : 0;
    std::vector<StarKindStatus> statuses;
    for (size_t i = split; i < expanded.size(); ++i) statuses.push_back(canRealizeKindStar(expanded[i]));
    // check 3
    if (r < 0 || std::any_of(statuses.begin(), statuses.end(), [](const StarKindStatus& s) { return std::holds_alternative<NotKindStar>(s); }))
        kindFailure();
    const std::vector<Name> droppedKindVars = catKindVarNames(statuses);
    std::vector<Type> remaining, dropped;
    // Kind variables found in the dropped types are replaced with the star kind in both halves, so
    // that a kind variable they share stays consistent. The next check looks at the dropped types
    // after this replacement.
    for (size_t i = 0; i < expanded.size(); ++i)
        (i < split ? remaining : dropped).push_back(substNamesWithKindStar(droppedKindVars, expanded[i]));
    // check 5
    if (!std::all_of(dropped.begin(), dropped.end(), hasKindStar)) kindFailure();
    // check 6
    bool family = false;
    if (variant == DatatypeVariant::DataInstance || variant == DatatypeVariant::NewtypeInstance) family = true;
    else if (variant == DatatypeVariant::TypeData)
        throwQuoteFailure("Cannot derive instance for \u2018" + utf8(nameBase(parent)) + "\u2018, which is a \u2018type data\u2018 declaration");
    Cxt context;
    std::vector<Name> constrainedKindVars;
    // Each remaining parameter may add one constraint to the context, along with kind variables
    // that must also become star for that constraint to be well-kinded.
    for (const Type& t : remaining) {
        auto [p, names] = constraintForParameter(c, t);
        if (p) context.push_back(*p);
        constrainedKindVars.insert(constrainedKindVars.end(), names.begin(), names.end());
    }
    // Joins both sets of kind variables without repeats, so the head gets one combined
    // substitution.
    std::vector<Name> starred = droppedKindVars;
    for (const Name& k : constrainedKindVars)
        if (std::find(starred.begin(), starred.end(), k) == starred.end()) starred.push_back(k);
    std::vector<Type> headArgs;
    for (size_t i = 0; i < split; ++i) {
        // The head is built from the types as given, not from the expanded copies the checks use.
        // Family instances keep their kind signatures, while for other declarations unSigT is
        // applied to each argument.
        Type t = substNamesWithKindStar(starred, instTypes[i]);
        headArgs.push_back(family ? t : unSigT(t));
    }
    // Built ahead of the last two checks because their failure messages print it.
    const Type instanceType = AppT{ConT{invariantClassName(c)}, applyTyCon(parent, headArgs)};
    // check 10
    const std::vector<Name> droppedNames = D::freeVariables(dropped);
    if (std::any_of(dataCxt.begin(), dataCxt.end(), [&](const Pred& p) { return predMentionsName(p, droppedNames); }))
        throwQuoteFailure("Can't make a derived instance of \u2018" + printed(instanceType) + "\u2018:\n\tData type \u2018" +
                          utf8(nameBase(parent)) + "\u2018 must not have a class context involving the last type argument(s)");
    // check 11
    std::vector<Type> remainingStarred;
    // These types already had the dropped kind variables replaced, so just the constrained ones
    // are left to do. The eta-reduction check thus sees the same kind substitutions as the head.
    for (const Type& t : remaining) remainingStarred.push_back(substNamesWithKindStar(constrainedKindVars, t));
    if (!canEtaReduce(remainingStarred, dropped))
        throwQuoteFailure("Cannot eta-reduce to an instance of form \n\tinstance (...) => " + printed(instanceType));
    return {std::move(context), instanceType};
}


} // namespace

// A type that is not a variable gives no constraint. The one-argument chain is tried first for
// either class, so even an Invariant2 instance asks for plain Invariant on a parameter of kind *
// -> *; the two-argument chain is tried just for Invariant2. The returned names are kind variables
// the caller must replace with star.
std::pair<std::optional<Pred>, std::vector<Name>> constraintForParameter(InvariantClass c, const Type& t) {
    if (!isTyVar(t)) return {std::nullopt, {}};
    if (auto ks = hasKindVarChain(1, t)) return {applyClass(invariantTypeName(), varTToName(t)), std::move(*ks)};
    if (c == InvariantClass::Invariant2)
        if (auto ks = hasKindVarChain(2, t)) return {applyClass(invariant2TypeName(), varTToName(t)), std::move(*ks)};
    return {std::nullopt, {}};
}

// Everything is captured by value, so the action owns its inputs when it is run later. It skips
// the head checks that makeInvmapFor performs, leaving the caller to supply suitable instance
// types.
Q<Exp> makeInvmapForCons(InvariantClass c, Options opts, Name parent, std::vector<Type> instTypes, std::vector<ConstructorInfo> cons) {
    return Q<Exp>::action([=](Quasi& env) { return makeInvmapForConsIn(env, c, opts, parent, instTypes, cons); });
}
Q<Match> matchForConstructor(InvariantClass c, MapperTable table, ConstructorInfo con) {
    return Q<Match>::action([=](Quasi& env) { return matchForConstructorIn(env, c, table, con); });
}
Q<std::pair<Cxt, Type>> instanceHeadFor(InvariantClass c, Name parent, Cxt dataCxt, std::vector<Type> instTypes, DatatypeVariant variant) {
    return Q<std::pair<Cxt, Type>>::action([=](Quasi& env) { return instanceHeadForIn(env, c, parent, dataCxt, instTypes, variant); });
}

Q<std::vector<Dec>> deriveInstanceFor(InvariantClass c, Options opts, Name n) {
    return Q<std::vector<Dec>>::action([=](Quasi& env) {
        const D::DatatypeInfo di = D::reifyDatatype(n).run(env);
        // The head comes first, so an unsuitable data type fails its checks before any fresh names
        // are drawn for the body.
        auto [cxt, type] = instanceHeadForIn(env, c, di.datatypeName, di.datatypeContext, di.datatypeInstTypes, di.datatypeVariant);
        Exp body = makeInvmapForConsIn(env, c, opts, di.datatypeName, di.datatypeInstTypes, di.datatypeCons);
        // The method is a single clause without patterns; its parameters are bound by the lambda
        // that forms the body.
        Dec method = FunD{invmapName(c), {Clause{{}, NormalB{std::move(body)}, {}}}};
        return std::vector<Dec>{Dec(InstanceD{std::nullopt, std::move(cxt), std::move(type), {std::move(method)}})};
    });
}
Q<Exp> makeInvmapFor(InvariantClass c, Options opts, Name n) {
    return Q<Exp>::action([=](Quasi& env) {
        const D::DatatypeInfo di = D::reifyDatatype(n).run(env);
        // Called for its checks alone: the head is discarded, but a type that could not have an
        // instance still throws here.
        instanceHeadForIn(env, c, di.datatypeName, di.datatypeContext, di.datatypeInstTypes, di.datatypeVariant);
        return makeInvmapForConsIn(env, c, opts, di.datatypeName, di.datatypeInstTypes, di.datatypeCons);
    });
}

// These entry points only fix the class and the options, with defaultOptions where the caller
// passes none.
Q<std::vector<Dec>> deriveInvariant(Name n) { return deriveInstanceFor(InvariantClass::Invariant, defaultOptions, std::move(n)); }
Q<std::vector<Dec>> deriveInvariantOptions(Options opts, Name n) { return deriveInstanceFor(InvariantClass::Invariant, opts, std::move(n)); }
Q<std::vector<Dec>> deriveInvariant2(Name n) { return deriveInstanceFor(InvariantClass::Invariant2, defaultOptions, std::move(n)); }
Q<std::vector<Dec>> deriveInvariant2Options(Options opts, Name n) { return deriveInstanceFor(InvariantClass::Invariant2, opts, std::move(n)); }
Q<Exp> makeInvmap(Name n) { return makeInvmapFor(InvariantClass::Invariant, defaultOptions, std::move(n)); }
Q<Exp> makeInvmapOptions(Options opts, Name n) { return makeInvmapFor(InvariantClass::Invariant, opts, std::move(n)); }
Q<Exp> makeInvmap2(Name n) { return makeInvmapFor(InvariantClass::Invariant2, defaultOptions, std::move(n)); }
Q<Exp> makeInvmap2Options(Options opts, Name n) { return makeInvmapFor(InvariantClass::Invariant2, opts, std::move(n)); }

} // namespace qz::Data::Functor::Invariant::Zyntax

namespace qz {
using Data::Functor::Invariant::Zyntax::Options;
void ShowInstance<Options>::showsPrec(Int d, const Options& x, String& out) {
    Data::Functor::Invariant::detail::showRecord1(d, U"Options", U"emptyCaseBehavior", x.emptyCaseBehavior, out);
}
// Reads the same one-field record form that showsPrec above writes, and wraps the parsed bool back
// into Options.
ReadS<Options> ReadInstance<Options>::readsPrec(Int d, std::u32string_view s) {
    return Data::Functor::Invariant::detail::readRecord1<Options, bool>(d, U"Options", U"emptyCaseBehavior", s,
                                                                        [](bool b) { return Options{b}; });
}
} // namespace qz
