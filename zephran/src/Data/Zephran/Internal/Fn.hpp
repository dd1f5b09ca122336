#pragma once
// Shared, immutable function handles for continuations: copying one is a reference-count
// bump (a std::function copy would copy the whole captured chain of continuations).
#include "qz/Rc.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Zephran::Internal {

template <class Sig>
class Fn;

template <class R, class... Args>
class Fn<R(Args...)> {
    // The call and the destruction are function pointers the object is made with rather than
    // virtual functions: each function type adds two small functions, not a class with its
    // own vtable and type information (grammars make many such types), and a call loads one
    // pointer fewer.
    struct Obj : RcObject {
        R (*call)(const Obj*, Args...);
        void (*destroy)(const Obj*) noexcept;
        static void rcDestroy(Obj* p) noexcept { p->destroy(p); }
    };
    template <class F>
    struct Impl final : Obj {
        F f;
        explicit Impl(F g) : f(std::move(g)) {
            this->call = [](const Obj* o, Args... a) -> R { return static_cast<const Impl*>(o)->f(std::forward<Args>(a)...); };
            this->destroy = [](const Obj* o) noexcept { delete static_cast<const Impl*>(o); };
        }
    };

public:
    Fn() = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Fn> && std::is_invocable_r_v<R, const std::decay_t<F>&, Args...>)
    Fn(F&& f) : p_(Rc<Obj>(Rc<Impl<std::decay_t<F>>>::make(std::forward<F>(f)))) {}

    R operator()(Args... a) const { return p_->call(p_.get(), std::forward<Args>(a)...); }
    explicit operator bool() const noexcept { return static_cast<bool>(p_); }

private:
    Rc<Obj> p_;
};

} // namespace qz::Data::Zephran::Internal
