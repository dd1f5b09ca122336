// sekura_cleanup — opens a pretend connection with bracket, lets the work fail, and shows the
// connection is closed anyway, the failure's text is reported by tryAny, and the program goes on.
#include "Control/Exception/Safe.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace S = qz::Control::Exception::Safe;
using qz::IOm;
using qz::SomeExceptionValue;
using qz::Unit;

qz::IO<Unit> say(std::string s) {
    return qz::IO<Unit>{[s] {
        std::printf("%s\n", s.c_str());
        return Unit{};
    }};
}

int main() {
    int open = 0;
    auto connect = qz::IO<int>{[&open] {
        ++open;
        std::printf("open connection #%d\n", open);
        return open;
    }};
    auto close = [&open](const int& c) {
        return qz::IO<Unit>{[&open, c] {
            --open;
            std::printf("close connection #%d\n", c);
            return Unit{};
        }};
    };
    auto failingQuery = [](const int& c) {
        return qz::IO<int>{[c]() -> int {
            std::printf("query on #%d\n", c);
            throw std::runtime_error("disk full while writing row 17");
        }};
    };

    // The error escapes the bracket only after the release has run; tryAny turns it into a value.
    auto r = S::tryAny<IOm>(S::bracket<IOm>(connect, close, failingQuery))();
    if (r.isLeft()) std::printf("query failed: %s\n", r.left().displayException().c_str());
    std::printf("connections still open: %d\n", open);

    // onException reacts only to failure; finally runs either way.
    auto step = S::onException<IOm>(S::throwIO<IOm, int>(std::runtime_error("bad checksum")), say("rolling back"));
    auto r2 = S::tryAny<IOm>(S::finally<IOm>(step, say("releasing lock")))();
    if (r2.isLeft()) std::printf("step failed: %s\n", r2.left().displayException().c_str());

    int ok = S::finally<IOm>(S::onException<IOm>(IOm::pure(42), say("rolling back")), say("releasing lock"))();
    std::printf("good step returned %d\n", ok);
    return 0;
}
