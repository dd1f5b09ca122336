// The lazy and strict text builders: exact chunk boundaries, sharing, laziness, instances.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/Builder/Functions.hpp"
#include "Data/Text/Internal/StrictBuilder.hpp"
#include "Data/Text/Lazy/Builder.hpp"
#include "Data/String.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace builder_test_cpp {

namespace {

using namespace qz;
using qz::Data::Text::Internal::Text;
namespace B = qz::Data::Text::Internal::Builder;
namespace SB = qz::Data::Text::Internal::StrictBuilder;
namespace LZ = qz::Data::Text::Internal::Lazy;
using B::Builder;

std::string bytes(const Text& t) { return std::string(reinterpret_cast<const char*>(t.array.data() + t.offset), std::size_t(t.length)); }

std::vector<Text> chunks(const LZ::Text& lt) {
    std::vector<Text> r;
    for (LZ::Text t = lt; t.isChunk();) {
        r.push_back(t.chunk());
        LZ::Text n = t.rest();
        t = std::move(n);
    }
    return r;
}
std::vector<Int> sizes(const Builder& b, Int first = 112) {
    std::vector<Int> r;
    for (const Text& c : chunks(B::toLazyTextWith(first, b))) r.push_back(c.length);
    return r;
}
std::string all(const Builder& b) {
    std::string s;
    for (const Text& c : chunks(B::toLazyText(b))) s += bytes(c);
    return s;
}
Text textOf(const std::string& s) { return qz::Data::Text::Internal::pack(std::u32string(s.begin(), s.end())); }

TEST(LazyBuilder, EmptyBuildersGiveEmptyText) {
    for (const Builder& b : {B::mempty(), B::fromString(std::u32string()), B::fromText(textOf("")), B::flush()})
        EXPECT_TRUE(B::toLazyText(b).isEmpty());
}

TEST(LazyBuilder, SingletonEncodings) {
    const std::vector<std::pair<Char, std::string>> cases = {
        {U'a', "a"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"}, {0xDFFF, "\xEF\xBF\xBD"}};
    for (const auto& [c, want] : cases) {
        EXPECT_EQ(all(B::singleton(c)), want);
        EXPECT_EQ(all(B::fromString(std::u32string(1, c))), want);
        EXPECT_EQ(sizes(B::singleton(c)).size(), 1u);
    }
}

TEST(LazyBuilder, FromStringCutsWhenThreeBytesAreFree) {
    EXPECT_EQ(sizes(B::fromString(std::u32string(200, U'x'))), (std::vector<Int>{109, 91}));
    EXPECT_EQ(sizes(B::fromString(std::u32string(40, Char(0x20AC)))), (std::vector<Int>{111, 9}));
    // After a cut the new array has 112 bytes whatever the first one had.
    EXPECT_EQ(sizes(B::fromString(std::u32string(300, U'x')), 20), (std::vector<Int>{17, 109, 109, 65}));
    EXPECT_EQ(sizes(B::fromString(std::u32string(1, U'a')), 0), (std::vector<Int>{1}));
    EXPECT_EQ(sizes(B::singleton(U'a'), 0), (std::vector<Int>{1}));
    EXPECT_EQ(sizes(B::fromString(std::u32string(500, U'x')), 1000), (std::vector<Int>{500}));
    EXPECT_EQ(sizes(B::fromString(std::u32string(500, U'x')), -5), (std::vector<Int>{109, 109, 109, 109, 64}));
}

TEST(LazyBuilder, SingletonNeedsFourFreeBytes) {
    // 109 bytes written leave 3 free: 'b' goes to a new array although it would fit.
    Builder b = B::fromText(textOf(std::string(109, 'a'))) + B::singleton(U'b');
    EXPECT_EQ(sizes(b), (std::vector<Int>{109, 1}));
    // Nothing written in a 3-byte first array: no chunk for it.
    EXPECT_EQ(sizes(B::singleton(U'b'), 3), (std::vector<Int>{1}));
}

TEST(LazyBuilder, FromTextCopiesShortAndSplicesLong) {
    Text t128 = textOf(std::string(128, 'q')), t129 = textOf(std::string(129, 'r'));
    auto c = chunks(B::toLazyText(B::fromText(t128)));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FALSE(c[0].array.sameArray(t128.array));
    EXPECT_EQ(c[0].length, 128);

    Builder b = B::fromString(U"ab") + B::fromText(t129) + B::singleton(U'c');
    c = chunks(B::toLazyText(b));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(bytes(c[0]), "ab");
    EXPECT_TRUE(c[1].array.sameArray(t129.array));
    EXPECT_EQ(c[1].offset, t129.offset);
    EXPECT_EQ(bytes(c[2]), "c");
    EXPECT_TRUE(c[0].array.sameArray(c[2].array));
    EXPECT_EQ(c[2].offset, 2);
}

TEST(LazyBuilder, FlushKeepsTheArray) {
    auto c = chunks(B::toLazyText(B::singleton(U'a') + B::flush() + B::singleton(U'b')));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(bytes(c[0]), "a");
    EXPECT_EQ(bytes(c[1]), "b");
    EXPECT_TRUE(c[0].array.sameArray(c[1].array));
    EXPECT_EQ(sizes(B::flush() + B::singleton(U'a') + B::flush() + B::flush()), (std::vector<Int>{1}));
}

TEST(LazyBuilder, FromLazyTextSplicesChunks) {
    Text x = textOf("xyz"), y = textOf("uv");
    LZ::Text lt = LZ::Chunk(x, LZ::Chunk(y, LZ::Text()));
    auto c = chunks(B::toLazyText(B::singleton(U'a') + B::fromLazyText(lt) + B::singleton(U'b')));
    ASSERT_EQ(c.size(), 4u);
    EXPECT_TRUE(c[1].array.sameArray(x.array));
    EXPECT_TRUE(c[2].array.sameArray(y.array));
    EXPECT_EQ(bytes(c[0]) + bytes(c[3]), "ab");
    EXPECT_TRUE(c[0].array.sameArray(c[3].array));
    // An empty lazy text still hands out what was written.
    EXPECT_EQ(sizes(B::singleton(U'a') + B::fromLazyText(LZ::Text()) + B::singleton(U'b')), (std::vector<Int>{1, 1}));
}

TEST(LazyBuilder, ReservationRule) {
    // 100 bytes written, a 50-byte request: a chunk, then a new array of exactly 112 bytes.
    auto fill = [](Int n, char ch) {
        return B::writeN(n, [n, ch](Data::Text::Array::MArray& m, Int o) {
            for (Int i = 0; i < n; ++i) m.data()[o + i] = Word8(ch);
        });
    };
    EXPECT_EQ(sizes(fill(100, 'a') + fill(50, 'b') + fill(62, 'c') + fill(1, 'd')), (std::vector<Int>{100, 112, 1}));
    // A request larger than 112 gets an array of its own size.
    EXPECT_EQ(sizes(fill(10, 'a') + fill(300, 'b') + fill(1, 'c')), (std::vector<Int>{10, 300, 1}));
    // writeAtMost keeps what the writer reports; a bad report is refused.
    Builder w = B::writeAtMost(8, [](Data::Text::Array::MArray& m, Int o) {
        m.data()[o] = 'h';
        m.data()[o + 1] = 'i';
        return Int(2);
    });
    EXPECT_EQ(all(w + w), "hihi");
    Builder bad = B::writeAtMost(2, [](Data::Text::Array::MArray&, Int) { return Int(3); });
    EXPECT_THROW(B::toLazyText(bad), ErrorCall);
    EXPECT_THROW(B::writeN(-1, [](Data::Text::Array::MArray&, Int) {}), ErrorCall);
}

TEST(LazyBuilder, RunsAgainAndIsLazy) {
    Builder b = B::fromString(std::u32string(1000, U'z'));
    EXPECT_EQ(all(b), all(b));
    // An endless string: the first chunks can be taken.
    List<Char> endless = repeat<Char>(U'e');
    LZ::Text t = B::toLazyText(B::fromString(endless));
    EXPECT_EQ(t.chunk().length, 109);
    EXPECT_EQ(t.rest().chunk().length, 109);
}

// The caller's code inside a builder (general writers, lazy lists and texts, a continuation)
// runs at the demand that reaches it, however many chunks before it are made at once: here it
// comes after 1000 characters, so in the tenth chunk (nine of 109 bytes, then 19 + its own).
TEST(LazyBuilder, CallersCodeRunsOnlyWhenItsChunkIsDemanded) {
    int calls = 0;
    const std::string before(1000, 'a'), after(300, 'b');
    struct Case {
        const char* name;
        std::function<Builder()> piece;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"writeN",
         [&] {
             return B::writeN(2, [&](Data::Text::Array::MArray& m, Int o) {
                 ++calls;
                 m.data()[o] = 'W';
                 m.data()[o + 1] = 'N';
             });
         },
         "WN"},
        {"writeAtMost",
         [&] {
             return B::writeAtMost(8, [&](Data::Text::Array::MArray& m, Int o) {
                 ++calls;
                 m.data()[o] = 'M';
                 return Int(1);
             });
         },
         "M"},
        {"lazy list", [&] { return B::fromString(List<Char>::defer([&] {
                                    ++calls;
                                    return List<Char>::cons(U'L', List<Char>());
                                })); },
         "L"},
        {"lazy text", [&] { return B::fromLazyText(LZ::Chunk(textOf("T"), qz::Lazy<LZ::Text>([&] {
                                      ++calls;
                                      return LZ::Chunk(textOf("U"), LZ::Text());
                                  }))); },
         "TU"},
    };
    for (const Case& c : cases) {
        calls = 0;
        Builder b = B::fromString(std::u32string(before.begin(), before.end())) + c.piece() +
                    B::fromString(std::u32string(after.begin(), after.end()));
        LZ::Text t = B::toLazyText(b);
        std::string got;
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(t.isChunk()) << c.name;
            EXPECT_EQ(t.chunk().length, 109) << c.name << " chunk " << i;
            got += bytes(t.chunk());
            EXPECT_EQ(calls, 0) << c.name << " before the rest of chunk " << i;
            LZ::Text n = t.rest();
            t = std::move(n);
        }
        // The lazy text's own first chunk is no code of the caller's: only its rest is.
        for (; t.isChunk(); t = LZ::Text(t.rest())) got += bytes(t.chunk());
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(got, before + c.bytes + after) << c.name;
    }
    // The continuation runs once the last step is done, not when an earlier chunk is demanded.
    int ks = 0;
    auto k = [&](B::Buffer buf) {
        ++ks;
        return B::lastChunk(std::move(buf));
    };
    LZ::Text t = B::runBuilder(B::fromString(std::u32string(300, U'k')), k, B::Buffer{Data::Text::Array::new_(112), 0, 0, 112});
    EXPECT_EQ(ks, 0);
    EXPECT_EQ(t.chunk().length, 109);
    LZ::Text t2 = t.rest();
    EXPECT_EQ(ks, 0);
    LZ::Text t3 = t2.rest();
    EXPECT_EQ(ks, 1);
    EXPECT_EQ(t3.chunk().length, 300 - 218);
    // Chunks of steps that run none of the caller's code come with their rests already made.
    LZ::Text pure = B::toLazyText(B::fromString(std::u32string(1000, U'p')));
    EXPECT_TRUE(pure.restIsEvaluated());
}

TEST(LazyBuilder, LongAppendChainsTakeConstantStack) {
    const int n = static_cast<int>(qz_test::deepSize(300000, 100000));
    Builder left, right;
    for (int i = 0; i < n; ++i) {
        left = left + B::singleton(U'a');
        right = B::singleton(U'b') + right;
    }
    std::string l = all(left), r = all(right);
    EXPECT_EQ(l, std::string(std::size_t(n), 'a'));
    EXPECT_EQ(r, std::string(std::size_t(n), 'b'));
    Builder manyLong;
    Text long_ = textOf(std::string(200, 'L'));
    for (int i = 0; i < 100000; ++i) manyLong = manyLong + B::fromText(long_) + B::fromLazyText(LZ::Text());
    EXPECT_EQ(chunks(B::toLazyText(manyLong)).size(), 100000u);
}

TEST(LazyBuilder, InPlaceGrowthNeverShowsThroughSharedBuilders) {
    Builder ab = B::singleton(U'a') + B::singleton(U'b') + B::singleton(U'b');
    Builder abc = ab + B::singleton(U'c');
    Builder abd = Builder(ab) + B::singleton(U'd');
    EXPECT_EQ(all(ab), "abb");
    EXPECT_EQ(all(abc), "abbc");
    EXPECT_EQ(all(abd), "abbd");
    // A builder being run is not grown under the run.
    Builder grow = B::fromString(std::u32string(300, U'g')) + B::singleton(U'h');
    LZ::Text started = B::toLazyText(grow);
    grow = std::move(grow) + B::singleton(U'i');
    std::string first;
    for (const Text& c : chunks(started)) first += bytes(c);
    EXPECT_EQ(first, std::string(300, 'g') + "h");
    EXPECT_EQ(all(grow), std::string(300, 'g') + "hi");
    Builder flat;
    for (int i = 0; i < 300000; ++i) flat = std::move(flat) + B::singleton(U'f');
    EXPECT_EQ(all(flat), std::string(300000, 'f'));
}

TEST(LazyBuilder, Instances) {
    EXPECT_TRUE(B::fromString(U"ab") == B::singleton(U'a') + B::singleton(U'b'));
    EXPECT_EQ(B::compare(B::singleton(U'a'), B::singleton(U'b')), Ordering::LT);
    EXPECT_TRUE(B::singleton(U'a') < B::singleton(U'b'));
    EXPECT_TRUE(B::fromString(U"abc") > B::fromString(U"ab"));
    EXPECT_TRUE(B::fromString(U"ab") + B::flush() + B::fromString(U"c") == B::fromString(U"abc"));
    EXPECT_EQ(B::show(B::fromString(U"ab")), U"\"ab\"");
    EXPECT_EQ(B::show(B::fromString(U"a\"\n")), U"\"a\\\"\\n\"");
    EXPECT_THROW(B::stimes(0, B::singleton(U'a')), ErrorCall);
    try {
        B::stimes(-1, B::singleton(U'a'));
        FAIL();
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
    }
    EXPECT_EQ(all(B::stimes(3, B::singleton(U'a'))), "aaa");
    EXPECT_EQ(all(B::stimes(13, B::fromString(U"xy"))), std::string(26, 'x').replace(0, 26, [] {
        std::string s;
        for (int i = 0; i < 13; ++i) s += "xy";
        return s;
    }()));
    EXPECT_EQ(all(B::mconcat({B::singleton(U'a'), B::mempty(), B::singleton(U'b')})), "ab");
    EXPECT_EQ(all(B::Functions::append(B::singleton(U'1'), B::singleton(U'2'))), "12");
    EXPECT_EQ(B::i2d(7), U'7');
    EXPECT_EQ(B::i2d(10), Char(58));
}

TEST(LazyBuilder, ShowAndStringTables) {
    // The class tables serve generic code: qz::show, the list rendering and string literals.
    EXPECT_EQ(qz::show(B::fromString(U"a\"\n") + B::flush() + B::fromString(U"\u00e9")), U"\"a\\\"\\n\\233\"");
    String out = U"<";
    qz::showsPrec(11, B::fromString(U"x"), out);
    EXPECT_EQ(out, U"<\"x\"");
    std::vector<Builder> bs{B::fromString(U"a"), Builder(), B::singleton(U'\t')};
    EXPECT_EQ(qz::show(bs), U"[\"a\",\"\",\"\\t\"]");
    EXPECT_EQ(qz::show(std::vector<Builder>{}), U"[]");
    EXPECT_TRUE(qz::Data::String_::fromString<Builder>(U"lit\u20ac") == B::fromString(U"lit\u20ac"));
}

// Builder is a type of its own; Buffer, whose state thread C++ does not name, is represented by
// its type constructor and by its constructor as a type, with the kind of its four fields.
TEST(LazyBuilder, TypeRepresentations) {
    namespace T = qz::Data::Typeable;
    auto shown = [](const T::SomeTypeRep& r) { return qz::toUtf8(T::showTypeRep(r)); };
    const T::SomeTypeRep& b = T::typeOf(B::fromString(U"x")).some();
    EXPECT_EQ(shown(b), "Builder");
    EXPECT_EQ(shown(T::someTypeRep<std::vector<Builder>>()), "[Builder]");
    EXPECT_EQ(shown(T::someTypeRep<std::function<Builder(Builder, Builder)>>()), "Builder -> Builder -> Builder");
    EXPECT_FALSE(T::sameTypeRep(b, T::someTypeRep<std::u32string>()));
    const T::SomeTypeRep world = T::mkTrCon(T::TyCons::RealWorld(), {});
    struct Case {
        T::TyCon con;
        std::vector<T::SomeTypeRep> kindArgs;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {T::typeRepTyCon(b), {}, "Builder", "Type"},
        {B::bufferTyCon(), {}, "Buffer", "Type -> Type"},
        {B::bufferConTyCon(), {world}, "'Buffer", "MArray RealWorld -> Int -> Int -> Int -> Buffer RealWorld"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz::toUtf8(T::tyConPackage(c.con)), "text") << c.name;
        EXPECT_EQ(qz::toUtf8(T::tyConModule(c.con)), "Data.Text.Internal.Builder") << c.name;
        EXPECT_EQ(qz::toUtf8(T::tyConName(c.con)), c.name);
        EXPECT_EQ(T::tyConKindArgs(c.con), static_cast<Int>(c.kindArgs.size())) << c.name;
        EXPECT_EQ(shown(T::mkTrCon(c.con, {})), c.name);
        EXPECT_EQ(shown(T::typeRepKind(T::mkTrCon(c.con, c.kindArgs))), c.kind) << c.name;
    }
    EXPECT_TRUE(T::typeRepTyCon(b) == B::builderTyCon());
}

TEST(LazyBuilder, RawFunctionsTakeTheBufferAndTheRestOfTheRun) {
    // A raw step writes into the buffer it is given and passes it on; the steps after it run in
    // the same buffer, and the chunk boundaries are the ones its writes make.
    auto bang = Builder([](B::Continuation k, B::Buffer buf) {
        if (buf.free < 1) return k(buf); // no room: pass the buffer on unwritten
        buf.array.data()[buf.offset + buf.used] = '!';
        ++buf.used;
        --buf.free;
        return k(std::move(buf));
    });
    EXPECT_EQ(all(B::fromString(U"ab") + bang + B::fromString(U"cd")), "ab!cd");
    EXPECT_EQ(sizes(B::fromString(U"ab") + bang + B::fromString(U"cd")), (std::vector<Int>{5}));
    // A raw step may hand out a chunk itself: its list, then what the continuation returns.
    auto cut = Builder([](B::Continuation k, B::Buffer buf) {
        Text piece = Text(Data::Text::Array::unsafeFreeze(buf.array), buf.offset, buf.used);
        B::Buffer next{buf.array, buf.offset + buf.used, 0, buf.free};
        return LZ::Text(LZ::Chunk(piece, k(std::move(next))));
    });
    EXPECT_EQ(sizes(B::fromString(U"xyz") + cut + B::fromString(U"w")), (std::vector<Int>{3, 1}));
    // Run again and again: the same text each time, each run in arrays of its own.
    Builder twice = bang + B::fromString(U"-") + bang;
    EXPECT_EQ(all(twice), "!-!");
    EXPECT_EQ(all(twice), "!-!");
    // One that never calls its continuation ends the run there.
    auto stop = Builder([](B::Continuation, B::Buffer buf) { return B::lastChunk(std::move(buf)); });
    EXPECT_EQ(all(B::fromString(U"ab") + stop + B::fromString(U"lost")), "ab");
    // A raw step after a long text runs in the buffer the splice leaves.
    const std::string longText(200, 'q');
    EXPECT_EQ(all(B::fromText(textOf(longText)) + bang), longText + "!");
}

TEST(LazyBuilder, CustomContinuation) {
    // A runner that passes its own continuation sees the buffer the builder leaves.
    Int seenUsed = -1;
    auto k = [&](B::Buffer b) {
        seenUsed = b.used;
        return B::lastChunk(std::move(b));
    };
    LZ::Text t = B::runBuilder(B::fromString(U"abc"), k, B::Buffer{Data::Text::Array::new_(10), 0, 0, 10});
    EXPECT_EQ(seenUsed, 3);
    EXPECT_EQ(bytes(t.chunk()), "abc");
}

TEST(LazyBuilder, HeldChunksKeepTheirBytesWhileLaterBuffersAreWritten) {
    // 120 chunks of 109 characters, each chunk of one letter: many buffers of one run, all held
    // until the run is over, then checked. The continuation fills the last buffer's 3 free bytes
    // and a second run of the same builder goes on while the first one's chunks are held.
    Builder b;
    for (int i = 0; i < 120 * 109; ++i) b = std::move(b) + B::singleton(Char('a' + i / 109 % 26));
    auto k = [](B::Buffer buf) {
        EXPECT_EQ(buf.used, 109);
        EXPECT_EQ(buf.free, 3);
        std::memcpy(buf.array.data() + buf.offset + buf.used, "!!!", 3);
        buf.used += 3;
        buf.free -= 3;
        return B::lastChunk(std::move(buf));
    };
    const std::vector<Text> first = chunks(B::runBuilder(b, k, B::Buffer{Data::Text::Array::new_(112), 0, 0, 112}));
    const std::vector<Text> second = chunks(B::toLazyText(b));
    ASSERT_EQ(first.size(), 120u);
    ASSERT_EQ(second.size(), 120u);
    for (std::size_t i = 0; i < 120; ++i) {
        const std::string letters(109, char('a' + i % 26));
        EXPECT_EQ(bytes(first[i]), i == 119 ? letters + "!!!" : letters) << i;
        EXPECT_EQ(bytes(second[i]), letters) << i;
    }
}

TEST(LazyBuilder, NumberPiecesOfNoBytesLeaveAListAsItWas) {
    auto none = [](Word8*) {};
    EXPECT_TRUE(B::exactWords(0, none).isEmpty());
    EXPECT_TRUE(B::asciiWords(0, none).isEmpty());
    Builder b = B::singleton(U'a') + B::fromText(textOf("bc"));
    for (int i = 0; i < 3; ++i) b = std::move(b) + B::exactWords(0, none) + B::asciiWords(0, none) + B::singleton(Char('d' + i));
    EXPECT_EQ(all(b), "abcdef");
}

std::string run(const SB::StrictTextBuilder& b) { return bytes(SB::toText(b)); }

TEST(StrictBuilder, CharactersAndBytes) {
    const std::vector<std::pair<Char, std::string>> cases = {
        {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"}, {0xDFFF, "\xEF\xBF\xBD"}};
    for (const auto& [c, want] : cases) {
        EXPECT_EQ(SB::fromChar(c).sbLength, Int(want.size()));
        EXPECT_EQ(run(SB::fromChar(c)), want);
    }
    EXPECT_EQ(run(SB::unsafeFromWord8(0x41) + SB::fromChar(0xE9)), "A\xC3\xA9");
    EXPECT_EQ(run(SB::unsafeFromByteString(Data::ByteString::ByteString(std::string_view("xyz"))) + SB::fromChar(U'!')),
              "xyz!");
    Text t = textOf("hello");
    Text r = SB::toText(SB::fromText(t));
    EXPECT_EQ(bytes(r), "hello");
    EXPECT_FALSE(r.array.sameArray(t.array));
    EXPECT_EQ(r.offset, 0);
}

TEST(StrictBuilder, EmptyOperandsVanish) {
    SB::StrictTextBuilder a = SB::fromText(textOf("ab"));
    bool ran = false;
    SB::StrictTextBuilder zero{0, [&](Data::Text::Array::MArray&, Int) { ran = true; }};
    EXPECT_EQ(SB::toText(zero).length, 0);
    EXPECT_FALSE(ran);
    SB::StrictTextBuilder general{2, [](Data::Text::Array::MArray& m, Int o) {
                                      m.data()[o] = 'g';
                                      m.data()[o + 1] = 'w';
                                  }};
    ASSERT_NE(general.sbWrite.block(), nullptr);
    EXPECT_EQ((general + SB::mempty()).sbWrite.block(), general.sbWrite.block());
    EXPECT_EQ((SB::mempty() + general).sbWrite.block(), general.sbWrite.block());
    EXPECT_EQ(run(general + a + general), "gwabgw");
    EXPECT_EQ(run(SB::mempty() + a + SB::fromText(textOf(""))), "ab");
    EXPECT_EQ(run(SB::sconcat({a, SB::mempty(), SB::fromText(textOf("cd"))})), "abcd");
    EXPECT_EQ(SB::mconcat({}).sbLength, 0);
    EXPECT_TRUE(SB::toText(SB::mconcat({})).array.sameArray(qz::Data::Text::Internal::empty().array));
}

TEST(StrictBuilder, Stimes) {
    EXPECT_THROW(SB::stimes(0, SB::fromChar(U'a')), ErrorCall);
    EXPECT_THROW(SB::stimes(-1, SB::fromChar(U'a')), ErrorCall);
    EXPECT_EQ(run(SB::stimes(3, SB::fromChar(U'a'))), "aaa");
    EXPECT_EQ(SB::stimes(Int(1) << 62, SB::mempty()).sbLength, 0);
    for (int n : {1, 2, 5, 7, 64, 1000}) EXPECT_EQ(run(SB::stimes(n, SB::fromText(textOf("xy")))).size(), std::size_t(2 * n));
    // Doubling past the 64-bit range is refused instead of wrapping.
    EXPECT_THROW(SB::stimes(Int(1) << 62, SB::fromText(textOf("abcd"))), ErrorCall);
}

TEST(StrictBuilder, ShortRecordsOfEveryLengthEndExactlyWhereTheirTextDoes) {
    // Lists of pieces joined into records of 1 to 63 bytes, then a general writer or nothing:
    // run into a new array, and written into the middle of a filled one, where no byte past
    // the writer's own may change.
    for (std::size_t total : {1u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 127u, 128u, 129u, 200u}) {
        for (bool tail : {false, true}) {
            SB::StrictTextBuilder b;
            std::string want;
            for (std::size_t i = 0; i < total; i += 3) {
                const std::string piece = std::string(std::min<std::size_t>(3, total - i), char('a' + i % 26));
                b = std::move(b) + SB::fromText(textOf(piece));
                want += piece;
            }
            if (tail) {
                b = std::move(b) + SB::StrictTextBuilder{1, [](Data::Text::Array::MArray& m, Int o) { m.data()[o] = '#'; }};
                want += '#';
            }
            ASSERT_EQ(b.sbLength, Int(want.size()));
            EXPECT_EQ(run(b), want) << total << " " << tail;
            Data::Text::Array::MArray m = Data::Text::Array::new_(b.sbLength + 80);
            std::memset(m.data(), '.', std::size_t(b.sbLength + 80));
            b.sbWrite(m, 8);
            const std::string got(reinterpret_cast<const char*>(m.data()), std::size_t(b.sbLength + 80));
            EXPECT_EQ(got, std::string(8, '.') + want + std::string(72, '.')) << total << " " << tail;
        }
    }
}

TEST(StrictBuilder, RunsOfShortPiecesAcrossManyTapeSegments) {
    // Pieces of a few bytes go into records that grow in place; a record that starts near the
    // end of the tape's room must not grow past it. Each pattern of lengths runs to about
    // 300 KB, across every segment size, and is written into the middle of a filled array.
    const std::vector<std::vector<std::size_t>> patterns = {
        {1}, {2}, {3}, {4}, {5}, {7}, {8}, {8, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 3}, {9}, {24}, {25}, {5, 9, 24, 3, 63, 64}};
    for (const auto& lens : patterns) {
        SB::StrictTextBuilder b;
        std::string want;
        for (std::size_t i = 0; want.size() < 300000; ++i) {
            const std::size_t n = lens[i % lens.size()];
            std::string piece(n, ' ');
            for (std::size_t j = 0; j < n; ++j) piece[j] = char('a' + (i * 7 + j) % 26);
            b = std::move(b) + SB::fromText(textOf(piece));
            want += piece;
        }
        ASSERT_EQ(b.sbLength, Int(want.size()));
        EXPECT_TRUE(run(b) == want) << lens.front();
        Data::Text::Array::MArray m = Data::Text::Array::new_(b.sbLength + 80);
        std::memset(m.data(), '.', std::size_t(b.sbLength + 80));
        b.sbWrite(m, 8);
        const std::string got(reinterpret_cast<const char*>(m.data()), std::size_t(b.sbLength + 80));
        EXPECT_TRUE(got == std::string(8, '.') + want + std::string(72, '.')) << lens.front();
    }
}

// A builder is made from a length together with a writer, never from a number alone.
static_assert(!std::is_convertible_v<Int, SB::StrictTextBuilder>);
static_assert(!std::is_constructible_v<SB::StrictTextBuilder, Int>);
static_assert(std::is_constructible_v<SB::StrictTextBuilder, Int, SB::StrictWriter>);

TEST(StrictBuilder, LongChainsTakeConstantStack) {
    const int n = static_cast<int>(qz_test::deepSize(300000, 100000));
    SB::StrictTextBuilder left, right;
    for (int i = 0; i < n; ++i) {
        left = std::move(left) + SB::fromChar(U'a');
        right = SB::fromChar(U'b') + std::move(right);
    }
    EXPECT_EQ(run(left), std::string(std::size_t(n), 'a'));
    EXPECT_EQ(run(left + right).substr(std::size_t(n - 2), 4), "aabb");
}

} // namespace

}  // namespace builder_test_cpp
