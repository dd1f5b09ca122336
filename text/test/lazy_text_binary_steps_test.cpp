// The lazy text's binary writer under the builder's buffer protocol: the count needs 8 free
// bytes before anything is written, and the whole text is walked before its first byte.
#include "../../binary/test/helpers.hpp"
#include "lazy_text_util.hpp"

#include "Data/ByteString/Builder/Internal.hpp"

#include <array>
#include <string>

namespace lazy_text_binary_steps_test_cpp {

using namespace lazy_text_test;
namespace BC = qz::Data::Binary::Class;
namespace BI = qz::Data::ByteString::Builder::Internal;
using qz::Word8;

BI::BuildStep stepOf(const Text& t) { return BI::runBuilder(qz::Data::Binary::Put::execPut(BC::put(t))); }

TEST(LazyTextBinarySteps, AsksForRoomForTheCountFirst) {
    std::array<Word8, 16> buf{};
    buf.fill(0xEE);
    // Seven free bytes: a request for eight, nothing written.
    BI::BuildSignal s = stepOf(chunks({"ab", "c"}))(BI::BufferRange{buf.data(), buf.data() + 7});
    ASSERT_EQ(s.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s.minSize, 8);
    EXPECT_EQ(s.op, buf.data());
    EXPECT_EQ(buf[0], 0xEE);
    // Resumed with exactly eight: the count, then a request for room for the text's bytes.
    BI::BuildSignal s2 = s.next(BI::BufferRange{buf.data(), buf.data() + 8});
    EXPECT_EQ(std::vector<Word8>(buf.begin(), buf.begin() + 8), binary_test::count(3));
    ASSERT_EQ(s2.tag, BI::BuildSignal::Tag::BufferFull);
    EXPECT_EQ(s2.op, buf.data() + 8);
    BI::BuildSignal s3 = s2.next(BI::BufferRange{buf.data() + 8, buf.data() + 16});
    EXPECT_EQ(s3.tag, BI::BuildSignal::Tag::Done);
    EXPECT_EQ(s3.op, buf.data() + 11);
    EXPECT_EQ(std::string(buf.begin() + 8, buf.begin() + 11), "abc");

    // The empty text: the count alone fills eight bytes and the run is done.
    buf.fill(0xEE);
    BI::BuildSignal e = stepOf(Text())(BI::BufferRange{buf.data(), buf.data() + 8});
    EXPECT_EQ(e.tag, BI::BuildSignal::Tag::Done);
    EXPECT_EQ(e.op, buf.data() + 8);
    EXPECT_EQ(std::vector<Word8>(buf.begin(), buf.begin() + 8), binary_test::count(0));
}

// A rest that fails is reached while counting, before any byte of the text is written; the
// builder is only made by put, nothing is walked then.
TEST(LazyTextBinarySteps, AFailingRestSurfacesBeforeAnyByte) {
    BI::BuildStep step = stepOf(chunks({"ab"}, failing()));
    std::array<Word8, 32> buf{};
    buf.fill(0xEE);
    EXPECT_THROW(step(BI::BufferRange{buf.data(), buf.data() + buf.size()}), RestDemanded);
    for (Word8 b : buf) EXPECT_EQ(b, 0xEE);
}

} // namespace lazy_text_binary_steps_test_cpp
