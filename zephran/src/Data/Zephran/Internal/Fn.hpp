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
    struct Obj : RcObject {
        virtual ~Obj() = default;
        virtual R call(Args... a) const = 0;
    };
    template <class F>
    struct Impl final : Obj {
        F f;
        explicit Impl(F g) : f(std::move(g)) {}
        R call(Args... a) const override { return f(std::forward<Args>(a)...); }
    };

public:
    Fn() = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Fn> && std::is_invocable_r_v<R, const std::decay_t<F>&, Args...>)
    Fn(F&& f) : p_(Rc<Obj>(Rc<Impl<std::decay_t<F>>>::make(std::forward<F>(f)))) {}

    R operator()(Args... a) const { return p_->call(std::forward<Args>(a)...); }
    explicit operator bool() const noexcept { return static_cast<bool>(p_); }

private:
    Rc<Obj> p_;
};

} // namespace qz::Data::Zephran::Internal
