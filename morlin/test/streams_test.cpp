// The five streams and the per-stream runners over files.
#include "fixtures.hpp"

#include "Text/Morlin/ByteString.hpp"
#include "Text/Morlin/ByteString/Lazy.hpp"
#include "Text/Morlin/String.hpp"
#include "Text/Morlin/Text.hpp"
#include "Text/Morlin/Text/Lazy.hpp"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace streams_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;
namespace BS = qz::Data::ByteString;
namespace LBS = qz::Data::ByteString::Lazy;
namespace T = qz::Data::Text;
namespace LT = qz::Data::Text::Lazy;

template <class X>
std::vector<Char> drain(X s) {
    std::vector<Char> out;
    while (auto r = Prim::StreamInstance<X, M>::uncons(s)) {
        out.push_back(r->first);
        s = std::move(r->second);
    }
    return out;
}

TEST(Streams, Uncons) {
    EXPECT_TRUE(drain(S(U"")).empty());
    EXPECT_TRUE(drain(BS::ByteString()).empty());
    EXPECT_TRUE(drain(LBS::ByteString()).empty());
    EXPECT_TRUE(drain(T::Text()).empty());
    EXPECT_TRUE(drain(LT::Text()).empty());
    EXPECT_EQ(drain(BS::ByteString({0xE9})), std::vector<Char>{0xE9});
    EXPECT_EQ(drain(BS::ByteString({0xC3, 0xA9})), (std::vector<Char>{0xC3, 0xA9}));
    EXPECT_EQ(drain(T::Text(std::string_view("\xC3\xA9"))), std::vector<Char>{0xE9});
    LBS::ByteString ones = LBS::fromChunks(std::vector<BS::ByteString>{BS::ByteString({'a'}), BS::ByteString({'b'}), BS::ByteString({'c'})});
    EXPECT_EQ(drain(ones), (std::vector<Char>{U'a', U'b', U'c'}));
    LT::Text chunks = LT::fromChunks(std::vector<T::Text>{T::Text(U"x"), T::Text(U"yz")});
    auto first = Prim::StreamInstance<LT::Text, M>::uncons(chunks);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, U'x');
    EXPECT_TRUE(first->second.chunk().length == 2 && first->second.rest().isEmpty());
    EXPECT_EQ(drain(chunks), (std::vector<Char>{U'x', U'y', U'z'}));
}

// A file removed when the test ends.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& content) {
        char tmpl[] = "/tmp/morlin-test-XXXXXX";
        int fd = mkstemp(tmpl);
        path = tmpl;
        EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// fromFile(parser, path) is one module's parseFromFile.
template <class In, class FromFile>
void checkFiles(FromFile fromFile) {
    auto letters = Prim::many1(MChar::letter<In>());
    TempFile empty("");
    auto e = fromFile(letters, empty.path);
    ASSERT_TRUE(e.isLeft());
    EXPECT_EQ(n(Error::showParseError(e.left())), "\"" + empty.path + "\" (line 1, column 1):\nunexpected end of input\nexpecting letter");
    TempFile some("abc def");
    auto ok = fromFile(letters, some.path);
    ASSERT_TRUE(ok.isRight());
    EXPECT_EQ(ok.right().size(), 3u);
    auto bad = fromFile(Prim::then_(letters, Comb::eof<In>()), some.path);
    EXPECT_EQ(n(Error::showParseError(bad.left())), "\"" + some.path + "\" (line 1, column 4):\nunexpected ' '\nexpecting letter or end of input");
    EXPECT_THROW(fromFile(letters, "/nonexistent/morlin"), qz::IOException);
}

TEST(Streams, FileRunners) {
    namespace R = qz::Text::Morlin;
    checkFiles<R::String::Input>([](const auto& p, const std::string& f) { return R::String::parseFromFile(p, f); });
    checkFiles<R::ByteString::Input>([](const auto& p, const std::string& f) { return R::ByteString::parseFromFile(p, f); });
    checkFiles<R::ByteString::Lazy::Input>([](const auto& p, const std::string& f) { return R::ByteString::Lazy::parseFromFile(p, f); });
    checkFiles<R::Text::Input>([](const auto& p, const std::string& f) { return R::Text::parseFromFile(p, f); });
    checkFiles<R::Text::Lazy::Input>([](const auto& p, const std::string& f) { return R::Text::Lazy::parseFromFile(p, f); });
    // Bytes are characters: a two-byte sequence moves two columns.
    TempFile utf8("\xC3\xA9x");
    auto pos = [](auto in) {
        using In = decltype(in);
        return Prim::then_(Prim::then_(MChar::anyChar<In>(), MChar::anyChar<In>()), Prim::getPosition<In, Unit, M>());
    };
    EXPECT_EQ(R::ByteString::parseFromFile(pos(BS::ByteString()), utf8.path).right().column(), 3);
    EXPECT_EQ(R::Text::parseFromFile(pos(T::Text()), utf8.path).right().column(), 3);
    EXPECT_EQ(R::Text::parseFromFile(Prim::then_(MChar::anyChar<T::Text>(), Prim::getPosition<T::Text, Unit, M>()), utf8.path).right().column(), 2);
}

} // namespace streams_test_cpp
