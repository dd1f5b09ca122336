// The monadic forms of the handler lists, the deep and fold-based catches, and the task
// starters with a capability, a bound thread or an unmasking function.
#include "Ravelo/Exception.hpp"
#include "Ravelo/Internals/Async.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace monadic_forms_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans::Reader;
using RIO = ReaderTm<std::string, qz::IOm>;
using R = ReaderT<std::string, qz::IOm, std::string>;
namespace X = qz::Ravelo::Exception;
namespace RA = qz::Ravelo::Internals::Async;

// An action giving its environment with a suffix.
R envPlus(std::string s) {
    // The environment comes first in the result: with "k" and " fine" it is "k fine". The prefix
    // in the expected strings below therefore shows that an action or handler received the
    // caller's environment.
    return R{[s](const std::string& e) { return qz::IOm::pure(e + s); }};
}
template <class E>
R raising(E e) {
    // The throw happens when the inner IO action runs, not when the reader is given its
    // environment, so a catch has to cover the run itself.
    return R{[e](const std::string&) { return qz::IO<std::string>([e]() -> std::string { throw e; }); }};
}

TEST(MonadicForms, CatchesPicksTheFirstMatchingHandlerInTheCallersContext) {
    // Order matters: SomeExceptionValue matches whatever is raised, so it stands last. Placed
    // first, it would turn "k io here" and "k error bad" into "k any".
    std::vector<X::Handler<R>> hs{
        X::Handler<R>::of<IOException>([](const IOException& e) { return envPlus(" io " + e.location()); }),
        X::Handler<R>::of<ErrorCall>([](const ErrorCall& e) { return envPlus(" error " + e.message()); }),
        X::Handler<R>::of<SomeExceptionValue>([](const SomeExceptionValue&) { return envPlus(" any"); }),
    };
    struct Case {
        const char* name;
        R act;
        const char* expected;
    };
    const Case cases[] = {
        {"no exception", envPlus(" fine"), "k fine"},
        {"first handler", raising(IOException(IOErrorType::EOF_, "here", "d")), "k io here"},
        {"second handler", raising(ErrorCall("bad")), "k error bad"},
        {"catch-all", raising(std::runtime_error("plain")), "k any"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment is supplied once, to the combined action, and must reach both c.act and
        // the chosen handler.
        EXPECT_EQ(runReaderT(X::catches<RIO>(c.act, hs), std::string("k"))(), c.expected);
        EXPECT_EQ(runReaderT(X::catchesDeep<RIO>(c.act, hs), std::string("k"))(), c.expected);
    }
    // No handler for it: the same exception goes on.
    std::vector<X::Handler<R>> ioOnly{hs[0]};
    // hs[0] takes only IOException, so an ErrorCall finds no match in this list.
    EXPECT_THROW(runReaderT(X::catches<RIO>(raising(ErrorCall("bad")), ioOnly), std::string("k"))(), ErrorCall);
}

TEST(MonadicForms, DeepAndFoldBasedCatches) {
    auto h = [](const ErrorCall& e) { return envPlus(" caught " + e.message()); };
    EXPECT_EQ(runReaderT(X::catchDeep<RIO, ErrorCall>(raising(ErrorCall("x")), h), std::string("d"))(), "d caught x");
    // Here the handler comes before the action. Nothing is raised, so the handler stays unused and
    // the action's own "d!" is the result.
    EXPECT_EQ(runReaderT(X::handleDeep<RIO, ErrorCall>(h, envPlus("!")), std::string("d"))(), "d!");
    auto any = X::catchAnyDeep<RIO>(raising(ErrorCall("y")), [](const SomeExceptionValue& s) { return envPlus(" " + s.displayException()); });
    EXPECT_EQ(runReaderT(any, std::string("d"))(), "d y");
    auto tried = runReaderT(X::tryAnyDeep<RIO>(raising(ErrorCall("z"))), std::string("d"))();
    ASSERT_TRUE(tried.isLeft());
    EXPECT_EQ(tried.left().displayException(), "z");
    auto ok = runReaderT(X::tryDeep<RIO, ErrorCall>(envPlus("?")), std::string("d"))();
    ASSERT_TRUE(ok.isRight());
    EXPECT_EQ(ok.right(), "d?");
    // A fold that finds only errors whose message starts with "f".
    auto fold = [](const SomeExceptionValue& s) -> std::optional<std::string> {
        // fromException gives a null pointer for another exception type, so e is tested before its
        // message is read.
        if (const auto* e = s.fromException<ErrorCall>(); e && e->message().starts_with("f")) return e->message();
        return std::nullopt;
    };
    EXPECT_EQ(runReaderT(X::catching<RIO>(fold, raising(ErrorCall("found")), [](std::string m) { return envPlus(" " + m); }),
                         std::string("c"))(),
              "c found");
    // "fine" starts with "f", so the fold selects it. The form with the underscore takes a plain
    // replacement action in place of a function of the selected value.
    EXPECT_EQ(runReaderT(X::handling_<RIO>(fold, envPlus(" other"), raising(ErrorCall("fine"))), std::string("c"))(), "c other");
    // "missed" does not start with "f": the fold gives nullopt and the original ErrorCall goes on
    // past the replacement.
    EXPECT_THROW(runReaderT(X::catching_<RIO>(fold, raising(ErrorCall("missed")), envPlus("")), std::string("c"))(), ErrorCall);
    // The selected value is dropped here, so a caught exception shows as an empty optional, not as
    // a left value.
    auto t = runReaderT(X::trying_<RIO>(fold, raising(ErrorCall("fold"))), std::string("c"))();
    EXPECT_FALSE(t.has_value());
    // The ErrorCall "m" leaves as the exception userError builds, with "mapped m" as its
    // description. An exception that was not mapped would miss the IOException clause below and
    // fail the test.
    auto mapped = X::mapExceptionM<RIO, ErrorCall>([](const ErrorCall& e) { return userError("mapped " + e.message()); }, raising(ErrorCall("m")));
    try {
        runReaderT(mapped, std::string("c"))();
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.description(), "mapped m");
    }
}

