#pragma once
// Shared test helpers: scripted streams, step traces and error capture.
#include "Data/Stream/Monadic.hpp"
#include "qz/Exception.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace strevik_fixtures {

namespace SM = qz::Data::Stream::Monadic;
using qz::Int;
using SM::Box;
using SM::BoxM;

// One scripted step: an element, or a Skip.
struct Entry {
    std::optional<Int> x;
};
inline Entry Y(Int x) { return {x}; }
inline const Entry K{std::nullopt};

// The Box stream that takes the scripted steps in turn and then ends; each step it runs is
// appended to `log` when one is given ("s0", "s1", ... by position).
inline auto script(std::vector<Entry> es, std::shared_ptr<std::vector<std::string>> log = nullptr) {
    auto entries = std::make_shared<const std::vector<Entry>>(std::move(es));
    auto step = [entries, log](std::size_t i) {
        using St = SM::Step<std::size_t, Int>;
        if (log) log->push_back("s" + std::to_string(i));
        if (i >= entries->size()) return Box<St>{St::done()};
        const Entry& e = (*entries)[i];
        if (e.x) return Box<St>{St::yield(*e.x, i + 1)};
        return Box<St>{St::skip(i + 1)};
    };
    return SM::Stream<BoxM, std::size_t, decltype(step)>{step, 0};
}
// The elements as a plain stream.
inline auto ints(std::vector<Int> xs) {
    std::vector<Entry> es;
    for (Int x : xs) es.push_back(Y(x));
    return script(std::move(es));
}

inline std::string show(Int x) { return std::to_string(x); }
inline std::string show(char32_t c) { return std::string(1, static_cast<char>(c)); }
inline std::string show(double x) {
    std::string s = std::to_string(x);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}
inline std::string show(bool b) { return b ? "T" : "F"; }
template <class A, class B>
std::string show(const std::pair<A, B>& p) {
    return "(" + show(p.first) + "," + show(p.second) + ")";
}
template <class... T>
std::string show(const std::tuple<T...>& t) {
    std::string s = "(";
    std::apply([&](const auto&... x) { ((s += show(x) + ","), ...); }, t);
    s.back() = ')';
    return s;
}
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, Int>)
std::string show(T x) {
    return std::to_string(x);
}

// The kinds of every step of a Box stream, up to `limit` steps: "Y1 K Y2 D".
template <class Str>
std::string steps(const Str& str, int limit = 1000) {
    std::string out;
    auto s = str.s0;
    for (int n = 0; n < limit; ++n) {
        auto st = str.step(s).unBox;
        if (!out.empty()) out += ' ';
        if (st.isYield()) {
            out += "Y" + show(st.x());
            s = st.s();
        } else if (st.isSkip()) {
            out += "K";
            s = st.s();
        } else {
            out += "D";
            return out;
        }
    }
    return out + " ...";
}

// The elements of a Box stream.
template <class Str>
auto elems(const Str& str) {
    return SM::toList(str).unBox;
}

template <class F>
qz::ErrorCall raised(F&& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return qz::ErrorCall("");
}

inline qz::SrcLoc monadicAt(int line, int c0, int c1) {
    return qz::SrcLoc{"strevik", "Data.Stream.Monadic", "src/Data/Stream/Monadic", line, c0, line, c1};
}

} // namespace strevik_fixtures

namespace strevik_fixtures {

// A recording monad: an action is a function of the log it appends to. Its bind neither runs
// at once nor is a plain call, so streams over it take the nesting path.
struct RecM {
    template <class A>
    using apply = std::function<A(std::vector<std::string>&)>;
    template <class A>
    static apply<std::decay_t<A>> pure(A&& x) {
        return [x = std::forward<A>(x)](std::vector<std::string>&) { return x; };
    }
    template <class A, class K>
    static auto bind(apply<A> m, K k) -> std::invoke_result_t<K&, A> {
        return [m = std::move(m), k = std::move(k)](std::vector<std::string>& log) { return k(m(log))(log); };
    }
    static apply<qz::Unit> say(std::string s) {
        return [s = std::move(s)](std::vector<std::string>& log) {
            log.push_back(s);
            return qz::unit;
        };
    }
};

// The elements xs over RecM, each step recording "name" and the position.
inline auto recorded(std::string name, std::vector<Int> xs) {
    auto es = std::make_shared<const std::vector<Int>>(std::move(xs));
    auto step = [name, es](std::size_t i) -> RecM::apply<SM::Step<std::size_t, Int>> {
        using St = SM::Step<std::size_t, Int>;
        return [name, es, i](std::vector<std::string>& log) {
            log.push_back(name + std::to_string(i));
            return i < es->size() ? St::yield((*es)[i], i + 1) : St::done();
        };
    };
    return SM::Stream<RecM, std::size_t, decltype(step)>{step, 0};
}

// The elements xs over IO, each step appending "name" and the position to *log.
inline auto inIO(std::string name, std::vector<Int> xs, std::vector<std::string>* log) {
    auto es = std::make_shared<const std::vector<Int>>(std::move(xs));
    auto step = [name, es, log](std::size_t i) -> qz::IO<SM::Step<std::size_t, Int>> {
        using St = SM::Step<std::size_t, Int>;
        return [name, es, i, log] {
            log->push_back(name + std::to_string(i));
            return i < es->size() ? St::yield((*es)[i], i + 1) : St::done();
        };
    };
    return SM::Stream<qz::IOm, std::size_t, decltype(step)>{step, 0};
}

// The elements xs over Box, each step appending "name" and the position to *order.
inline auto tagged(std::vector<std::string>* order, std::string name, std::vector<Int> xs) {
    auto es = std::make_shared<const std::vector<Int>>(std::move(xs));
    auto step = [order, name, es](std::size_t i) {
        using St = SM::Step<std::size_t, Int>;
        order->push_back(name + std::to_string(i));
        return Box<St>{i < es->size() ? St::yield((*es)[i], i + 1) : St::done()};
    };
    return SM::Stream<BoxM, std::size_t, decltype(step)>{step, 0};
}

template <class A>
A runRec(const RecM::apply<A>& m, std::vector<std::string>& log) {
    return m(log);
}

} // namespace strevik_fixtures
