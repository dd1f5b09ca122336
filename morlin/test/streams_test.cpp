// The five streams and the per-stream runners over files.
#include "fixtures.hpp"

#include "Text/Morlin/ByteString.hpp"
#include "Text/Morlin/ByteString/Lazy.hpp"
#include "Text/Morlin/String.hpp"
#include "Text/Morlin/Text.hpp"
#include "Text/Morlin/Text/Lazy.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace streams_test_cpp {
using namespace morlin_fixtures;
using M = qz::IdentityM;
namespace BS = qz::Data::ByteString;
namespace LBS = qz::Data::ByteString::Lazy;
namespace T = qz::Data::Text;
namespace LT = qz::Data::Text::Lazy;

// Under IdentityM, uncons hands back its optional directly, so an empty one ends the loop. The
// stream is taken by value and replaced by its rest at each step, which leaves the caller's copy
// usable afterwards.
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
    // Byte strings give each byte as one Char of the same value, so C3 A9 stays two tokens. The
    // Text built from those same two bytes has already been decoded and yields the single token
    // E9.
    EXPECT_EQ(drain(BS::ByteString({0xE9})), std::vector<Char>{0xE9});
    EXPECT_EQ(drain(BS::ByteString({0xC3, 0xA9})), (std::vector<Char>{0xC3, 0xA9}));
    EXPECT_EQ(drain(T::Text(std::string_view("\xC3\xA9"))), std::vector<Char>{0xE9});
    // With one byte to a chunk, each step of the drain has to cross a chunk boundary.
    LBS::ByteString ones = LBS::fromChunks(std::vector<BS::ByteString>{BS::ByteString({'a'}), BS::ByteString({'b'}), BS::ByteString({'c'})});
    EXPECT_EQ(drain(ones), (std::vector<Char>{U'a', U'b', U'c'}));
    LT::Text chunks = LT::fromChunks(std::vector<T::Text>{T::Text(U"x"), T::Text(U"yz")});
    auto first = Prim::StreamInstance<LT::Text, M>::uncons(chunks);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, U'x');
    // Taking 'x' uses up the first chunk, so the rest must already stand on "yz", a chunk of
    // length 2 with nothing behind it, and not on an empty leftover chunk.
    EXPECT_TRUE(first->second.chunk().length == 2 && first->second.rest().isEmpty());
    EXPECT_EQ(drain(chunks), (std::vector<Char>{U'x', U'y', U'z'}));
    // A lazy list: taking a token makes its cell and leaves the next one unmade.
    int made = 0;
    auto next = [&made] {
        ++made;
        return qz::List<Char>::fromVector({U'b'});
    };
    // The tail is deferred: next runs, and made goes up, only when something asks for the cell
    // after 'a'.
    qz::List<Char> lazy = qz::List<Char>::cons(U'a', qz::List<Char>::defer(next));
    auto a = Prim::StreamInstance<qz::List<Char>, M>::uncons(lazy);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->first, U'a');
    EXPECT_EQ(made, 0);
    // Matching "a" needs one cell. A parser that peeked at the following token would raise made to
    // 1 here.
    EXPECT_EQ(*Prim::parse(MChar::string<qz::List<Char>>(U"a"), U"", lazy).right().data(), U'a');
    EXPECT_EQ(made, 0);
    // Draining has to learn what follows 'a', so the deferred cell is made now, and made once.
    EXPECT_EQ(drain(lazy), (std::vector<Char>{U'a', U'b'}));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(drain(qz::List<Char>()).empty());
}

// The class method at a monad gives an action of that monad: the built-in streams answer with its
// pure, the same answer in every monad, and a one-character text's rest is the shared empty text.
TEST(Streams, UnconsIsAnActionOfTheMonad) {
    T::Text one(U"\u00e9");
    // Two optionals with different meanings: the outer one is the MaybeF action, the inner one is
    // the answer of uncons, empty at the end of the input.
    std::optional<std::optional<std::pair<Char, T::Text>>> inMaybe = Prim::uncons<qz::MaybeF>(one);
    ASSERT_TRUE(inMaybe && *inMaybe);
    EXPECT_EQ((*inMaybe)->first, U'\u00e9');
    // Compares the storage and not just the length: an empty slice that still held on to the array
    // of the one-character text would fail.
    EXPECT_TRUE((*inMaybe)->second.array.sameArray(T::Internal::empty().array));
    // In the list monad pure is a list of one element, hence the size of 1 whatever the stream
    // holds.
    std::vector<std::optional<std::pair<Char, BS::ByteString>>> inList = Prim::uncons<qz::ListF>(BS::ByteString({0xE9, 'x'}));
    ASSERT_EQ(inList.size(), 1u);
    EXPECT_EQ(inList[0]->first, Char(0xE9));
    EXPECT_EQ(inList[0]->second.size(), 1u);
    // The end of input is an ordinary answer and not a failure of the monad, so the outer optional
    // is filled while the inner one is empty.
    std::optional<std::optional<std::pair<Char, S>>> none = Prim::uncons<qz::MaybeF>(S(U""));
    EXPECT_TRUE(none && !*none);
    static_assert(Prim::Stream<T::Text, qz::MaybeF> && !Prim::Stream<T::Text, int>);
}

