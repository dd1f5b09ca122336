// How the native path forms build their results: the fixed results are shared values, a part
// cut from a path is one fresh string of exactly its bytes, a join is one allocation of the sum
// of its pieces, an argument given back is that value itself, and a POSIX join too long for the
// signed machine word raises the byte-string size-overflow error.
#include "System/OsPath/Posix/Internal.hpp"
#include "System/OsPath/Windows/Internal.hpp"
#include "System/Pathwen/Internal/Length.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Allocations made while a test counts them.
std::atomic<bool> counting{false};
std::atomic<std::size_t> calls{0}, bytes{0};
} // namespace

void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) {
        calls.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(n, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line: inlined, GCC sees free() meet a pointer from operator new and warns.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace native_storage_test_cpp {

namespace N = qz::System::OsPath::Posix::Internal;
using N::PosixString;

PosixString ps(std::string_view s) { return PosixString{qz::Data::ByteString::Short::ShortByteString(s)}; }
std::string str(const PosixString& p) { return std::string(p.getPosixString.view()); }
bool same(const PosixString& a, const PosixString& b) { return a.getPosixString.sameArray(b.getPosixString); }
bool inside(const PosixString& part, const PosixString& whole) {
    const auto* p = part.getPosixString.data();
    const auto* w = whole.getPosixString.data();
    return p >= w && p < w + whole.getPosixString.size();
}

// The other allocations a call makes (operator new: lists, units read), and the byte blocks of
// the strings it gives (made from the block allocator, which keeps a few freed blocks for reuse,
// so a block is seen in the result: its count of bytes held).
struct Count {
    std::size_t calls, bytes, blocks, blockBytes;
};
void addBlocks(const qz::Data::ByteString::Short::ShortByteString& s, Count& c) {
    if (const auto* b = s.block()) {
        ++c.blocks;
        c.blockBytes += static_cast<std::size_t>(b->capacity);
    }
}
void addBlocks(const PosixString& s, Count& c) { addBlocks(s.getPosixString, c); }
void addBlocks(const qz::System::OsPath::Windows::Internal::WindowsString& s, Count& c) { addBlocks(s.getWindowsString, c); }
template <class A, class B>
void addBlocks(const std::pair<A, B>& r, Count& c) {
    addBlocks(r.first, c);
    addBlocks(r.second, c);
}
template <class A>
void addBlocks(const std::vector<A>& r, Count& c) {
    for (const A& x : r) addBlocks(x, c);
}
template <class F>
Count counted(F&& f) {
    calls = 0;
    bytes = 0;
    counting = true;
    Count c{};
    {
        auto r = f();
        counting = false;
        addBlocks(r, c);
    }
    c.calls = calls.load();
    c.bytes = bytes.load();
    return c;
}

TEST(OsPathPosixStorage, FixedResultsAreShared) {
    struct Case {
        const char* what;
        PosixString a, b;
        const char* text;
    } cases[] = {
        {"empty search component, makeRelative of equal paths", N::splitSearchPath(ps("a::b"))[1],
         N::makeRelative(ps("/x/"), ps("/x")), "."},
        {"takeDirectory without a directory", N::takeDirectory(ps("")), N::takeDirectory(ps("file")), "."},
        {"normalise of nothing", N::normalise(ps("")), N::normalise(ps(".")), "."},
        {"trailing separator of nothing, normalised drive", N::addTrailingPathSeparator(ps("")),
         N::normalise(ps("///")), "/"},
        {"empty directory part", N::dropFileName(ps("a")), N::splitFileName(ps("b.c")).first, "./"},
        {"makeValid of nothing", N::makeValid(ps("")), N::makeValid(ps("")), "_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(c.a), c.text) << c.what;
        EXPECT_EQ(str(c.b), c.text) << c.what;
        EXPECT_TRUE(same(c.a, c.b)) << c.what;
    }
    // A one-byte result that is not fixed is the path's own byte.
    EXPECT_EQ(str(N::normalise(ps("a"))), "a");
    EXPECT_EQ(str(N::normalise(ps("./a"))), "a");
}

TEST(OsPathPosixStorage, PartsAreFreshAndArgumentsComeBackWhole) {
    const PosixString p = ps("/srv/www/index.html");
    const auto [d, f] = N::splitFileName_(p);
    const auto [s, e] = N::splitExtension(p);
    for (const PosixString& part : {d, f, s, e, N::takeBaseName(p), N::takeDirectory(p), N::dropDrive(p),
                                    N::takeFileName(ps("plain")), N::dropExtensions(ps("plain"))}) {
        EXPECT_FALSE(part.getPosixString.empty());
        EXPECT_FALSE(inside(part, p));
    }
    EXPECT_FALSE(same(N::takeFileName(ps("plain")), ps("plain")));
    // An operation whose rule gives an argument back gives that value.
    const PosixString rooted = ps("/etc/passwd"), dir = ps("lib/"), empty;
    EXPECT_TRUE(same(N::combine(p, rooted), rooted));
    EXPECT_TRUE(same(N::combine(p, empty), p));
    EXPECT_TRUE(same(N::combine(empty, dir), dir));
    EXPECT_TRUE(same(N::joinDrive(p, empty), p));
    EXPECT_TRUE(same(N::addExtension(p, empty), p));
    EXPECT_TRUE(same(*N::stripExtension(empty, p), p));
    EXPECT_TRUE(same(N::addTrailingPathSeparator(dir), dir));
    EXPECT_TRUE(same(N::dropTrailingPathSeparator(p), p));
    EXPECT_TRUE(same(N::makeRelative(ps("/home"), p), p));
    EXPECT_TRUE(same(N::joinPath({empty, rooted, empty}), rooted));
    EXPECT_TRUE(same(N::replaceFileName(p, rooted), rooted));
}

TEST(OsPathPosixStorage, EachResultIsOneAllocationOfItsLength) {
    const std::string dir(40, 'd'), name(30, 'n');
    // Every argument is built before counting starts.
    const PosixString p = ps("/" + dir + "/" + name + ".tar.gz"), q = ps(name + "/" + name), bak = ps("bak"),
                      base = ps(name), messy = ps(name + "//./" + name + "/");
    const std::vector<PosixString> qq{q, q};
    const std::size_t n = p.getPosixString.size(), m = q.getPosixString.size();
    struct Case {
        const char* what;
        std::size_t results, resultBytes;
        Count c;
    } cases[] = {
        {"splitExtension", 2, n, counted([&] { return N::splitExtension(p); })},
        {"splitFileName_", 2, n, counted([&] { return N::splitFileName_(p); })},
        {"splitDrive", 2, n, counted([&] { return N::splitDrive(p); })},
        {"takeDirectory", 1, 1 + dir.size(), counted([&] { return N::takeDirectory(p); })},
        {"takeBaseName", 1, name.size() + 4, counted([&] { return N::takeBaseName(p); })},
        {"combine", 1, n + 1 + m, counted([&] { return N::combine(p, q); })},
        {"joinDrive", 1, m + 1 + n, counted([&] { return N::joinDrive(q, p); })},
        {"addExtension", 1, n + 4, counted([&] { return N::addExtension(p, bak); })},
        {"replaceExtension", 1, n - 3 + 4, counted([&] { return N::replaceExtension(p, bak); })},
        {"replaceExtensions", 1, n - 7 + 4, counted([&] { return N::replaceExtensions(p, bak); })},
        {"replaceBaseName", 1, 1 + dir.size() + 1 + name.size() + 3, counted([&] { return N::replaceBaseName(p, base); })},
        {"replaceDirectory", 1, m + 1 + name.size() + 7, counted([&] { return N::replaceDirectory(p, q); })},
        {"addTrailingPathSeparator", 1, m + 1, counted([&] { return N::addTrailingPathSeparator(q); })},
        {"joinPath", 1, 2 * m + 1, counted([&] { return N::joinPath(qq); })},
        {"makeValid", 1, m, counted([&] { return N::makeValid(q); })},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.calls, 0u) << c.what;
        EXPECT_EQ(c.c.blocks, c.results) << c.what;
        EXPECT_EQ(c.c.blockBytes, c.resultBytes) << c.what;
    }
    // normalise writes once into room for its longest result, the input and one byte; one
    // that loses most of the input is copied to its own length.
    const Count tidy = counted([&] { return N::normalise(messy); });
    EXPECT_EQ(tidy.calls, 0u);
    EXPECT_EQ(tidy.blocks, 1u);
    EXPECT_EQ(tidy.blockBytes, messy.getPosixString.size() + 1);
    std::string dots = "a";
    for (int k = 0; k < 50; ++k) dots += "/.";
    const PosixString dotted = ps(dots);
    const Count shrunk = counted([&] {
        PosixString r = N::normalise(dotted);
        EXPECT_EQ(str(r), "a/");
        return r;
    });
    EXPECT_EQ(shrunk.blocks, 1u);
    EXPECT_EQ(shrunk.blockBytes, 2u);
    // splitDirectories: the list, then "/", the directory and the file name.
    const Count parts = counted([&] { return N::splitDirectories(p); });
    EXPECT_EQ(parts.calls, 1u);
    EXPECT_EQ(parts.blocks, 3u);
}

TEST(OsPathPosixStorage, JoinLengthPastTheMachineWordRaises) {
    using qz::System::Pathwen::Internal::joinedLength;
    EXPECT_EQ(joinedLength({3, 1, 4}), 8u);
    EXPECT_EQ(joinedLength({static_cast<std::size_t>(INT64_MAX) - 1, 1}), static_cast<std::size_t>(INT64_MAX));
    struct Case {
        std::initializer_list<std::size_t> lengths;
        const char* op;
        const char* message;
    } cases[] = {
        {{static_cast<std::size_t>(INT64_MAX), 1}, "append", "Data.ByteString.Short.append: size overflow"},
        {{SIZE_MAX, 2}, "append", "Data.ByteString.Short.append: size overflow"},
        {{1, static_cast<std::size_t>(INT64_MAX), 0}, "concat", "Data.ByteString.Short.concat: size overflow"},
    };
    for (const Case& c : cases) {
        try {
            joinedLength(c.lengths, c.op);
            ADD_FAILURE() << c.message;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// The Windows form reads a value's units once and then cuts its parts from the value's bytes.
namespace WI = qz::System::OsPath::Windows::Internal;
using WI::WindowsString;
WindowsString ws(std::u16string_view u) { return WindowsString::fromUnits(u); }
bool same(const WindowsString& a, const WindowsString& b) { return a.getWindowsString.sameArray(b.getWindowsString); }
bool inside(const WindowsString& part, const WindowsString& whole) {
    const auto* p = part.getWindowsString.data();
    const auto* w = whole.getWindowsString.data();
    return p >= w && p < w + whole.getWindowsString.size();
}

TEST(OsPathWindowsStorage, ConstantsAreSharedAndPartsFresh) {
    struct Case {
        const char* what;
        WindowsString a, b;
        std::u16string_view units;
    } cases[] = {
        {"empty directory part", WI::dropFileName(ws(u"a")), WI::splitFileName(ws(u"b.c")).first, u"./"},
        {"takeDirectory without a directory, normalise of nothing", WI::takeDirectory(ws(u"f")), WI::normalise(ws(u"")), u"."},
        {"makeRelative of equal paths", WI::makeRelative(ws(u"C:\\x"), ws(u"c:/X\\")), WI::normalise(ws(u".")), u"."},
        {"trailing separator of nothing", WI::addTrailingPathSeparator(ws(u"")), WI::addTrailingPathSeparator(ws(u"")), u"\\"},
        {"makeValid of nothing", WI::makeValid(ws(u"")), WI::makeValid(ws(u"")), u"_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a, ws(c.units)) << c.what;
        EXPECT_EQ(c.b, ws(c.units)) << c.what;
        EXPECT_TRUE(same(c.a, c.b)) << c.what;
    }
    const WindowsString p = ws(u"C:\\srv\\www\\index.html");
    const auto [d, f] = WI::splitFileName_(p);
    const auto [s, e] = WI::splitExtension(p);
    for (const WindowsString& part : {d, f, s, e, WI::takeBaseName(p), WI::takeDirectory(p), WI::dropDrive(p), WI::takeDrive(p)}) {
        EXPECT_FALSE(part.getWindowsString.empty());
        EXPECT_FALSE(inside(part, p));
    }
    const WindowsString rooted = ws(u"\\x"), empty;
    EXPECT_TRUE(same(WI::combine(p, rooted), rooted));
    EXPECT_TRUE(same(WI::combine(p, empty), p));
    const WindowsString dir = ws(u"d/");
    EXPECT_TRUE(same(WI::addTrailingPathSeparator(dir), dir));
    EXPECT_TRUE(same(WI::dropTrailingPathSeparator(p), p));
}

TEST(OsPathWindowsStorage, EachResultIsOneAllocationOfItsLength) {
    const std::u16string dir(40, u'd'), name(30, u'n');
    const WindowsString p = ws(u"C:\\" + dir + u"\\" + name + u".tar.gz"), q = ws(name), bak = ws(u"bak");
    const std::size_t n = p.getWindowsString.size(), m = q.getWindowsString.size();
    // Reading an argument of more than seven units copies its units once (2 bytes each, and the
    // string's terminator); each result is then one allocation.
    auto units = [](const WindowsString& w) { return w.getWindowsString.size() + 2; };
    struct Case {
        const char* what;
        std::size_t reads, readBytes, results, resultBytes;
        Count c;
    } cases[] = {
        {"splitExtension", 1, units(p), 2, n, counted([&] { return WI::splitExtension(p); })},
        {"splitFileName_", 1, units(p), 2, n, counted([&] { return WI::splitFileName_(p); })},
        {"splitDrive", 1, units(p), 2, n, counted([&] { return WI::splitDrive(p); })},
        {"takeBaseName", 1, units(p), 1, m + 8, counted([&] { return WI::takeBaseName(p); })},
        {"combine", 2, units(p) + units(q), 1, n + 2 + m, counted([&] { return WI::combine(p, q); })},
        {"addExtension", 1, units(p), 1, n + 8, counted([&] { return WI::addExtension(p, bak); })},
        {"replaceExtension", 1, units(p), 1, n - 6 + 8, counted([&] { return WI::replaceExtension(p, bak); })},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.calls, c.reads) << c.what;
        EXPECT_EQ(c.c.bytes, c.readBytes) << c.what;
        EXPECT_EQ(c.c.blocks, c.results) << c.what;
        EXPECT_EQ(c.c.blockBytes, c.resultBytes) << c.what;
    }
}

} // namespace native_storage_test_cpp