TEST(MonadicForms, TaskStartersRunTheCallersActionInItsContext) {
    // The body receives the running task and returns an action that waits for it. "w on" shows
    // that the task's action saw the environment given to the whole expression.
    EXPECT_EQ(runReaderT(RA::withAsyncOn<RIO>(0, envPlus(" on"), [](const auto& a) {
                             return R{[a](const std::string&) { return qz::IO<std::string>([a] { return RA::wait(a); }); }};
                         }),
                         std::string("w"))(),
              "w on");
    EXPECT_EQ(runReaderT(RA::withAsyncBound<RIO>(envPlus(" bound"), [](const auto& a) {
                             return R{[a](const std::string&) { return qz::IO<std::string>([a] { return RA::wait(a); }); }};
                         }),
                         std::string("w"))(),
              "w bound");
    // Running the reader only starts the task and gives its handle; the result is collected by the
    // separate wait.
    auto a = runReaderT(RA::asyncOn<RIO>(1, envPlus(" async")), std::string("w"))();
    EXPECT_EQ(RA::wait(a), "w async");
    // Started masked, the task runs masked but for the part it unmasks.
    auto states = [](auto unmask) {
        // The masking state is read at each call, so the same function gives different letters
        // inside and outside the unmasked part. "M" stands for every state but Unmasked.
        auto state = [] { return std::string(getMaskingState() == MaskingState::Unmasked ? "U" : "M"); };
        using RS = ReaderT<std::string, qz::IOm, std::string>;
        RS inner{[state](const std::string&) { return qz::IO<std::string>(state); }};
        return RS{[state, inner, unmask](const std::string& e) {
            // With the environment "s", state() adds "M" because the task began masked, and the
            // unmasked inner action adds "U", giving "sMU". The environment has to be passed to
            // inner by hand, since unmask returns a reader action.
            return qz::IO<std::string>([state, inner, unmask, e] { return e + state() + unmask(inner).runReaderT(e)(); });
        }};
    };
    // The final call that starts the task is inside the mask_ body, so the task is created while
    // the caller is masked. If only the reader were built there and run later, that would no
    // longer hold.
    auto t = mask_([&] { return runReaderT(RA::asyncWithUnmask<RIO>(states), std::string("s"))(); });
    EXPECT_EQ(RA::wait(t), "sMU");
    // Unlike the case above, the wait also runs inside mask_, as part of the body given to
    // withAsyncOnWithUnmask.
    std::string viaWith = mask_([&] {
        return runReaderT(RA::withAsyncOnWithUnmask<RIO>(0, states, [](const auto& x) {
                              return R{[x](const std::string&) { return qz::IO<std::string>([x] { return RA::wait(x); }); }};
                          }),
                          std::string("s"))();
    });
    EXPECT_EQ(viaWith, "sMU");
    // The function that takes the unmasking function is applied by the task's own thread.
    std::thread::id caller = std::this_thread::get_id();
    auto appliedHere = [caller](auto) {
        // The comparison is made when the function is applied, not when the action it returns
        // runs. Moved into the inner lambda, it would only tell which thread ran the action.
        bool here = std::this_thread::get_id() == caller;
        return R{[here](const std::string&) { return qz::IO<std::string>([here] { return std::string(here ? "caller" : "task"); }); }};
    };
    EXPECT_EQ(RA::wait(runReaderT(RA::asyncWithUnmask<RIO>(appliedHere), std::string("s"))()), "task");
    EXPECT_EQ(RA::wait(runReaderT(RA::asyncOnWithUnmask<RIO>(0, appliedHere), std::string("s"))()), "task");
    EXPECT_EQ(runReaderT(RA::withAsyncWithUnmask<RIO>(appliedHere, [](const auto& x) {
                             return R{[x](const std::string&) { return qz::IO<std::string>([x] { return RA::wait(x); }); }};
                         }),
                         std::string("s"))(),
              "task");
}

} // namespace monadic_forms_test_cpp