// A file removed when the test ends.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& content) {
        // A writable array is needed because mkstemp replaces the X's in place. For the same
        // reason path is copied from it only after the call.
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
    // In must be named by the caller, since it appears only in the parser's type; FromFile is
    // deduced from the lambda.
    auto letters = Prim::many1(MChar::letter<In>());
    TempFile empty("");
    auto e = fromFile(letters, empty.path);
    ASSERT_TRUE(e.isLeft());
    // The path serves as the source name in the message, and an empty file fails at the very first
    // position.
    EXPECT_EQ(n(Error::showParseError(e.left())), "\"" + empty.path + "\" (line 1, column 1):\nunexpected end of input\nexpecting letter");
    TempFile some("abc def");
    // The run succeeds with " def" left unread: many1 stops at the space and nothing demands the
    // end of the file.
    auto ok = fromFile(letters, some.path);
    ASSERT_TRUE(ok.isRight());
    EXPECT_EQ(ok.right().size(), 3u);
    // Adding eof turns that same stop into an error at column 4, after three letters. The letter
    // that many1 could still have taken is listed beside the end of input.
    auto bad = fromFile(Prim::then_(letters, Comb::eof<In>()), some.path);
    EXPECT_EQ(n(Error::showParseError(bad.left())), "\"" + some.path + "\" (line 1, column 4):\nunexpected ' '\nexpecting letter or end of input");
    // A file that can't be opened is thrown as an IOException and never comes back as a Left.
    EXPECT_THROW(fromFile(letters, "/nonexistent/morlin"), qz::IOException);
}

TEST(Streams, FileRunners) {
    namespace R = qz::Text::Morlin;
    checkFiles<R::String::Input>([](const auto& p, const std::string& f) { return R::String::parseFromFile(p, f); });
    checkFiles<Prim::StringView>([](const auto& p, const std::string& f) { return R::String::parseFromFile(p, f); });
    checkFiles<R::ByteString::Input>([](const auto& p, const std::string& f) { return R::ByteString::parseFromFile(p, f); });
    checkFiles<R::ByteString::Lazy::Input>([](const auto& p, const std::string& f) { return R::ByteString::Lazy::parseFromFile(p, f); });
    checkFiles<R::Text::Input>([](const auto& p, const std::string& f) { return R::Text::parseFromFile(p, f); });
    checkFiles<R::Text::Lazy::Input>([](const auto& p, const std::string& f) { return R::Text::Lazy::parseFromFile(p, f); });
    // Bytes are characters: a two-byte sequence moves two columns.
    TempFile utf8("\xC3\xA9x");
    // The argument is there only to select the stream type; its value is ignored. The parser takes
    // two characters and returns the position after them.
    auto pos = [](auto in) {
        using In = decltype(in);
        return Prim::then_(Prim::then_(MChar::anyChar<In>(), MChar::anyChar<In>()), Prim::getPosition<In, Unit, M>());
    };
    // The file holds three bytes, C3 A9 78. As bytes, the first two characters are C3 and A9, so
    // column 3 is reached with 'x' unread; as Text they are the accented letter and 'x'.
    EXPECT_EQ(R::ByteString::parseFromFile(pos(BS::ByteString()), utf8.path).right().column(), 3);
    EXPECT_EQ(R::Text::parseFromFile(pos(T::Text()), utf8.path).right().column(), 3);
    // One character of Text covers both bytes of the sequence, which gives column 2. This tells
    // the two modules apart where the checks above agree on 3.
    EXPECT_EQ(R::Text::parseFromFile(Prim::then_(MChar::anyChar<T::Text>(), Prim::getPosition<T::Text, Unit, M>()), utf8.path).right().column(), 2);
}

// Each module's parseFromFile, over the one parser p made for its input.
template <class F>
void forEachRunner(F f) {
    namespace R = qz::Text::Morlin;
    // getPosition takes no input, so each result is the starting position together with the source
    // name that the runner gave it.
    f("String", [](const std::string& path) { return R::String::parseFromFile(Prim::getPosition<R::String::Input, Unit, M>(), path); });
    f("String view", [](const std::string& path) { return R::String::parseFromFile(Prim::getPosition<Prim::StringView, Unit, M>(), path); });
    f("ByteString", [](const std::string& path) { return R::ByteString::parseFromFile(Prim::getPosition<R::ByteString::Input, Unit, M>(), path); });
    f("ByteString.Lazy",
      [](const std::string& path) { return R::ByteString::Lazy::parseFromFile(Prim::getPosition<R::ByteString::Lazy::Input, Unit, M>(), path); });
    f("Text", [](const std::string& path) { return R::Text::parseFromFile(Prim::getPosition<R::Text::Input, Unit, M>(), path); });
    f("Text.Lazy", [](const std::string& path) { return R::Text::Lazy::parseFromFile(Prim::getPosition<R::Text::Lazy::Input, Unit, M>(), path); });
}

