#pragma once
// What a metaprogram may ask the compiler while its actions run: the Quasi interface (one
// virtual operation per request, so an environment can answer, refuse or record them), the Q
// actions over it, and typed code.
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Syntax {

class Quasi {
public:
    Quasi() = default;
    Quasi(const Quasi&) = delete;
    Quasi& operator=(const Quasi&) = delete;
    virtual ~Quasi();

    // What is known of the name; absent when nothing is. The lookup that a failure-tolerant
    // request (a synonym head, a fixity) makes without raising.
    virtual std::optional<Info> qLookupInfo(const Name& n) = 0;
    // qLookupInfo, or a failure naming the name.
    virtual Info qReify(const Name& n);
    // The kind of a type constructor, or the type of a value; fails for an unknown name.
    virtual Type qReifyType(const Name& n) = 0;
    // The declared fixity; absent when the name has none; fails for an unknown name.
    virtual std::optional<Fixity> qReifyFixity(const Name& n) = 0;
    // The roles of a type constructor's parameters; fails for an unknown name.
    virtual std::vector<Role> qReifyRoles(const Name& n) = 0;
    // Runs action; when it raises the quotation failure, runs handler instead.
    virtual void qRecover(const std::function<void()>& handler, const std::function<void()>& action);
    // A name with the base that equals no other name.
    virtual Name qNewName(const String& base) = 0;
    virtual void qRunIO(const std::function<void()>& io);
    virtual void qAddDependentFile(const std::string& path) = 0;
    // The root directory of the package being compiled; fails when there is none.
    virtual std::string qGetPackageRoot() = 0;
};

// ---- the requests as actions ----

Q<Info> reify(Name n);
// reify that yields absent for an unknown name instead of failing.
Q<std::optional<Info>> reifyMaybe(Name n);
Q<Type> reifyType(Name n);
Q<std::optional<Fixity>> reifyFixity(Name n);
Q<std::vector<Role>> reifyRoles(Name n);
Q<Name> newName(String base);
Q<Unit> addDependentFile(std::string path);
Q<std::string> getPackageRoot();

// recover handler action: action, or handler when action fails through `fail`. Error calls,
// asynchronous exceptions and the I/O errors of runIO pass through.
template <class A>
Q<A> recover(Q<A> handler, Q<A> action) {
    return Q<A>::action([handler = std::move(handler), action = std::move(action)](Quasi& env) {
        std::optional<A> out;
        env.qRecover([&] { out.emplace(handler.run(env)); }, [&] { out.emplace(action.run(env)); });
        return std::move(*out);
    });
}

// runIO io: runs io when the action runs, yielding its result.
template <class F>
auto runIO(F io) -> Q<std::decay_t<std::invoke_result_t<F&>>> {
    using A = std::decay_t<std::invoke_result_t<F&>>;
    return Q<A>::action([io = std::move(io)](Quasi& env) {
        std::optional<A> out;
        env.qRunIO([&] { out.emplace(io()); });
        return std::move(*out);
    });
}

// makeRelativeToProject path: a path beginning with "/" as it is, without asking anything;
// any other joined onto the package root. Paths are the system's strings (characters); the
// UTF-8 form serves callers that already hold their paths as bytes.
Q<String> makeRelativeToProject(String path);
Q<std::string> makeRelativeToProject(std::string path);

// ---- typed code ----

template <class T>
struct Code {
    Q<TExp<T>> examineCode;
};
template <class T>
Code<T> liftCode(Q<TExp<T>> q) {
    return {std::move(q)};
}
// bindCode q k: runs q, then the code k makes of its result.
template <class A, class K>
auto bindCode(Q<A> q, K k) -> std::invoke_result_t<K&, A> {
    using C = std::invoke_result_t<K&, A>;
    return C{QM::bind(std::move(q), [k = std::move(k)](A a) { return k(std::move(a)).examineCode; })};
}
// bindCode_ q c: runs q, then c.
template <class A, class T>
Code<T> bindCode_(Q<A> q, Code<T> c) {
    return {QM::then_(std::move(q), std::move(c.examineCode))};
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
