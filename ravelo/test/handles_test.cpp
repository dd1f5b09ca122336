// The handle operations as this library offers them: sizes and positions as big integers, and
// the bracketed openers in their direct forms.
#include "Ravelo/IO.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace handles_test_cpp {

using namespace qz;
namespace RIO = qz::Ravelo::IO;
using RIO::Integer;
using System::IO::Handle;
using System::IO::IOMode;
using System::IO::SeekMode;

struct Scratch {
    std::string path;
    Scratch() {
        char tmpl[] = "/tmp/ravelo-handles-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string at(const std::string& name) const { return path + "/" + name; }
};
std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Handles, SizesAndPositionsAreBigIntegers) {
    static_assert(std::is_same_v<decltype(RIO::hFileSize(std::declval<const Handle&>())), Integer>);
    static_assert(std::is_same_v<decltype(RIO::hTell(std::declval<const Handle&>())), Integer>);
    Scratch dir;
    Handle h = System::IO::openBinaryFile(dir.at("f"), IOMode::ReadWriteMode);
    System::IO::hPutBuf(h, "0123456789", 10);
    EXPECT_EQ(RIO::hFileSize(h), Integer(10)); // pending output counts
    EXPECT_EQ(RIO::hTell(h), Integer(10));
    RIO::hSeek(h, SeekMode::AbsoluteSeek, Integer(3));
    EXPECT_EQ(RIO::hTell(h), Integer(3));
    RIO::hSeek(h, SeekMode::RelativeSeek, Integer(-1));
    EXPECT_EQ(RIO::hTell(h), Integer(2));
    RIO::hSeek(h, SeekMode::SeekFromEnd, 0);
    EXPECT_EQ(RIO::hTell(h), Integer(10));
    RIO::hSetFileSize(h, Integer(4));
    EXPECT_EQ(RIO::hFileSize(h), Integer(4));

    // Values no file offset can hold are refused, never cut down to one that fits (2^64 would
    // otherwise become 0 and empty the file).
    const Integer huge = Integer(1) << 64;
    struct Case {
        const char* op;
        std::function<void()> f;
    } cases[] = {
        {"hSetFileSize", [&] { RIO::hSetFileSize(h, huge); }},
        {"hSetFileSize", [&] { RIO::hSetFileSize(h, -huge); }},
        {"hSeek", [&] { RIO::hSeek(h, SeekMode::AbsoluteSeek, huge); }},
        {"hSeek", [&] { RIO::hSeek(h, SeekMode::RelativeSeek, -huge); }},
    };
    // The refusal reads as the handle layer's own bad-argument errors on that handle do: the
    // file's path in front, the handle's name kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        try {
            c.f();
            ADD_FAILURE() << "nothing raised";
        } catch (const IOException& e) {
            EXPECT_EQ(e.location(), c.op);
            EXPECT_EQ(e.type(), IOErrorType::InvalidArgument);
            EXPECT_EQ(std::string(e.what()), dir.at("f") + ": " + c.op + ": invalid argument (Invalid argument)");
            EXPECT_EQ(e.path(), std::optional<std::string>(dir.at("f")));
            EXPECT_EQ(e.handle(), std::optional<std::string>(h.name()));
        }
    }
    try {
        System::IO::hSetFileSize(h, -1);
        ADD_FAILURE() << "nothing raised";
    } catch (const IOException& e) {
        EXPECT_EQ(std::string(e.what()), dir.at("f") + ": hSetFileSize: invalid argument (negative size)");
    }
    EXPECT_EQ(RIO::hFileSize(h), Integer(4));
    EXPECT_EQ(RIO::hTell(h), Integer(10));
    RIO::hClose(h);
    EXPECT_EQ(contents(dir.at("f")), "0123");
}

TEST(Handles, DirectBracketedOpeners) {
    Scratch dir;
    // withFile gives a text handle in the locale's encoding, withBinaryFile a binary one; both
    // give the function's result.
    std::optional<Handle> kept;
    int r = RIO::withFile(dir.at("t"), IOMode::WriteMode, [&](const Handle& h) {
        kept = h;
        EXPECT_EQ(System::IO::hGetEncoding(h), System::IO::localeEncoding());
        System::IO::Strings::hPutStr(h, U"text\n");
        return 7;
    });
    EXPECT_EQ(r, 7);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(System::IO::hIsClosed(*kept));
    EXPECT_EQ(contents(dir.at("t")), "text\n");
    Integer size = RIO::withBinaryFile(dir.at("t"), IOMode::ReadMode, [](const Handle& h) {
        EXPECT_EQ(System::IO::hGetEncoding(h), nullptr);
        return RIO::hFileSize(h);
    });
    EXPECT_EQ(size, Integer(5));
    // An action the function gives runs before the close.
    std::string got = RIO::withFile(dir.at("t"), IOMode::ReadMode, [](const Handle& h) {
        return qz::IO<std::string>([h] { return std::string(1, char(System::IO::hGetChar(h))); });
    });
    EXPECT_EQ(got, "t");
    // The handle is closed when the function raises; the exception reaches the caller unchanged.
    kept.reset();
    EXPECT_THROW(RIO::withFile(dir.at("t"), IOMode::AppendMode, [&](const Handle& h) {
                     kept = h;
                     throw std::runtime_error("inside");
                 }),
                 std::runtime_error);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(System::IO::hIsClosed(*kept));
    // The monadic form is still there.
    auto m = RIO::withFile<IOm>(dir.at("t"), IOMode::ReadMode, [](const Handle& h) { return qz::IO<bool>([h] { return RIO::hIsOpen(h); }); });
    EXPECT_TRUE(m());
}

} // namespace handles_test_cpp
