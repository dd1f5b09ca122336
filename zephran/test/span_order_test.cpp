// A caller's element test in the runs over buffered bytes: applied once to each byte, in order,
// up to the first byte it rejects and never past it, however long the buffered run is. The
// library's own tests may look further ahead (they have no effects); their runs still end
// where the test first fails.
#include "util.hpp"

#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Zepto.hpp"

#include <stdexcept>

namespace span_order_test_cpp {

using namespace ztest;
namespace I = qz::Data::Zephran::Internal;
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace C8 = qz::Data::Zephran::ByteString::Char8;
namespace C = qz::Data::Zephran::Combinator;
namespace Zp = qz::Data::Zephran::Zepto;

// Records every byte it is asked about; passes 'a', rejects anything else, and throws on '!',
// which lies past the first rejected byte.
struct Logged {
    std::string* log;
    bool operator()(Word8 w) const {
        *log += static_cast<char>(w);
        if (w == '!') throw std::runtime_error("tested past the end of the run");
        return w == 'a';
    }
};

// Runs of 'a' of several lengths around the sixteen-byte strides, then "b" and a tail of '!'.
std::vector<std::string> inputs() {
    std::vector<std::string> v;
    for (std::size_t n : {0, 1, 15, 16, 17, 20, 31, 32, 33, 100})
        v.push_back(std::string(n, 'a') + "b" + std::string(40, '!'));
    return v;
}
std::string expectedLog(const std::string& in) { return in.substr(0, in.find('b') + 1); }
std::string tail(const std::string& in) { return in.substr(in.find('b')); }
// The bytes of a successful run, or nothing.
std::optional<std::string> bytesOf(const Either<String, BS>& r) {
    if (!r.isRight()) return std::nullopt;
    return std::string(r.right().begin(), r.right().end());
}

TEST(SpanOrder, ElementRepetitionsTestEachByteOnceUpToTheFirstRejected) {
    for (const std::string& in : inputs()) {
        SCOPED_TRACE(in.size());
        std::string log;
        const std::size_t run = in.find('b');
        auto elem = I::satisfyElem<BS>(Logged{&log});
        struct Case {
            const char* name;
            std::function<std::string()> parse;
        } cases[] = {
            {"many", [&] { return render(B::parse(qz::many(elem), bs(in))); }},
            {"many erased", [&] { return render(B::parse(T::Parser<BS, std::vector<Word8>>(qz::many(elem)), bs(in))); }},
            {"some", [&] { return render(B::parse(qz::some(elem), bs(in))); }},
            {"skipMany", [&] { return render(B::parse(C::skipMany(elem), bs(in))); }},
            {"skipMany1", [&] { return render(B::parse(C::skipMany1(elem), bs(in))); }},
            {"many, end of input", [&] { return render(runWith(qz::many(elem), bs(in), T::Complete)); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            log.clear();
            std::string shown;
            ASSERT_NO_THROW(shown = c.parse());
            EXPECT_EQ(log, expectedLog(in));
            // The run is consumed and the rejected byte left.
            EXPECT_NE(shown.find("\"" + tail(in) + "\""), std::string::npos) << shown;
            if ((std::string(c.name) == "some" || std::string(c.name) == "skipMany1") && run == 0) {
                EXPECT_EQ(shown.rfind("Fail", 0), 0u) << shown;
            }
        }
    }
}

TEST(SpanOrder, ByteRunsTestEachByteOnceUpToTheFirstRejected) {
    for (const std::string& in : inputs()) {
        SCOPED_TRACE(in.size());
        std::string log;
        const std::string run = in.substr(0, in.find('b'));
        Logged p{&log};
        auto notA = [p](Word8 w) { return !p(w); };
        struct Case {
            const char* name;
            std::function<std::optional<std::string>()> parse;
        } cases[] = {
            {"takeWhile", [&] { return bytesOf(B::parseOnly(B::takeWhile(p), bs(in))); }},
            {"takeTill", [&] { return bytesOf(B::parseOnly(B::takeTill(notA), bs(in))); }},
            {"skipWhile", [&] { return B::parseOnly(B::skipWhile(p), bs(in)).isRight() ? std::optional<std::string>(run) : std::nullopt; }},
            {"zepto takeWhile", [&] { return bytesOf(Zp::parse(Zp::takeWhile(p), bs(in))); }},
            {"zepto takeWhile over IO", [&] { return bytesOf(Zp::parseT(Zp::takeWhile<qz::IOm>(p), bs(in))()); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            log.clear();
            std::optional<std::string> r;
            ASSERT_NO_THROW(r = c.parse());
            EXPECT_EQ(log, expectedLog(in));
            EXPECT_EQ(r, std::optional<std::string>(run));
        }
        log.clear();
        auto one = B::parseOnly(B::takeWhile1(p), bs(in));
        EXPECT_EQ(log, expectedLog(in));
        EXPECT_EQ(one.isRight(), !run.empty());
    }
}

// The library's own tests over long runs: the run ends at the first byte outside the set,
// wherever it falls in a stride.
TEST(SpanOrder, OwnTestsEndAtTheFirstFailingByte) {
    for (std::size_t n : {0, 7, 16, 17, 40, 63, 64, 65}) {
        SCOPED_TRACE(n);
        std::string digits;
        for (std::size_t i = 0; i < n; ++i) digits += static_cast<char>('0' + i % 10);
        const std::string in = digits + "x123";
        EXPECT_EQ(bytesOf(B::parseOnly(B::takeWhile(C8::isDigit_w8), bs(in))), std::optional<std::string>(digits));
        EXPECT_EQ(bytesOf(B::parseOnly(B::takeWhile(B::inClass(U"0-9")), bs(in))), std::optional<std::string>(digits));
        EXPECT_EQ(bytesOf(B::parseOnly(B::takeTill(B::notInClass(U"0-9")), bs(in))), std::optional<std::string>(digits));
        EXPECT_EQ(bytesOf(B::parseOnly(C8::takeWhile(C8::isDigit), bs(in))), std::optional<std::string>(digits));
    }
}

} // namespace span_order_test_cpp