namespace monadic_forms_test_cpp::containers {

using namespace qz;
namespace RA = qz::Ravelo::Internals::Async;

TEST(ConcurrentTraversals, OtherContainersKeepTheirShape) {
    NonEmpty<int> ne{1, {2, 3}};
    NonEmpty<int> doubled = RA::mapConcurrently([](int x) { return x * 2; }, ne);
    EXPECT_EQ(doubled.head, 2);
    EXPECT_EQ(doubled.tail, (std::vector<int>{4, 6}));
    List<int> xs = List<int>::fromVector({5, 6, 7, 8});
    // The list has 4 elements, so the widths cover a single worker, fewer workers than elements
    // and more workers than elements. The order of the results must be the same for each.
    for (Int w : {1, 2, 8}) {
        SCOPED_TRACE(w);
        List<std::string> ys = RA::pooledMapConcurrentlyN(w, [](int x) { return std::to_string(x); }, xs);
        EXPECT_EQ(ys.toVector(), (std::vector<std::string>{"5", "6", "7", "8"}));
    }
    // Atomic because the function may run in several threads at once. Both calls finish their work
    // before they return, so the sum can be read straight after them.
    std::atomic<int> sum{0};
    RA::pooledMapConcurrentlyN_(3, [&](int x) { sum += x; }, xs);
    RA::mapConcurrently_([&](int x) { sum += x; }, ne);
    // 5 + 6 + 7 + 8 gives 26 from the list, and 1 + 2 + 3 gives 6 from the NonEmpty.
    EXPECT_EQ(sum.load(), 26 + 6);
    // An empty optional is a container without elements: there is nothing to map, and the result
    // is empty as well.
    std::optional<int> none;
    auto stillNone = RA::mapConcurrently([](int x) { return x; }, none);
    EXPECT_FALSE(stillNone.has_value());
    using namespace qz::Control::Monad::Trans::Reader;
    using RIO = ReaderTm<int, qz::IOm>;
    // Adds the environment to the element, so each result shows that its task got the caller's
    // environment: with 10, the elements 1, 2, 3 become 11, 12, 13.
    auto plusEnv = [](int x) { return ReaderT<int, qz::IOm, int>{[x](const int& r) { return qz::IOm::pure(x + r); }}; };
    NonEmpty<int> viaReader = runReaderT(RA::forConcurrently<RIO>(ne, plusEnv), 10)();
    EXPECT_EQ(viaReader.head, 11);
    EXPECT_EQ(viaReader.tail, (std::vector<int>{12, 13}));
    List<int> pooled = runReaderT(RA::pooledMapConcurrentlyN<RIO>(2, plusEnv, xs), 100)();
    EXPECT_EQ(pooled.toVector(), (std::vector<int>{105, 106, 107, 108}));
    // A width of 0 is refused with an ErrorCall, so a computed width has to be at least 1.
    EXPECT_THROW(RA::pooledMapConcurrentlyN(0, [](int x) { return x; }, xs), ErrorCall);
}

} // namespace monadic_forms_test_cpp::containers