TEST(Streams, SourceNameIsThePathAsGiven) {
    char tmpl[] = "/tmp/morlin-names-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // Bytes that are no UTF-8 keep their values, as the file system's names decode them.
    const std::string raw = dir + "/\xFF\xFEn\xC3\xA9.txt";
    String want = u(dir.c_str()) + U"/" + String{0xDCFF, 0xDCFE, U'n', 0xE9} + U".txt";
    { std::ofstream(raw) << "x"; }
    // Another path to the same file, through "/./../" and the directory's own last component. It
    // opens the same contents but is spelled differently.
    const std::string rel = dir + "/./../" + dir.substr(dir.rfind('/') + 1) + "/\xFF\xFEn\xC3\xA9.txt";
    forEachRunner([&](const char* name, auto run) {
        SCOPED_TRACE(name);
        auto r = run(raw);
        // A failed assertion leaves only this lambda, so the remaining runners are still tried and
        // the directory is still cleaned up.
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right().name(), want);
        EXPECT_EQ(r.right().line(), 1);
        EXPECT_EQ(r.right().column(), 1);
        // The name keeps the "." and ".." steps, so a runner that normalised or resolved the path
        // would fail here.
        EXPECT_EQ(run(rel).right().name(), (u(dir.c_str()) + U"/./../" + u(dir.substr(dir.rfind('/') + 1).c_str()) + U"/" + String{0xDCFF, 0xDCFE, U'n', 0xE9} + U".txt"));
    });
    // The file goes first, since rmdir removes only an empty directory.
    std::remove(raw.c_str());
    ::rmdir(dir.c_str());
}

// A file whose writer waits, after its first piece, until the parse has returned (or a long
// while has passed): a reader that reads the whole file first returns only after the writer
// gave up and closed it.
template <class Run>
bool returnsBeforeTheRestIsWritten(Run run) {
    char tmpl[] = "/tmp/morlin-fifo-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    const std::string fifo = std::string(tmpl) + "/in";
    if (mkfifo(fifo.c_str(), 0600) != 0) return false;
    std::mutex mu;
    std::condition_variable cv;
    bool parsed = false;
    // Atomic because the main thread reads it without taking mu.
    std::atomic<bool> closed{false};
    // The writer needs its own thread: opening a FIFO for writing blocks until a reader opens it,
    // and that reader is the parse started below.
    std::thread writer([&] {
        int fd = ::open(fifo.c_str(), O_WRONLY);
        (void)!::write(fd, "abc", 3);
        bool done;
        {
            std::unique_lock<std::mutex> l(mu);
            // Gives the value of parsed at the end of the wait: true once the parse has returned,
            // false if ten seconds pass first.
            done = cv.wait_for(l, std::chrono::seconds(10), [&] { return parsed; });
        }
        // After the parse the reader may have closed its end: nothing more to write then.
        if (!done) (void)!::write(fd, "def", 3);
        ::close(fd);
        closed = true;
    });
    // The left side runs to its end before closed is read, so the flag tells whether the writer
    // was still holding the file when the parse returned. A wrong parse result also makes this
    // false.
    bool early = run(fifo) && !closed;
    {
        // Setting the flag under the lock keeps the writer from missing the wake-up between
        // testing parsed and going to sleep.
        std::lock_guard<std::mutex> l(mu);
        parsed = true;
    }
    cv.notify_all();
    // The thread uses the locals above by reference, so it must end before this function returns.
    writer.join();
    std::remove(fifo.c_str());
    ::rmdir(tmpl);
    return early;
}

TEST(Streams, StringFileReadAsTheParseDemands) {
    namespace R = qz::Text::Morlin;
    // The parser asks for exactly the three characters of the first piece, so reading even one
    // more would block until the writer goes on.
    EXPECT_TRUE(returnsBeforeTheRestIsWritten([](const std::string& path) {
        auto r = R::String::parseFromFile(MChar::string<R::String::Input>(U"abc"), path);
        return r.isRight() && r.right() == U"abc";
    }));
    EXPECT_TRUE(returnsBeforeTheRestIsWritten([](const std::string& path) {
        // One character is enough here, although three are already waiting.
        auto r = R::String::parseFromFile(MChar::anyChar<R::String::Input>(), path);
        return r.isRight() && r.right() == U'a';
    }));
}

} // namespace streams_test_cpp
