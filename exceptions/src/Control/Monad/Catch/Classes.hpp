#pragma once
// The exception classes: MonadThrow (throwM), MonadCatch (catch_) and MonadMask (mask,
// uninterruptibleMask, generalBracket) as instance tables over monad tags, ExitCase and Handler.
//
// Call stacks: every method and derived operation takes the caller's stack as its last,
// defaulted parameter. An instance that calls another stack-taking operation passes the stack
// pushed with that operation's name (a frozen stack passes unchanged); the derived operations
// pass the caller's stack frozen.
//
// The exception type of a catch is given explicitly (catch_<M, E>); the handler takes `const
// E&`. E = SomeExceptionValue catches every exception, as a value.
#include "Control/Monad/Trans/Class.hpp"
#include "qz/CallStack.hpp"
#include "qz/Closure.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz/Show.hpp"
#include "qz/SomeExceptionValue.hpp"
#include "qz/Types.hpp"

#include <functional>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Control::Monad::Catch {

// The stack with one entry for `name` called from `where` in this module.
CallStack pushCallStack(const CallStack& cs, const char* name,
                        std::source_location where = std::source_location::current());

template <class B>
struct ExitCaseSuccess {
    B value;
};
struct ExitCaseException {
    SomeExceptionValue exception;
};
struct ExitCaseAbort {};

// How a bracket's use step ended.
template <class B>
struct ExitCase : std::variant<ExitCaseSuccess<B>, ExitCaseException, ExitCaseAbort> {
    using std::variant<ExitCaseSuccess<B>, ExitCaseException, ExitCaseAbort>::variant;
    const ExitCaseSuccess<B>* success() const noexcept { return std::get_if<0>(this); }
    const ExitCaseException* exception() const noexcept { return std::get_if<1>(this); }
    bool isAbort() const noexcept { return this->index() == 2; }
};

template <class M>
struct MonadThrowInstance;
template <class M>
struct MonadCatchInstance;
template <class M>
struct MonadMaskInstance;

template <class M>
concept MonadThrow = requires { sizeof(MonadThrowInstance<M>); };
template <class M>
concept MonadCatch = MonadThrow<M> && requires { sizeof(MonadCatchInstance<M>); };
template <class M>
concept MonadMask = MonadCatch<M> && requires { sizeof(MonadMaskInstance<M>); };

using Trans::ActionValue;

// throwM<M, A>(e): the action of M that raises e.
template <class M, class A, class E>
App<M, A> throwM(E e, const CallStack& cs = {}) {
    return MonadThrowInstance<M>::template throwM<A>(std::move(e), cs);
}
// catch_<M, E>(act, h)
template <class M, class E, class MA, class H>
MA catch_(MA act, H h, const CallStack& cs = {}) {
    return MonadCatchInstance<M>::template catch_<E>(std::move(act), std::move(h), cs);
}
// mask<M>(body): body receives the restore function (a callable from any action of M to the
// same action run in the masking state on entry).
template <class M, class Body>
auto mask(Body body, const CallStack& cs = {}) {
    return MonadMaskInstance<M>::mask(std::move(body), cs);
}
template <class M, class Body>
auto uninterruptibleMask(Body body, const CallStack& cs = {}) {
    return MonadMaskInstance<M>::uninterruptibleMask(std::move(body), cs);
}
// generalBracket<M>(acquire, release, use): release(a, ExitCase<b>) and use(a) give actions.
template <class M, class MA, class Rel, class Use>
auto generalBracket(MA acquire, Rel release, Use use, const CallStack& cs = {}) {
    return MonadMaskInstance<M>::generalBracket(std::move(acquire), std::move(release), std::move(use), cs);
}

// One typed handler of a handler list: a function from E to an action MA, with E hidden.
template <class M, class MA>
class Handler {
public:
    using value_type = ActionValue<MA>;
    template <class E, class F>
    static Handler of(F f) {
        Handler h;
        h.run_ = [f = std::move(f)](const SomeExceptionValue& x) -> std::optional<MA> {
            if constexpr (std::is_same_v<E, SomeExceptionValue>) return f(x);
            else if (const E* e = x.fromException<E>()) return f(*e);
            else return std::nullopt;
        };
        return h;
    }
    // The handler's action for x, when x has the handler's type.
    std::optional<MA> tryHandle(const SomeExceptionValue& x) const { return run_(x); }

    // fmap f: the handler's action followed by f of its result (M's bind and pure).
    template <class MB, class F>
    Handler<M, MB> fmap(F f) const {
        Handler<M, MB> h;
        h.run_ = [run = run_, f = std::move(f)](const SomeExceptionValue& x) -> std::optional<MB> {
            std::optional<MA> a = run(x);
            if (!a) return std::nullopt;
            return qz::MonadInstance<M>::bind(std::move(*a), [f](auto v) { return qz::pure<M>(f(std::move(v))); });
        };
        return h;
    }

private:
    template <class, class>
    friend class Handler;
    Closure<std::optional<MA>(const SomeExceptionValue&)> run_;
};

// Handler as a functor over the result of its action: HandlerF<M> applied to a is the handler
// whose actions yield a.
template <class M>
struct HandlerF {
    template <class A>
    using apply = Handler<M, App<M, A>>;
};

} // namespace qz::Control::Monad::Catch

namespace qz {
template <class M, class MA>
struct TagOfTrait<Control::Monad::Catch::Handler<M, MA>> {
    using type = Control::Monad::Catch::HandlerF<M>;
};
// fmap f runs the handler's action and returns f of its result; replace (the default) returns
// a constant after it. Both use only M's bind and pure; the hidden exception type is kept.
template <class M>
    requires Monad<M>
struct FunctorInstance<Control::Monad::Catch::HandlerF<M>> : FunctorDefaults<Control::Monad::Catch::HandlerF<M>> {
    template <class Fn, class MA>
    static auto fmap(Fn&& f, const Control::Monad::Catch::Handler<M, MA>& h) {
        using B = std::decay_t<std::invoke_result_t<Fn&, Control::Monad::Catch::ActionValue<MA>>>;
        return h.template fmap<App<M, B>>(std::forward<Fn>(f));
    }
};

// Appends the exception's own rendering (its text).
void appendShownException(const SomeExceptionValue& e, String& out);

// ExitCaseSuccess 5, (ExitCaseSuccess (-5)) at 11, ExitCaseException <text>, ExitCaseAbort.
template <class B>
    requires Show<B>
struct ShowInstance<Control::Monad::Catch::ExitCase<B>> {
    static void showsPrec(Int d, const Control::Monad::Catch::ExitCase<B>& x, String& out) {
        if (x.isAbort()) {
            out.append(U"ExitCaseAbort");
            return;
        }
        if (d >= 11) out.push_back(U'(');
        if (auto s = x.success()) {
            out.append(U"ExitCaseSuccess ");
            qz::showsPrec(11, s->value, out);
        } else {
            out.append(U"ExitCaseException ");
            appendShownException(x.exception()->exception, out);
        }
        if (d >= 11) out.push_back(U')');
    }
};
} // namespace qz

// The classes' instances for input/output, transactions, the pure monads and the transformers:
// wherever the classes can be named, so can those tables.
#include "Control/Monad/Catch.hpp"
