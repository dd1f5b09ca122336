// Runs that gather a piece per suspension, fed a long input one byte per piece: the pieces come
// out whole and in order, and the list that held them is released without a nested call per
// piece.
#include "Data/ByteString/Lazy.hpp"
#include "Data/Zephran/ByteString/Internal.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace piece_lists_test_cpp {

using qz::Int;
using qz::Word8;
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace Ty = qz::Data::Zephran::Internal::Types;
using BS = qz::Data::ByteString::ByteString;

// Each case runs on a 256 KiB stack, where releasing this many nodes one inside the other would
// need many times the room (a node's release takes some 32 bytes of stack in an optimised build,
// a hundred and more unoptimised or under a sanitizer).
constexpr Int pieces = qz_test::deepSize(100'000, 25'000);

std::optional<Int> count(Int n, Word8) { return n + 1; }
bool notNewline(Word8 b) { return b != '\n'; }

// Starts p on "a", feeds pieces - 1 pieces "b", then `last`, and hands the final value to check.
// Everything the run built is gone once this returns.
template <class A>
void feed(const B::Parser<A>& p, const BS& last, const std::function<void(const A&)>& check) {
    qz_test::onSmallStack([&] {
        const BS each("b");
        auto r = B::parse(p, BS("a"));
        for (Int i = 1; i < pieces; ++i) {
            ASSERT_TRUE(r.isPartial()) << "after " << i << " pieces";
            r = std::get<Ty::Partial<BS, A>>(r).continuation(each);
        }
        ASSERT_TRUE(r.isPartial());
        r = std::get<Ty::Partial<BS, A>>(r).continuation(last);
        ASSERT_TRUE(r.isDone());
        check(std::get<Ty::Done<BS, A>>(r).value);
    });
}

// The bytes a run of the pieces gives: "a", then pieces - 1 bytes "b", then the terminator.
void expectRun(const BS& v, const std::string& end = "") {
    ASSERT_EQ(static_cast<Int>(v.size()), pieces + static_cast<Int>(end.size()));
    const auto n = static_cast<std::size_t>(pieces);
    EXPECT_EQ(v.view().substr(0, 2), "ab");
    EXPECT_EQ(v.view().substr(1, n - 1).find_first_not_of('b'), std::string_view::npos);
    EXPECT_EQ(v.view().substr(n), end);
}

const BS none;

// Each of the runs that keep a piece per suspension: the whole input, runs of bytes and scans.
TEST(PieceLists, LongRunsOfPiecesGatheredAndReleased) {
    using Pair = std::pair<BS, Int>;
    using Counts = std::pair<Int, Int>;
    // scan_'s continuation keeps the list in the parser it returns, which the run drops last.
    auto finish = [](Int n, const B::PieceList& l) {
        Int k = 0;
        for (const B::Pieces* p = l.get(); p; p = p->tail.get()) ++k;
        return Ty::fmapP([l, n, k](const qz::Unit&) { return Counts(n, k); }, Ty::pureP<qz::Unit, BS>(qz::Unit{}));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"takeByteString", [] { feed<BS>(B::takeByteString(), none, [](const BS& v) { expectRun(v); }); }},
        {"takeLazyByteString", [] {
             feed<B::LazyByteString>(B::takeLazyByteString(), none, [](const B::LazyByteString& v) {
                 EXPECT_EQ(qz::Data::ByteString::Lazy::toChunks(v).size(), static_cast<std::size_t>(pieces));
                 expectRun(qz::Data::ByteString::Lazy::toStrict(v));
             });
         }},
        {"takeWhile", [] { feed<BS>(B::takeWhile(&notNewline), BS("\nz"), [](const BS& v) { expectRun(v); }); }},
        {"takeWhileIncluding", [] {
             feed<BS>(B::takeWhileIncluding(&notNewline), BS("\n"), [](const BS& v) { expectRun(v, "\n"); });
         }},
        {"scan", [] { feed<BS>(B::scan(Int{0}, &count), none, [](const BS& v) { expectRun(v); }); }},
        {"runScanner", [] {
             feed<Pair>(B::runScanner(Int{0}, &count), none, [](const Pair& v) {
                 expectRun(v.first);
                 EXPECT_EQ(v.second, pieces);
             });
         }},
        {"scan_", [finish] {
             feed<Counts>(B::scan_(finish, Int{0}, &count), none,
                              [](const Counts& v) { EXPECT_EQ(v, Counts(pieces, pieces)); });
         }},
    };
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        run();
    }
}

// Two runs resumed from one suspension share the pieces before it: releasing one run's list
// leaves the shared part whole for the other, which is released in turn.
TEST(PieceLists, SharedPiecesOutliveTheFirstRunReleased) {
    qz_test::onSmallStack([] {
        const BS each("b");
        auto r = B::parse(B::takeByteString(), BS("a"));
        for (Int i = 1; i < pieces / 2; ++i) r = std::get<Ty::Partial<BS, BS>>(r).continuation(each);
        const auto kept = std::get<Ty::Partial<BS, BS>>(r).continuation;
        {
            auto first = kept(BS("c"));
            for (Int i = 1; i < pieces / 2; ++i) first = std::get<Ty::Partial<BS, BS>>(first).continuation(each);
            first = std::get<Ty::Partial<BS, BS>>(first).continuation(none);
            ASSERT_TRUE(first.isDone());
            EXPECT_EQ((std::get<Ty::Done<BS, BS>>(first).value.size()), static_cast<std::size_t>(pieces / 2 * 2));
        }
        r = kept(BS("x"));
        r = std::get<Ty::Partial<BS, BS>>(r).continuation(none);
        ASSERT_TRUE(r.isDone());
        const BS v = std::get<Ty::Done<BS, BS>>(r).value;
        ASSERT_EQ(v.size(), static_cast<std::size_t>(pieces / 2 + 1));
        EXPECT_EQ(v.view().substr(0, 2), "ab");
        EXPECT_EQ(v.view().substr(1, v.size() - 2).find_first_not_of('b'), std::string_view::npos);
        EXPECT_EQ(v.view().back(), 'x');
    });
}

} // namespace piece_lists_test_cpp
