// effects_stack [PROGRAM...]: runs each PROGRAM (a built-in list when none is given) on a small
// stack machine and prints its result or its error. A program is words separated by spaces in
// reverse Polish order: integers push themselves, the names x, y and z push the values of a
// read-only environment, and + - * / pop two values and push the result; the program must
// leave exactly one value (/ rounds toward zero). The interpreter is written against the effect classes alone
// (MonadReader for the environment, MonadState for the machine, MonadError for failures) and
// runs on ReaderT over StateT over ExceptT: an error discards the machine, and catchError
// resumes from the machine as it was when the guarded action began.
#include "Control/Monad/Error/Class.hpp"
#include "Control/Monad/Reader/Class.hpp"
#include "Control/Monad/State/Class.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Tr = qz::Control::Monad::Trans;
namespace SC = qz::Control::Monad::State::Class;
namespace RC = qz::Control::Monad::Reader::Class;
namespace EC = qz::Control::Monad::Error::Class;
using qz::Unit;

using Env = std::map<std::string, long>;
struct Machine {
    std::vector<long> stack;
    int steps = 0;
};
using M = Tr::Reader::ReaderTm<Env, Tr::State::Strict::StateTm<Machine, Tr::Except::ExceptTm<std::string, qz::IdentityM>>>;
template <class A>
using Act = M::apply<A>;

namespace {
// A failure that names the word it happened at (the steps taken so far).
template <class A>
Act<A> failAt(std::string what) {
    return M::bind(SC::get<M>(), [what](const Machine& m) {
        return EC::throwError<M, A>(what + " at word " + std::to_string(m.steps));
    });
}
Act<Unit> push(long v) {
    return SC::modify_<M>([v](Machine m) {
        m.stack.push_back(v);
        return m;
    });
}
Act<long> pop(const std::string& word) {
    return M::bind(SC::get<M>(), [word](Machine m) -> Act<long> {
        if (m.stack.empty()) return failAt<long>("stack underflow: '" + word + "' needs two values");
        long v = m.stack.back();
        m.stack.pop_back();
        return M::bind(SC::put<M>(std::move(m)), [v](Unit) { return M::pure(v); });
    });
}
Act<Unit> binary(const std::string& op) {
    return M::bind(pop(op), [op](long b) {
        return M::bind(pop(op), [op, b](long a) -> Act<Unit> {
            if (op == "/" && b == 0) return failAt<Unit>("division by zero");
            return push(op == "+" ? a + b : op == "-" ? a - b : op == "*" ? a * b : a / b);
        });
    });
}
Act<Unit> word(const std::string& w) {
    Act<Unit> count = SC::modify_<M>([](Machine m) {
        ++m.steps;
        return m;
    });
    return M::bind(count, [w](Unit) -> Act<Unit> {
        if (w == "+" || w == "-" || w == "*" || w == "/") return binary(w);
        char* end = nullptr;
        long v = std::strtol(w.c_str(), &end, 10);
        if (!w.empty() && *end == '\0') return push(v);
        return M::bind(RC::ask<M>(), [w](const Env& env) -> Act<Unit> {
            auto it = env.find(w);
            if (it == env.end()) return failAt<Unit>("unknown word '" + w + "'");
            return push(it->second);
        });
    });
}
// The words in order, then the one value left.
Act<long> program(const std::string& text) {
    std::istringstream in(text);
    Act<Unit> run = M::pure(Unit{});
    for (std::string w; in >> w;) run = M::bind(run, [w](Unit) { return word(w); });
    return M::bind(run, [](Unit) {
        return M::bind(SC::get<M>(), [](const Machine& m) -> Act<long> {
            if (m.stack.size() != 1)
                return EC::throwError<M, long>(std::to_string(m.stack.size()) + " values left on the stack, not 1");
            return M::pure(m.stack.back());
        });
    });
}

void report(const std::string& text, const Act<long>& act, const Env& env) {
    auto out = Tr::Except::runExceptT(Tr::State::Strict::runStateT(Tr::Reader::runReaderT(act, env), Machine{})).runIdentity;
    if (out.isLeft()) {
        std::printf("%-24s error: %s\n", text.c_str(), out.left().c_str());
        return;
    }
    auto [value, machine] = Tr::forced(out.right());
    std::printf("%-24s = %ld  (%d word%s)\n", text.c_str(), value, machine.steps, machine.steps == 1 ? "" : "s");
}
} // namespace

int main(int argc, char** argv) {
    const Env env = {{"x", 3}, {"y", 4}, {"z", -7}};
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) programs.emplace_back(argv[i]);
    if (programs.empty()) programs = {"2 3 + 4 *", "x x * y y * +", "100 z / z -", "1 +", "7 x y - 1 + /", "w 1 +", "1 2"};
    std::printf("environment: x = 3, y = 4, z = -7\n");
    for (const std::string& p : programs) report(p, program(p), env);

    // A failure caught: the handler starts again from the machine the guarded program began
    // with (empty, no words taken), so the count shows only its own word. It prints what it
    // caught when the handler runs, which is while the program runs.
    const std::string failing = "7 x y - 1 + /";
    Act<long> guarded = EC::catchError<M>(program(failing), [](const std::string& e) {
        std::printf("caught \"%s\"; ", e.c_str());
        return M::bind(word("0"), [](Unit) { return M::pure(0L); });
    });
    report("catchError(" + failing + ", 0)", guarded, env);
    return 0;
}
