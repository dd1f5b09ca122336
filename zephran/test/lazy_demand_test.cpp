// The lazy drivers demand a chunk of their input only when the parser asks for more input: a
// parser that ends within the chunks it has seen never computes the rest, which comes back
// undemanded in the leftover; the chunks a parser asks for are computed one at a time, in order.
#include "util.hpp"

#include "Data/Zephran/ByteString/Lazy.hpp"
#include "Data/Zephran/Text/Lazy.hpp"

#include <stdexcept>

namespace lazy_demand_test_cpp {

using namespace ztest;
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace TI = qz::Data::Zephran::Text::Internal;
namespace ZBL = qz::Data::Zephran::ByteString::Lazy;
namespace ZTL = qz::Data::Zephran::Text::Lazy;
using LBS = qz::Data::ByteString::Lazy::ByteString;
using LTxt = qz::Data::Text::Internal::Lazy::Text;
namespace LT = qz::Data::Text::Internal::Lazy;

// "ab", then chunks "cd" and "ef" each computed on demand and counted; computing the one after
// "ef" throws, so demanding past the end of what a parser needs is seen either way.
LBS countedBytes(int& forced) {
    return LBS::Chunk(bs("ab"), [&forced] {
        ++forced;
        return LBS::Chunk(bs("cd"), [&forced] {
            ++forced;
            return LBS::Chunk(bs("ef"), [&forced]() -> LBS {
                ++forced;
                throw std::runtime_error("demanded the end");
            });
        });
    });
}
LTxt countedText(int& forced) {
    return LT::Chunk(tx("ab"), [&forced] {
        ++forced;
        return LT::Chunk(tx("cd"), [&forced] {
            ++forced;
            return LT::Chunk(tx("ef"), [&forced]() -> LTxt {
                ++forced;
                throw std::runtime_error("demanded the end");
            });
        });
    });
}

// The first chunks of a lazy value, each followed by "|": no chunk past them is computed.
std::string bytesOf(const LBS& l, std::size_t chunks) {
    std::string s;
    for (LBS cur = l; chunks > 0 && !cur.isEmpty(); --chunks) {
        s += std::string(cur.chunk().begin(), cur.chunk().end()) + "|";
        if (chunks > 1) cur = cur.rest();
    }
    return s;
}
std::string textOf(const LTxt& l, std::size_t chunks) {
    std::string s;
    for (LTxt cur = l; chunks > 0 && !cur.isEmpty(); --chunks) {
        s += std::string(reinterpret_cast<const char*>(cur.chunk().bytes()), static_cast<std::size_t>(cur.chunk().length)) + "|";
        if (chunks > 1) cur = LTxt(cur.rest());
    }
    return s;
}

TEST(LazyDemand, ByteStringChunksAreDemandedOnlyWhenAsked) {
    struct Case {
        const char* name;
        T::Parser<BS, BS> p;
        int forcedAfterParse;    // chunks computed by the parse itself
        std::string value;       // the value, or the failure's message
        std::string leftover;    // the leftover's first two chunks, each followed by "|"
        int forcedAfterLeftover; // chunks computed once those are looked at
    } cases[] = {
        // Ends inside the first chunk: the rest is never computed by the parse.
        {"within the first", B::string(bs("a")), 0, "a", "b|cd|", 1},
        // Ends at the first chunk's end: still no more input asked for.
        {"the whole first", B::string(bs("ab")), 0, "ab", "cd|ef|", 2},
        // Asks for the second chunk, and only it.
        {"into the second", B::string(bs("abc")), 1, "abc", "d|ef|", 2},
        {"fails in the second", B::string(bs("abx")), 1, "string", "abcd|ef|", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int forced = 0;
        ZBL::Result<BS> r = ZBL::Done<BS>{LBS(), BS()};
        ASSERT_NO_THROW(r = ZBL::parse(c.p, countedBytes(forced)));
        EXPECT_EQ(forced, c.forcedAfterParse);
        const LBS* left = nullptr;
        if (auto* d = std::get_if<ZBL::Done<BS>>(&r)) {
            EXPECT_EQ(std::string(d->value.begin(), d->value.end()), c.value);
            left = &d->leftover;
        } else {
            const auto& f = std::get<ZBL::Fail>(r);
            EXPECT_EQ(u8(f.message), c.value);
            left = &f.leftover;
        }
        EXPECT_EQ(bytesOf(*left, 2), c.leftover);
        EXPECT_EQ(forced, c.forcedAfterLeftover);
    }
}

TEST(LazyDemand, TextChunksAreDemandedOnlyWhenAsked) {
    struct Case {
        const char* name;
        T::Parser<Txt, Txt> p;
        int forcedAfterParse;
        std::string value;
        std::string leftover;
        int forcedAfterLeftover;
    } cases[] = {
        {"within the first", TI::string(tx("a")), 0, "a", "b|cd|", 1},
        {"into the second", TI::string(tx("abc")), 1, "abc", "d|ef|", 2},
        {"fails in the second", TI::string(tx("abx")), 1, "string", "abcd|ef|", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int forced = 0;
        ZTL::Result<Txt> r = ZTL::Done<Txt>{LTxt(), Txt()};
        ASSERT_NO_THROW(r = ZTL::parse(c.p, countedText(forced)));
        EXPECT_EQ(forced, c.forcedAfterParse);
        const LTxt* left = nullptr;
        if (auto* d = std::get_if<ZTL::Done<Txt>>(&r)) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->value.bytes()), static_cast<std::size_t>(d->value.length)), c.value);
            left = &d->leftover;
        } else {
            const auto& f = std::get<ZTL::Fail>(r);
            EXPECT_EQ(u8(f.message), c.value);
            left = &f.leftover;
        }
        EXPECT_EQ(textOf(*left, 2), c.leftover);
        EXPECT_EQ(forced, c.forcedAfterLeftover);
    }
}

// A parser that reads to the end takes every chunk in order and meets the failure of the
// last one's computation where it asks for it.
TEST(LazyDemand, ReadingToTheEndDemandsEveryChunkInOrder) {
    int forced = 0;
    EXPECT_THROW(ZBL::parse(B::takeByteString(), countedBytes(forced)), std::runtime_error);
    EXPECT_EQ(forced, 3);
    forced = 0;
    EXPECT_THROW(ZTL::parse(TI::takeText(), countedText(forced)), std::runtime_error);
    EXPECT_EQ(forced, 3);
    // A finite input: the end is met by the empty piece, after the last chunk.
    const LBS in = LBS::Chunk(bs("ab"), LBS::Chunk(bs("cd"), LBS()));
    auto r = ZBL::parse(B::takeByteString(), in);
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(std::string(std::get<1>(r).value.begin(), std::get<1>(r).value.end()), "abcd");
    EXPECT_TRUE(std::get<1>(r).leftover.isEmpty());
}

} // namespace lazy_demand_test_cpp
