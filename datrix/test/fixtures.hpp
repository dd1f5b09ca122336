/*
 * Builds small type trees from short calls, logs what code asks of its environment, and turns
 * raised failures into values a test can compare. Arrows and equalities are ordinary applications:
 * fn and eq go through the three-argument ap, which goes through the two-argument one. Recorder
 * appends to one public log and then defers to QuasiEnv, so a test runs its code first and
 * compares the log afterwards. failureOf and errorOf each catch a single exception type and let
 * others through to the test framework.
 */
#pragma once
// What the datrix tests share: short tree builders, an environment that logs every request
// before answering it as QuasiEnv does, and the capture of failures and errors.
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <functional>
#include <string>
#include <vector>

namespace datrix_fixtures {

using namespace qz::Language::Lomen::Zyntax::Datatype;
using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Language::Lomen::Zyntax::Syntax::QuasiEnv;
using qz::Language::Lomen::Zyntax::Syntax::QuoteFailure;
using qz::Language::Lomen::Zyntax::Syntax::runQ;
using qz::Language::Lomen::Zyntax::Datatype::Name;
using qz::Language::Lomen::Zyntax::Datatype::Type;
using qz::Language::Lomen::Zyntax::Datatype::TyVarBndrUnit;
using qz::Int;
using qz::Unit;

inline Name nm(const char32_t* s) { return mkName(s); }
inline Type V(const char32_t* s) { return VarT{mkName(s)}; }
inline Type C(const char32_t* s) { return ConT{mkName(s)}; }
inline Type ap(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
// Application nests to the left: ap(f, x, y) is AppT{AppT{f, x}, y}, so fn(a, b) is
// AppT{AppT{ArrowT, a}, b}.
inline Type ap(Type f, Type x, Type y) { return ap(ap(std::move(f), std::move(x)), std::move(y)); }
inline Type fn(Type a, Type b) { return ap(ArrowT{}, std::move(a), std::move(b)); }
inline Type sig(Type t, Type k) { return SigT{std::move(t), std::move(k)}; }
inline Type star() { return StarT{}; }
inline Type eq(Type a, Type b) { return ap(EqualityT{}, std::move(a), std::move(b)); }
inline TyVarBndrUnit pv(const char32_t* s) { return PlainTV<Unit>{mkName(s), Unit{}}; }
inline TyVarBndrUnit kv(const char32_t* s, Type k) { return KindedTV<Unit>{mkName(s), Unit{}, std::move(k)}; }
inline TyVarBndr<Specificity> sv(const char32_t* s) { return PlainTV<Specificity>{mkName(s), Specificity::SpecifiedSpec}; }
inline TyVarBndr<Specificity> skv(const char32_t* s, Type k) { return KindedTV<Specificity>{mkName(s), Specificity::SpecifiedSpec, std::move(k)}; }
inline TyVarBndr<BndrVis> rv(const char32_t* s) { return PlainTV<BndrVis>{mkName(s), BndrVis::BndrReq}; }
inline TyVarBndr<BndrVis> rkv(const char32_t* s, Type k) { return KindedTV<BndrVis>{mkName(s), BndrVis::BndrReq, std::move(k)}; }
// One object, built on the first call and handed out by const reference.
inline const Bang& noBang() {
    static const Bang b{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    return b;
}
inline BangType bt(Type t) { return {noBang(), std::move(t)}; }
inline Subst subst(std::vector<std::pair<Name, Type>> xs) { return qz::Data::Map::fromList(std::move(xs)); }
// The n-th name QuasiEnv hands out, with the base given.
inline Name fresh(const char32_t* base, Int n) { return mkNameU(base, Int(n)); }
inline std::string str(const Type& t) { return qz::toUtf8(qz::show(t)); }

// Logs each request, then answers as QuasiEnv does.
class Recorder : public QuasiEnv {
public:
    // Entries stand in the order of the requests; a test that compares the whole log therefore
    // also checks that nothing else was asked through these overrides.
    std::vector<std::string> log;
    std::optional<Info> qLookupInfo(const Name& n) override {
        // Pushed before the base class is called, so a request whose answer raises still leaves
        // its entry. The same order holds in the other overrides.
        log.push_back("reify " + qz::toUtf8(nameBase(n)));
        return QuasiEnv::qLookupInfo(n);
    }
    Type qReifyType(const Name& n) override {
        log.push_back("reifyType " + qz::toUtf8(nameBase(n)));
        return QuasiEnv::qReifyType(n);
    }
    std::optional<Fixity> qReifyFixity(const Name& n) override {
        log.push_back("fixity " + qz::toUtf8(nameBase(n)));
        return QuasiEnv::qReifyFixity(n);
    }
    Name qNewName(const String& base) override {
        // Logs the base asked for, not the name handed out: two requests for x both read "newName
        // x".
        log.push_back("newName " + qz::toUtf8(base));
        return QuasiEnv::qNewName(base);
    }
};

// The message of the quotation failure f raises, or "no failure".
inline std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const QuoteFailure& e) {
        return e.description();
    }
    return "no failure";
}
// The ErrorCall f raises, or nothing.
inline std::optional<qz::ErrorCall> errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        // Returned by value, so the message and call stack can still be examined after the handler
        // has ended.
        return e;
    }
    return std::nullopt;
}

} // namespace datrix_fixtures
