// Bracketed access and whole-file reading and writing: results, error locations, and which
// handle is closed when.
#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "System/File/OsPath.hpp"
#include "System/File/PlatformPath.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace whole_file_test_cpp {

using namespace oskan_test;
namespace F = qz::System::File::OsPath;
namespace BS = qz::Data::ByteString;
namespace LBS = qz::Data::ByteString::Lazy;
using qz::IOErrorType;
using qz::IOException;
using qz::System::IO::Handle;
using qz::System::IO::IOMode;

// Unrelated to IOException, so handlers for input/output errors cannot match it; the code
// identifies which throw arrived.
struct Custom {
    int code;
};

using OskanWhole = Dir;

TEST_F(OskanWhole, WriteReadAndAppendWholeFiles) {
    F::writeFile_(path("f"), BS::ByteString(std::string_view("abc")));
    EXPECT_EQ(get("f"), "abc");
    F::writeFile_(path("f"), BS::ByteString(std::string_view("x")));
    EXPECT_EQ(get("f"), "x") << "writing truncates first";
    F::appendFile_(path("f"), BS::ByteString(std::string_view("yz")));
    // Two chunks check that a lazy string is appended whole and in order: "x", then "yz", then "1"
    // and "23", gives "xyz123".
    F::appendFile(path("f"), LBS::fromChunks(std::vector<BS::ByteString>{BS::ByteString(std::string_view("1")),
                                                                         BS::ByteString(std::string_view("23"))}));
    EXPECT_EQ(get("f"), "xyz123");
    // Appending to a missing file creates it.
    F::appendFile_(path("created"), BS::ByteString(std::string_view("n")));
    EXPECT_EQ(get("created"), "n");
    F::writeFile(path("lazy"), LBS::fromChunks(std::vector<BS::ByteString>{BS::ByteString(std::string_view("p")),
                                                                           BS::ByteString(std::string_view("q"))}));
    EXPECT_EQ(get("lazy"), "pq");
    EXPECT_EQ(std::string(F::readFile_(path("f")).view()), "xyz123");

    // Larger than one buffer, with every byte value.
    std::string big(300000, '\0');
    // Since 7 is odd, each full 256-byte block holds every byte value once, and i / 256 shifts the
    // pattern from block to block: index 0 holds 0, index 256 holds 1793 mod 256 = 1. A block
    // dropped or swapped with its neighbour would therefore show.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 256);
    F::writeFile_(path("big"), BS::ByteString(big));
    EXPECT_EQ(std::string(F::readFile_(path("big")).view()), big);
    EXPECT_EQ(std::string(LBS::toStrict(F::readFile(path("big"))).view()), big);
}

TEST_F(OskanWhole, EmptyFileLeavesNoOpenHandle) {
    put("e", "");
    const int before = openDescriptors();
    EXPECT_TRUE(F::readFile_(path("e")).empty());
    EXPECT_EQ(openDescriptors(), before);
    LBS::ByteString l = F::readFile(path("e"));
    // Asking whether the list is empty demands its first chunk, which reaches the end of the file;
    // the descriptor count is compared only after that.
    EXPECT_TRUE(LBS::null(l));
    EXPECT_EQ(openDescriptors(), before) << "lazy reading closes at the end";
}

TEST_F(OskanWhole, LazyReadOpensAtOnceAndReadsLater) {
    put("f", "still here");
    const int before = openDescriptors();
    LBS::ByteString l = F::readFile(path("f"));
    // The descriptor exists before any content has been demanded, so a failure to open surfaces at
    // the call and not at the first read.
    EXPECT_EQ(openDescriptors(), before + 1);
    ::unlink(at("f").c_str());
    // The name is already gone, so the bytes can come only from the descriptor opened earlier.
    // Reading to the end also releases it, as the next count checks.
    EXPECT_EQ(std::string(LBS::toStrict(l).view()), "still here");
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(OskanWhole, OpenFailuresNameTheBracketedOperation) {
    // Pairs the label expected in the error with a call whose open must fail. The paths under
    // "no/" lack their parent directory, so even the modes that create files fail with ENOENT. The
    // lazy read expects the primed label, because its handle has to outlive the call.
    struct Case {
        const char* location;
        std::function<void()> run;
    } cases[] = {
        {"withFile'", [&] { F::readFile(path("missing")); }},
        {"withFile", [&] { F::readFile_(path("missing")); }},
        {"withFile", [&] { F::writeFile_(path("no/dir"), BS::ByteString()); }},
        {"withFile", [&] { F::writeFile(path("no/dir"), LBS::ByteString()); }},
        {"withFile", [&] { F::appendFile_(path("no/dir"), BS::ByteString()); }},
        {"withBinaryFile", [&] { F::withBinaryFile(path("missing"), IOMode::ReadMode, [](const Handle&) {}); }},
        {"withBinaryFile'", [&] { F::withBinaryFile_(path("missing"), IOMode::ReadMode, [](const Handle&) {}); }},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.location;
        } catch (const IOException& e) {
            EXPECT_EQ(e.location(), c.location);
            EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
            EXPECT_EQ(e.errnum(), ENOENT);
        }
    }
    // Stays false unless the action is called, which must not happen when there is no open handle
    // to give it.
    bool ran = false;
    try {
        F::withFile(path("missing"), IOMode::ReadMode, [&](const Handle&) { ran = true; });
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "withFile");
        EXPECT_EQ(e.path(), at("missing"));
    }
    EXPECT_FALSE(ran);
}

