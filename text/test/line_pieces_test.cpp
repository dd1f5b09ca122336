// hGetLineWith: each line reaches the caller's function once, whole, in reading order; the end
// of input fails without calling it.
#include "Data/Text.hpp"
#include "Data/Text/Internal/IO.hpp"
#include "System/IO.hpp"
#include "io_test_util.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace line_pieces_test_cpp {

using namespace qz;
using namespace qz::System::IO;
using qz::Data::Text::Internal::Text;
namespace TI = qz::Data::Text::Internal::IO;

std::string bytes(const Text& t) { return std::string(reinterpret_cast<const char*>(t.arr.data() + t.off), std::size_t(t.len)); }

TEST(LinePieces, HGetLineWithHandsEachLineToTheFunctionOnce) {
    iotest::TempFile f;
    // the long line spans refills of the handle's buffer
    const std::string longLine = std::string(70000, 'x') + "\xc3\xa9" + "z";
    f.write("ab\n" + longLine + "\n\xe2\x82\xac");
    Handle h = openFile(f.path, IOMode::ReadMode);
    std::size_t calls = 0;
    auto joined = std::function<std::string(std::vector<Text>)>([&](std::vector<Text> ps) {
        ++calls;
        return bytes(qz::Data::Text::concat(ps));
    });
    EXPECT_EQ(TI::hGetLineWith(joined, h), "ab");
    EXPECT_EQ(TI::hGetLineWith(joined, h), longLine);
    EXPECT_EQ(TI::hGetLineWith(joined, h), "\xe2\x82\xac");
    EXPECT_EQ(iotest::message([&] { TI::hGetLineWith(joined, h); }), f.path + ": hGetLine: end of file");
    EXPECT_EQ(calls, 3u); // the failing read does not call f
    hClose(h);
}

} // namespace line_pieces_test_cpp
