/*
 * Tests system seeding from the byte reader up to scoped generators: reading words from a path,
 * reducing clock values to three words, falling back from an unusable device to the clock, and
 * running callbacks on a freshly seeded generator. Scratch supplies files that take the place of
 * the random device, and inChild runs the fallback checks in a forked process. The fork matters
 * because the flag behind seedCreatetionWarned and standard error belong to the whole process, so
 * a child can change both without disturbing the parent or a later test. The child reports through
 * its exit status, 0 for success, and the text it wrote.
 */
#include "Fixtures.hpp"

#include "Data/Time/Clock/System.hpp"
#include "System/Random/MWC/SeedSource.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace system_test_cpp {

using namespace ranvik_test;
namespace SS = qz::System::Random::MWC::SeedSource;
namespace D = qz::System::Random::MWC::detail;
namespace fs = std::filesystem;
using qz::Orvik::Num::Integer::Integer;

// Compared with the child's whole standard error, so a second warning or any extra output fails
// the test too.
const char* const kWarning = "Warning: Couldn't use randomness source /dev/urandom\n"
                             "Warning: using system clock for seed instead (quality will be lower)\n";

// A scratch folder with a 10-byte, an empty and a 1024-byte file.
struct Scratch {
    fs::path dir;
    Scratch() {
        // mkdtemp replaces the X's in place, so the template must be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/ranvik-test-XXXXXX";
        dir = mkdtemp(tmpl);
        write("ten", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
        write("empty", "");
        std::string k(1024, '\0');
        // The bytes start 1, 8, 15, 22 and, as 7 is odd, run through all 256 values before the
        // pattern repeats.
        for (int i = 0; i < 1024; ++i) k[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + 1);
        write("full", k);
    }
    ~Scratch() { fs::remove_all(dir); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it.
    void write(const char* name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Builds the path without looking at the disk, so a name that was not written, such as
    // "missing", gives a path to no file.
    std::string operator[](const char* name) const { return (dir / name).string(); }
};

TEST(AcquireSeedSystem, ReadsWholeElementsInNativeOrder) {
    Scratch s;
    // 256 words would take 1024 bytes; the file has 10, so two whole words come back and the last
    // two bytes are dropped.
    auto ten = SS::acquireSeedSystem<Word32>(256, s["ten"]);
    ASSERT_EQ(ten.size(), 2u);
    EXPECT_EQ(ten[0], 0x04030201u);
    EXPECT_EQ(ten[1], 0x08070605u);
    EXPECT_EQ(SS::acquireSeedSystem<Word64>(1, s["ten"]), std::vector<Word64>{0x0807060504030201ULL});
    EXPECT_TRUE(SS::acquireSeedSystem<Word32>(256, s["empty"]).empty());
    EXPECT_TRUE(SS::acquireSeedSystem<Word32>(0, s["ten"]).empty());
    EXPECT_EQ(SS::acquireSeedSystem<Word32>(256, s["full"]).size(), 256u);
    EXPECT_EQ(SS::acquireSeedSystem<Word32>(256).size(), 256u);
    EXPECT_EQ(SS::randomSourceName(), "/dev/urandom");
}

TEST(AcquireSeedSystem, FailuresAndRefusals) {
    Scratch s;
    for (std::string path : {s["missing"], s.dir.string()}) {
        EXPECT_THROW(SS::acquireSeedSystem<Word32>(4, path), qz::IOException) << path;
        EXPECT_THROW(SS::acquireSeedSystem<Word32>(0, path), qz::IOException) << path; // still opens
    }
    try {
        (void)SS::acquireSeedSystem<Word32>(4, s["missing"]);
    } catch (const qz::IOException& e) {
        // The loop above already requires the throw; this block looks at the path the exception
        // carries.
        EXPECT_EQ(e.path(), s["missing"]);
    }
    // Refused before the path is opened: the missing file raises no IOException.
    struct Case {
        Int n;
        const char* message;
    };
    // 4611686018427387903 four-byte words would take 18446744073709551612 bytes, more than a
    // signed 64-bit number can hold. An IOException here would pass the handler below and fail the
    // test.
    for (Case c : {Case{-1, "System.Random.MWC.SeedSource.acquireSeedSystem: negative count: -1"},
                   Case{INT64_MAX / 2, "System.Random.MWC.SeedSource.acquireSeedSystem: count too large: 4611686018427387903"}}) {
        try {
            (void)SS::acquireSeedSystem<Word32>(c.n, s["missing"]);
            ADD_FAILURE() << c.n;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(AcquireSeedTime, ReducesTheClocksToThreeWords) {
    using qz::Data::Time::Clock::System::systemToPOSIXTime;
    struct Case {
        Integer cpu, prec;
        qz::Int64 s;
        Word32 ns;
        std::vector<Word32> want;
    };
    const Integer big = Integer(Int{1} << 40) * Integer(Int{1000}) + Integer(Int{5000}); // ends in 5000 ps
    // The first word is the low 32 bits of the numerator of cpu/prec in lowest terms:
    // 12000/10000000000 is 3/2500000 and gives 3, while 7/1000 stays 7. The other two are the low
    // and high 32 bits of the numerator of the time: 1700000000.25 s is 6800000001/4 and gives
    // 2505032705 and 1. A time of -1 sets every bit of both.
    const Case cases[] = {
        {0, 1000, 0, 0, {0, 0, 0}},
        {3000, 1000, 10, 0, {3, 10, 0}},
        {7, 1000, 10, 500000000, {7, 21, 0}},                                   // 10.5 s = 21/2
        {big, 1000, -1, 0, {static_cast<Word32>((Word64{1} << 40) + 5), 0xffffffffu, 0xffffffffu}},
        {12000, 10000000000, 1700000000, 250000000, {3, static_cast<Word32>(6800000001ULL), 1}},
        {1, 1000, 4294967296, 0, {1, 0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SS::detail::timeSeedWords(c.cpu, c.prec, systemToPOSIXTime({c.s, c.ns})), c.want) << c.s;
    auto now = SS::acquireSeedTime();
    ASSERT_EQ(now.size(), 3u);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_GT(now[1] | (Word64{now[2]} << 32), 0u);
}

// Runs f in a child process with standard error on a pipe; answers the child's exit status
// and what it wrote there.
std::pair<int, std::string> inChild(const std::function<int()>& f) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        close(fds[1]);
        int rc = 99;
        try {
            rc = f();
        } catch (...) {
            // An exception must not unwind into the forked copy of the test runner; 98 sets it
            // apart from the small codes the callbacks return.
            rc = 98;
        }
        // _exit skips destructors and exit handlers, so the child's copy of Scratch does not
        // delete the folder the parent still uses.
        _exit(rc);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // not finish.
    close(fds[1]);
    std::string out;
    char buf[256];
    // Drained before waitpid: a child blocked on a full pipe could not exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// lag k = defaultSeed[k] xor lag (k mod 3) for k >= 3: a clock seed.
bool isClockSeed(const Seed& s) {
    const auto& v = fromSeed(s);
    // Lags 0 to 2 are the clock words themselves and differ from run to run, so the check starts
    // at 3. Lag 4, for example, must be defaultSeed[4] xor lag 1.
    for (Int k = 3; k < 256; ++k)
        if (v.index(k) != (defaultSeed().index(k) ^ v.index(k % 3))) return false;
    return v.index(256) == 255 && v.index(257) == 362436;
}

TEST(SystemSeeding, AnUnusableDeviceFallsBackToTheClockWarningOnce) {
    Scratch s;
    // The empty file opens but yields no whole word, and that counts as unusable just like a path
    // that cannot be read.
    for (std::string device : {s["missing"], s.dir.string(), s["empty"]}) {
        auto [rc, err] = inChild([&] {
            if (D::seedCreatetionWarned()) return 1;
            Seed a = toSeed(D::systemSeedWords(device));
            if (!D::seedCreatetionWarned()) return 2;
            // The second call must fall back again but print nothing, as the flag is already set.
            Seed b = toSeed(D::systemSeedWords(device));
            return isClockSeed(a) && isClockSeed(b) ? 0 : 3;
        });
        EXPECT_EQ(rc, 0) << device;
        EXPECT_EQ(err, kWarning) << device;
    }
}

TEST(SystemSeeding, ADeviceThatEndsEarlyGivesTheWordsItHas) {
    Scratch s;
    auto [rc, err] = inChild([&] {
        std::vector<Word32> w = D::systemSeedWords(s["ten"]);
        if (w.size() != 2 || w != SS::acquireSeedSystem<Word32>(256, s["ten"])) return 1;
        return D::seedCreatetionWarned() ? 2 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err, "");
}

TEST(SystemSeeding, RacingThreadsPrintOnePairOfLines) {
    Scratch s;
    auto [rc, err] = inChild([&] {
        std::vector<std::thread> ts;
        // Counts threads that did not get the three clock words. Eight threads add to it, hence
        // the atomic, and it is read after all have been joined.
        std::atomic<int> bad{0};
        for (int i = 0; i < 8; ++i)
            ts.emplace_back([&] { bad += D::systemSeedWords(s["missing"]).size() != 3; });
        for (auto& t : ts) t.join();
        return bad.load();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err, kWarning);
}

TEST(SystemSeeding, AClosedStandardErrorIsIgnored) {
    Scratch s;
    auto [rc, err] = inChild([&] {
        // The warning now has nowhere to go; the clock words must still come back and the flag
        // must still be set.
        close(2);
        return D::systemSeedWords(s["missing"]).size() == 3 && D::seedCreatetionWarned() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err, "");
}

TEST(SystemSeeding, AWorkingDeviceGivesItsWords) {
    Scratch s;
    auto [rc, err] = inChild([&] {
        std::vector<Word32> w = D::systemSeedWords(s["full"]);
        if (w != SS::acquireSeedSystem<Word32>(256, s["full"])) return 1;
        // A full set of 256 words goes into the seed unchanged, without the mixing with
        // defaultSeed that isClockSeed looks for.
        Seed seed = toSeed(w);
        for (Int k = 0; k < 256; ++k)
            if (fromSeed(seed).index(k) != w[static_cast<std::size_t>(k)]) return 2;
        return D::seedCreatetionWarned() ? 3 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err, "");

    // The real device.
    Seed a = createSystemSeed(), b = createSystemSeed();
    EXPECT_NE(a, b);
    EXPECT_EQ(fromSeed(a).index(256), 255u);
    EXPECT_EQ(fromSeed(a).index(257), 362436u);
    Gen g = createSystemRandom();
    EXPECT_EQ(g.words()[256], 255u);
    EXPECT_EQ(g.words()[257], 362436u);
}

TEST(SystemSeeding, ScopedGenerators) {
    Word32 st = withSystemRandomST([](GenST& g) { return g.uniformWord32(); });
    Word32 io = withSystemRandom([](GenIO& g) { return g.uniformWord32(); });
    EXPECT_NE(st, io); // two fresh seeds
    Int viaIO = withSystemRandom<qz::IOm>([](Gen& g) { return uniform<Int, qz::IOm>(g); });
    Int viaST = withSystemRandom<qz::STm>([](Gen& g) { return uniformR<Int, qz::STm>({1, 6}, g); });
    EXPECT_NE(viaIO, 0);
    EXPECT_GE(viaST, 1);
    EXPECT_LE(viaST, 6);
}

// An action the caller's function gives is run inside the call, once, while the generator is
// alive; the call gives what the action gives.
TEST(SystemSeeding, ScopedGeneratorsRunTheActionTheyAreGiven) {
    int runs = 0;
    Word64 seen = 0;
    auto draw = [&](Gen& g) {
        ++runs;
        seen = g.uniformWord64();
        return seen;
    };
    Word64 st = withSystemRandomST([&](GenST& g) { return qz::ST<Word64>{[&] { return draw(g); }}; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(st, seen);
    Word64 lazyST = withSystemRandomST([&](GenST& g) { return qz::LazyST<Word64>{[&] { return draw(g); }}; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(lazyST, seen);
    Word64 io = withSystemRandom([&](GenIO& g) { return qz::IO<Word64>([&] { return draw(g); }); });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(io, seen);
    // A whole chain of binds, as code over any monad builds it.
    auto pair = withSystemRandomST([&](GenST& g) {
        // The second action runs after the continuation has returned, so it keeps its own copy of
        // a; g is still alive because the whole chain runs inside the call.
        return qz::STm::bind(qz::ST<Word64>{[&] { return draw(g); }}, [&](Word64 a) {
            return qz::ST<std::pair<Word64, Word64>>{[&, a] { return std::pair(a, draw(g)); }};
        });
    });
    // Three draws above and two in the chain.
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(pair.second, seen);
    EXPECT_NE(pair.first, pair.second);
}

TEST(SystemSeeding, OnlyTheStateThreadFormEvaluatesTheResult) {
    // Returns normally with a value that throws when forced, which shows who forces it: the ST
    // form before it returns, the other form not at all.
    auto failing = [](Gen&) { return qz::Lazy<Int>([]() -> Int { throw qz::ErrorCall("undefined"); }); };
    EXPECT_THROW(withSystemRandomST(failing), qz::ErrorCall);
    qz::Lazy<Int> r = withSystemRandom(failing);
    EXPECT_THROW(r.force(), qz::ErrorCall);
    int forced = 0;
    qz::Lazy<Int> ok = withSystemRandomST([&](Gen& g) {
        // w is drawn when the lazy value is built, while the generator is alive; forcing it later
        // needs no generator. The count stays at 1 after ok.force() because the result is kept.
        return qz::ST<qz::Lazy<Int>>{[&] { return qz::Lazy<Int>([&, w = g.uniformWord32()] { return ++forced, Int{w % 7}; }); }};
    });
    EXPECT_EQ(forced, 1);
    EXPECT_LT(ok.force(), 7);
    EXPECT_EQ(forced, 1);
}

} // namespace system_test_cpp