TEST_F(OskanWhole, ActionErrorsKeepTheirLabelsAndDecideTheClose) {
    put("f", "data");
    std::optional<Handle> seen;
    // Location and path differ on purpose from "withFile" and the file being opened, so any
    // re-labelling on the way out would be visible.
    const IOException failure(IOErrorType::HardwareFault, "hGetBuf", "disk on fire", std::string("elsewhere"), EIO);
    auto failing = [&](const Handle& h) -> int {
        seen = h;
        throw failure;
    };
    // For an IOException the two forms part ways: withFile closes the handle, withFile_ leaves it
    // open for the caller.
    for (bool closing : {true, false}) {
        try {
            if (closing) F::withFile(path("f"), IOMode::ReadMode, failing);
            else F::withFile_(path("f"), IOMode::ReadMode, failing);
            ADD_FAILURE();
        } catch (const IOException& e) {
            EXPECT_EQ(e.location(), "hGetBuf") << "not re-labelled";
            EXPECT_EQ(e.path(), std::optional<std::string>("elsewhere"));
            EXPECT_EQ(e.type(), IOErrorType::HardwareFault);
            ASSERT_TRUE(seen.has_value());
            EXPECT_EQ(qz::System::IO::hIsClosed(*seen), closing);
        }
        // Needed for the round that leaves the handle open; in the closing round it is a second
        // close of the same handle.
        if (seen) qz::System::IO::hClose(*seen);
        // Cleared so that the has_value check in the next round proves the action ran again.
        seen.reset();
    }
    // Any other exception closes the handle in every variant and passes unchanged.
    for (int variant = 0; variant < 4; ++variant) {
        auto act = [&](const Handle& h) {
            seen = h;
            throw Custom{variant};
        };
        // Unlike the IOException rounds above, variants 2 and 3 must close the handle here too,
        // although they are the primed forms.
        try {
            switch (variant) {
            case 0: F::withFile(path("f"), IOMode::ReadMode, act); break;
            case 1: F::withBinaryFile(path("f"), IOMode::ReadMode, act); break;
            case 2: F::withFile_(path("f"), IOMode::ReadMode, act); break;
            default: F::withBinaryFile_(path("f"), IOMode::ReadMode, act); break;
            }
            ADD_FAILURE();
        } catch (const Custom& c) {
            EXPECT_EQ(c.code, variant);
            ASSERT_TRUE(seen.has_value());
            EXPECT_TRUE(qz::System::IO::hIsClosed(*seen)) << variant;
        }
        seen.reset();
    }
}

TEST(OskanWholeDevice, FailedWritesSeparateTheActionFromTheClose) {
    // Writes to this device fail with ENOSPC, which gives a full disk on demand; systems without
    // it skip the test.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // A small write waits in the buffer and fails when the handle is closed: the core's close,
    // re-labelled with the operation and path.
    try {
        F::writeFile_(os("/dev/full"), BS::ByteString(std::string_view("tiny")));
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.errnum(), ENOSPC);
        EXPECT_EQ(e.location(), "withFile");
        EXPECT_EQ(e.path(), std::optional<std::string>("/dev/full"));
    }
    // A write larger than the buffer fails inside the action and keeps the write's own label.
    try {
        // This is 1,048,576 bytes against four above. The errno is the same in both cases, so the
        // location is what tells a failed write from a failed close.
        F::writeFile_(os("/dev/full"), BS::ByteString(std::string(1 << 20, 'x')));
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.errnum(), ENOSPC);
        EXPECT_EQ(e.location(), "hPutBuf");
    }
}

TEST_F(OskanWhole, ResultsAndHandleLifetimes) {
    put("f", "abc");
    std::optional<Handle> kept;
    int n = F::withBinaryFile_(path("f"), IOMode::ReadMode, [&](const Handle& h) {
        // The copy shares its state with the handle the function manages, so it can be asked after
        // the call whether that handle was closed.
        kept = h;
        return 7;
    });
    EXPECT_EQ(n, 7);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(qz::System::IO::hIsOpen(*kept)) << "the primed forms leave the handle open";
    // The primed form has handed over responsibility for closing, so the test must do it before
    // reusing the variable.
    qz::System::IO::hClose(*kept);
    // An action returning nothing is accepted as well, and the unprimed form has closed the handle
    // by the time it returns.
    F::withFile(path("f"), IOMode::ReadMode, [&](const Handle& h) { kept = h; });
    EXPECT_TRUE(qz::System::IO::hIsClosed(*kept));
    // The POSIX-path twins are the same operations.
    EXPECT_EQ(std::string(qz::System::File::PlatformPath::readFile_(path("f")).view()), "abc");
}

} // namespace whole_file_test_cpp
