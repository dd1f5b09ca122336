// Text mode of handles: encodings, newline modes, buffer modes and their errors.
#include "System/IO.hpp"
#include "temp_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace handle_text_test_cpp {

using namespace qz;
using namespace qz::System::IO;

namespace {

using handle_test::TempFile;

std::string message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(HandleText, CharactersThroughEncodingsAndNewlines) {
    TempFile f;
    withFile(f.path, IOMode::WriteMode, [](const Handle& h) {
        hSetNewlineMode(h, NewlineMode{Newline::LF, Newline::CRLF});
        for (Char c : std::u32string(U"a\u00e9\n\U0001F600")) hPutChar(h, c);
    });
    EXPECT_EQ(f.contents(), "a\xc3\xa9\r\n\xf0\x9f\x98\x80");
    withFile(f.path, IOMode::ReadMode, [&](const Handle& h) {
        hSetNewlineMode(h, universalNewlineMode);
        std::u32string got;
        while (!hIsEOF(h)) got += hGetChar(h);
        EXPECT_EQ(got, U"a\u00e9\n\U0001F600");
        EXPECT_EQ(message([&] { hGetChar(h); }), f.path + ": hGetChar: end of file");
    });
    // Latin-1 both ways; binary mode passes bytes as characters 0-255.
    withFile(f.path, IOMode::WriteMode, [](const Handle& h) {
        hSetEncoding(h, latin1());
        hPutChar(h, 0xE9);
        hSetBinaryMode(h, true);
        hPutChar(h, 0xFF);
    });
    EXPECT_EQ(f.contents(), "\xe9\xff");
    withFile(f.path, IOMode::ReadMode, [](const Handle& h) {
        hSetEncoding(h, latin1());
        EXPECT_EQ(hGetChar(h), Char(0xE9));
        EXPECT_EQ(hGetChar(h), Char(0xFF));
    });
}

TEST(HandleText, EncodingIdentityAndNames) {
    EXPECT_EQ(utf8().get(), utf8().get());
    EXPECT_EQ(localeEncoding().get(), utf8().get());
    TextEncodingRef other = mkTextEncoding("UTF-8");
    EXPECT_NE(other.get(), utf8().get());
    EXPECT_EQ(other->textEncodingName(), "UTF-8");
    EXPECT_EQ(latin1()->textEncodingName(), "ISO-8859-1");
    EXPECT_EQ(message([] { mkTextEncoding("KOI8"); }), "mkTextEncoding: invalid argument (unknown encoding:KOI8)");
    TempFile f;
    Handle h = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(hGetEncoding(h).get(), utf8().get());
    hSetBinaryMode(h, true);
    EXPECT_EQ(hGetEncoding(h), nullptr);
    Handle b = openBinaryFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(hGetEncoding(b), nullptr);
    hClose(h);
    hClose(b);
}

TEST(HandleText, BufferModesAndErrors) {
    TempFile f;
    Handle h = openFile(f.path, IOMode::ReadWriteMode);
    EXPECT_EQ(hGetBuffering(h), BlockBuffering());
    for (BufferMode m : {NoBuffering(), LineBuffering(), BlockBuffering(16), BlockBuffering()}) {
        hSetBuffering(h, m);
        EXPECT_EQ(hGetBuffering(h), m);
    }
    EXPECT_EQ(message([&] { hSetBuffering(h, BlockBuffering(0)); }),
              "{handle: " + f.path + "}: hSetBuffering: invalid argument (illegal buffer size 0)");
    EXPECT_EQ(message([&] { hSetBuffering(h, BlockBuffering(-3)); }),
              "{handle: " + f.path + "}: hSetBuffering: invalid argument (illegal buffer size (-3))");
    EXPECT_TRUE(hIsReadable(h));
    EXPECT_TRUE(hIsWritable(h));
    hClose(h);
    EXPECT_EQ(message([&] { hPutChar(h, U'x'); }), f.path + ": hPutChar: illegal operation (handle is closed)");
    EXPECT_EQ(message([&] { hGetBuffering(h); }), f.path + ": hGetBuffering: illegal operation (handle is closed)");
    EXPECT_EQ(message([] { openFile("/nonexistent/qz/y", IOMode::ReadMode); }),
              "/nonexistent/qz/y: openFile: does not exist (No such file or directory)");
    Handle r = openFile(f.path, IOMode::ReadMode);
    EXPECT_EQ(message([&] { hPutChar(r, U'x'); }), f.path + ": hPutChar: illegal operation (handle is not open for writing)");
    hClose(r);
}

TEST(HandleText, SizeAndPositionAfterTextOutput) {
    TempFile f;
    withFile(f.path, IOMode::WriteMode, [](const Handle& h) {
        for (Char c : std::u32string(U"\u00e9\u00e9x")) hPutChar(h, c);
        EXPECT_EQ(hTell(h), 5);
        EXPECT_EQ(hFileSize(h), 5);
    });
}

} // namespace

} // namespace handle_text_test_cpp
