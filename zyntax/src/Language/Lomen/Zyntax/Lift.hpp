#pragma once
// What a type needs to declare its Lift instance, or a class instance for the quotation monad:
// `Q` and its tag, `fail`, typed expressions, the instance template and its default liftTyped, the Lift
// class and its methods (declared). The syntax trees themselves are only named here; code that
// builds or lifts includes Language/Lomen/Zyntax/Syntax.hpp, which a library declaring instances
// for its types need not make every includer parse.
#include "qz/Exception.hpp"
#include "qz/IO.hpp"
#include "qz/Stack.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qz::Orvik::Internal::Zyntax::Syntax {
class Exp;
} // namespace qz::Orvik::Internal::Zyntax::Syntax

namespace qz::Language::Lomen::Zyntax::Syntax {

using qz::Orvik::Internal::Zyntax::Syntax::Exp;

// An expression known to have the type T (defined with the trees, in Syntax.hpp).
template <class T>
struct TExp;

// ---- the quotation monad ------------------------------------------------------------------------

// The environment an action runs against: what the compiler knows (Language/Lomen/Zyntax/Quasi.hpp).
class Quasi;
// A fresh environment that knows nothing, for runQ without one (defined with QuasiEnv).
std::shared_ptr<Quasi> emptyQuasiEnv();

// A failure raised by `fail`: a user error, the only failure `recover` catches.
class QuoteFailure : public IOException {
public:
    explicit QuoteFailure(std::string message);
};
[[noreturn]] void throwQuoteFailure(const std::string& message);

// Q A: a value already known (pure, nothing to run) or an action that runs against an
// environment. Actions run only when runQ runs them, in the order they are sequenced. An action
// is held shared, as the code it is: a copy of a Q (a chain of binds as long as a loop) costs a
// count, and each run does the work again.
template <class A>
class Q {
public:
    using Action = std::function<A(Quasi&)>;
    Q(A x) : v_(std::in_place_index<0>, std::move(x)) {} // NOLINT(google-explicit-constructor)
    template <class F>
    static Q action(F&& f) {
        Q q;
        q.v_.template emplace<1>(std::make_shared<const Action>(std::forward<F>(f)));
        return q;
    }
    bool isPure() const noexcept { return v_.index() == 0; }
    A takePure() && { return std::move(std::get<0>(v_)); }
    A run(Quasi& env) const& { return v_.index() == 0 ? std::get<0>(v_) : (*std::get<1>(v_))(env); }
    A run(Quasi& env) && { return v_.index() == 0 ? std::move(std::get<0>(v_)) : (*std::get<1>(v_))(env); }

private:
    Q() = default;
    struct Empty {};
    std::variant<A, std::shared_ptr<const Action>, Empty> v_{Empty{}};
};

template <class A>
A runQ(Quasi& env, Q<A> q) {
    return std::move(q).run(env);
}
// Without an environment: pure values come out as they are; an action runs against a fresh
// empty one.
template <class A>
A runQ(Q<A> q) {
    if (q.isPure()) return std::move(q).takePure();
    std::shared_ptr<Quasi> env = emptyQuasiEnv();
    return std::move(q).run(*env);
}
// fail msg: when the action runs, it fails with the message, reported as a user error.
template <class A>
Q<A> fail(const std::string& message) {
    return Q<A>::action([message](Quasi&) -> A { throwQuoteFailure(message); });
}
// The monad tag of Q. A bind on a pure value continues at once, so chains of pure values
// build no closures.
struct QM {
    template <class A>
    using apply = Q<A>;
    template <class A>
    static Q<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Q<A> m, K k) -> std::invoke_result_t<K&, A> {
        using R = std::invoke_result_t<K&, A>;
        if (m.isPure()) return k(std::move(m).takePure());
        // Chains of binds as long as the input run one action inside another: each run checks
        // the room left and goes on on a fresh stack when it is low; copying and releasing such
        // a chain do the same (the parts are held as IO's binds hold theirs).
        return R::action([m = qz::detail::deepOwned(std::move(m)), k = qz::detail::deepOwned(std::move(k))](Quasi& env) {
            return qz::Stack::deep([&] { return (*k)(m->run(env)).run(env); });
        });
    }
    template <class F, class A>
    static auto fmap(F f, Q<A> m) -> Q<std::decay_t<std::invoke_result_t<F&, A>>> {
        using B = std::decay_t<std::invoke_result_t<F&, A>>;
        if (m.isPure()) return {f(std::move(m).takePure())};
        return Q<B>::action([m = std::move(m), f = std::move(f)](Quasi& env) { return f(m.run(env)); });
    }
    template <class F, class A, class B>
    static auto liftA2(F f, Q<A> a, Q<B> b) -> Q<std::decay_t<std::invoke_result_t<F&, A, B>>> {
        return bind(std::move(a), [f = std::move(f), b = std::move(b)](A x) {
            return fmap([f, x = std::move(x)](B y) { return f(x, std::move(y)); }, b);
        });
    }
    template <class A, class B>
    static Q<B> then_(Q<A> a, Q<B> b) {
        return bind(std::move(a), [b = std::move(b)](const A&) { return b; });
    }
    template <class A>
    static Q<A> fail(const std::string& message) {
        return Syntax::fail<A>(message);
    }
};

// ---- the Lift class -----------------------------------------------------------------------------

template <class T>
struct LiftInstance;

// Exp, named through T: an instance template's lift, defined in its header, returns
// Q<typename LiftedExp<T>::type>, so that the trees are needed only where a value is lifted.
template <class T>
struct LiftedExp {
    using type = Exp;
};

// liftTyped as the same tree, typed.
template <class T>
struct LiftDefaults {
    static Q<TExp<T>> liftTyped(const T& x) {
        return QM::fmap([](auto e) { return TExp<T>{std::move(e)}; }, LiftInstance<T>::lift(x));
    }
};

template <class T>
concept Lift = requires(const T& x) {
    { LiftInstance<T>::lift(x) } -> std::same_as<Q<Exp>>;
    { LiftInstance<T>::liftTyped(x) } -> std::same_as<Q<TExp<T>>>;
};

// Defined with the trees, in Syntax.hpp: an instance template may call them, and they are
// instantiated where a value is lifted.
template <Lift T>
Q<Exp> lift(const T& x);
template <Lift T>
Q<TExp<T>> liftTyped(const T& x);

} // namespace qz::Language::Lomen::Zyntax::Syntax

// Q's tag, deduced from its actions (the trait is declared here to keep qz/Tag.hpp out).
namespace qz {
template <class T>
struct TagOfTrait;
} // namespace qz
template <class A>
struct qz::TagOfTrait<qz::Language::Lomen::Zyntax::Syntax::Q<A>> {
    using type = qz::Language::Lomen::Zyntax::Syntax::QM;
};
