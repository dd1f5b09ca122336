// A byte string lent to a function that gives an action: the action runs while the bytes are
// held, once, and withBS gives its result.
#include "Codec/Compression/Zlib/ByteStringCompat.hpp"
#include "Data/ByteString.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace scoped_actions_test_cpp {

using namespace qz;

TEST(ScopedActions, WithBSRunsTheActionOnHeldBytes) {
    int runs = 0;
    // A temporary byte string: the call's hold is the only one while the action reads it.
    Int last = Codec::Compression::Zlib::ByteStringCompat::withBS(Data::ByteString::ByteString(std::string_view("abc")),
                                                                   [&](const Word8* p, Int n) { return IO<Int>([&runs, p, n] { return ++runs, Int(p[n - 1]); }); });
    EXPECT_EQ(last, 'c');
    EXPECT_EQ(runs, 1);
}

} // namespace scoped_actions_test_cpp
