// Every foreign-memory operation is reached through the module itself: the direct forms of the
// strings, errno checks, allocation, arrays, user-error checks, pools and byte utilities; the
// monadic scoped allocation of one element; maybeNew and maybeWith in the caller's monad; and
// minus-one checks over narrow result types in the caller's monad.
#include "Ravelo/Foreign.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace foreign_names_test_cpp {

using namespace qz;
using namespace qz::Control::Monad::Trans::Reader;
using RIO = ReaderTm<std::string, qz::IOm>;
namespace F = qz::Ravelo::Foreign;
namespace U = qz::Control::Monad::IO_::Unlift;

// Wraps x as an action that ignores its environment. The value is captured by copy, so the action
// can run after the caller's scope and run repeatedly with the same result. A is deduced from the
// argument, which lets a test fix a narrow type, as in pureR(std::uint8_t(255)).
template <class A>
ReaderT<std::string, qz::IOm, A> pureR(A x) {
    return ReaderT<std::string, qz::IOm, A>{[x](const std::string&) { return qz::IOm::pure(x); }};
}

TEST(ForeignNames, CStringsRoundTripThroughEachConvention) {
    char* s = F::newCString(U"h\u00e9llo");
    EXPECT_EQ(std::strlen(s), 6u); // UTF-8: é takes two bytes
    EXPECT_EQ(F::peekCString(s), U"h\u00e9llo");
    // The length counts bytes, not characters: one for h and two for é make 3. A length of 2 would
    // cut é in half.
    EXPECT_EQ(F::peekCStringLen(s, 3), U"h\u00e9");
    F::free(s);
    // The returned length is in bytes too, so two é of two bytes give 4. It has to be kept with
    // the pointer, because the peek below relies on it.
    auto [sl, sn] = F::newCStringLen(U"\u00e9\u00e9");
    EXPECT_EQ(sn, 4);
    EXPECT_EQ(F::peekCStringLen(sl, sn), U"\u00e9\u00e9");
    F::free(sl);
    // The CA forms use one byte per character. U+00FF fits in a single byte, so three characters
    // give strlen 3, where UTF-8 would need 4.
    char* a = F::newCAString(U"ab\u00ff");
    EXPECT_EQ(std::strlen(a), 3u);
    EXPECT_EQ(F::peekCAString(a), U"ab\u00ff");
    F::free(a);
    auto [al, an] = F::newCAStringLen(U"xyz");
    EXPECT_EQ(F::peekCAStringLen(al, an), U"xyz");
    F::free(al);
    // U+1F600 lies outside the 16-bit range, so a platform with a 16-bit wchar_t needs two units
    // for it. The round trip must still give back one char32_t.
    wchar_t* w = F::newCWString(U"\U0001F600!");
    EXPECT_EQ(F::peekCWString(w), U"\U0001F600!");
    F::free(w);
    auto [wl, wn] = F::newCWStringLen(U"wide");
    EXPECT_EQ(F::peekCWStringLen(wl, wn), U"wide");
    F::free(wl);
    EXPECT_EQ(F::withCString(U"\u00e9", [](char* p) { return std::strlen(p); }), 2u);
    EXPECT_EQ(
        F::withCStringLen(U"\u00e9", [](qz::Foreign::C::String::CStringLen p) { return p.second; }),
        2);
    // The text is copied into a std::string inside the callback, because the buffer is lent for
    // the duration of the call.
    EXPECT_EQ(F::withCAString(U"abc", [](char* p) { return std::string(p); }), "abc");
    // The length handed to the callback leaves out any terminator: "abc" gives 3, not 4.
    EXPECT_EQ(
        F::withCAStringLen(U"abc", [](qz::Foreign::C::String::CStringLen p) { return p.second; }),
        3);
    EXPECT_EQ(F::withCWString(U"ab", [](wchar_t* p) { return std::wcslen(p); }), 2u);
    EXPECT_EQ(
        F::withCWStringLen(U"abc", [](qz::Foreign::C::String::CWStringLen p) { return p.second; }),
        3);
    // A lifted form is the direct form run by liftIO in the caller's monad.
    char* k = F::newCString(U"lifted");
    // Building the action reads nothing. runReaderT supplies the environment, and the final call
    // performs the peek, so k must stay allocated until that line is done.
    auto peeked = U::lifted<RIO>([k] { return F::peekCString(k); });
    EXPECT_EQ(runReaderT(peeked, std::string("e"))(), U"lifted");
    F::free(k);
}

TEST(ForeignNames, ErrnoAccessAndChecks) {
    errno = EBADF;
    const F::Errno e = F::getErrno();
    EXPECT_EQ(e, EBADF);
    F::resetErrno();
    EXPECT_EQ(errno, 0);
    // The throwing functions take their error code from errno at the time of the call, so it is
    // set immediately before.
    errno = ENOENT;
    try {
        F::throwErrno("here");
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "here");
        // The code is held in the exception itself as an optional, so a handler need not read
        // errno, which later calls may have changed.
        EXPECT_EQ(e.errnum(), std::optional<int>(ENOENT));
    }
    errno = ENOENT;
    try {
        F::throwErrnoPath("there", "/no/such");
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.location(), "there");
        EXPECT_EQ(e.path(), std::optional<std::string>("/no/such"));
    }
    // Each direct check: raises when its test holds, else gives the result (or unit).
    static int cell = 0;
    auto minus1 = [] { return -1; };
    auto five = [] { return 5; };
    auto null = [] { return static_cast<int*>(nullptr); };
    // cell is static, so this lambda can return its address without capturing anything, and the
    // passing cases can compare against that same address.
    auto addr = [] { return &cell; };
    auto isNeg = [](int r) { return r < 0; };
    // Stands in for the action to run when a call would block. With the errno used in the loop
    // below it is not needed, so it does nothing.
    auto noBlock = [] {};
    // One row per checking function: failing must raise, and passing must return true. Forms
    // without a result give nothing to compare, so their rows use the comma operator to yield true
    // once the call returns normally. The lambdas capture the locals above by reference and must
    // run inside this test.
    struct Case {
        const char* name;
        std::function<void()> failing;
        std::function<bool()> passing;
    } cases[] = {
        {"If", [&] { F::throwErrnoIf(isNeg, "c", minus1); },
         [&] { return F::throwErrnoIf(isNeg, "c", five) == 5; }},
        {"If_", [&] { F::throwErrnoIf_(isNeg, "c", minus1); },
         [&] { return F::throwErrnoIf_(isNeg, "c", five), true; }},
        {"IfRetry", [&] { F::throwErrnoIfRetry(isNeg, "c", minus1); },
         [&] { return F::throwErrnoIfRetry(isNeg, "c", five) == 5; }},
        {"IfRetry_", [&] { F::throwErrnoIfRetry_(isNeg, "c", minus1); },
         [&] { return F::throwErrnoIfRetry_(isNeg, "c", five), true; }},
        {"IfMinus1", [&] { F::throwErrnoIfMinus1("c", minus1); },
         [&] { return F::throwErrnoIfMinus1("c", five) == 5; }},
        {"IfMinus1_", [&] { F::throwErrnoIfMinus1_("c", minus1); },
         [&] { return F::throwErrnoIfMinus1_("c", five), true; }},
        {"IfMinus1Retry", [&] { F::throwErrnoIfMinus1Retry("c", minus1); },
         [&] { return F::throwErrnoIfMinus1Retry("c", five) == 5; }},
        {"IfMinus1Retry_", [&] { F::throwErrnoIfMinus1Retry_("c", minus1); },
         [&] { return F::throwErrnoIfMinus1Retry_("c", five), true; }},
        {"IfNull", [&] { F::throwErrnoIfNull("c", null); },
         [&] { return F::throwErrnoIfNull("c", addr) == &cell; }},
        {"IfNullRetry", [&] { F::throwErrnoIfNullRetry("c", null); },
         [&] { return F::throwErrnoIfNullRetry("c", addr) == &cell; }},
        {"IfRetryMayBlock", [&] { F::throwErrnoIfRetryMayBlock(isNeg, "c", minus1, noBlock); },
         [&] { return F::throwErrnoIfRetryMayBlock(isNeg, "c", five, noBlock) == 5; }},
        {"IfRetryMayBlock_", [&] { F::throwErrnoIfRetryMayBlock_(isNeg, "c", minus1, noBlock); },
         [&] { return F::throwErrnoIfRetryMayBlock_(isNeg, "c", five, noBlock), true; }},
        {"IfMinus1RetryMayBlock", [&] { F::throwErrnoIfMinus1RetryMayBlock("c", minus1, noBlock); },
         [&] { return F::throwErrnoIfMinus1RetryMayBlock("c", five, noBlock) == 5; }},
        {"IfMinus1RetryMayBlock_",
         [&] { F::throwErrnoIfMinus1RetryMayBlock_("c", minus1, noBlock); },
         [&] { return F::throwErrnoIfMinus1RetryMayBlock_("c", five, noBlock), true; }},
        {"IfNullRetryMayBlock", [&] { F::throwErrnoIfNullRetryMayBlock("c", null, noBlock); },
         [&] { return F::throwErrnoIfNullRetryMayBlock("c", addr, noBlock) == &cell; }},
        {"PathIf", [&] { F::throwErrnoPathIf(isNeg, "c", "/p", minus1); },
         [&] { return F::throwErrnoPathIf(isNeg, "c", "/p", five) == 5; }},
        {"PathIf_", [&] { F::throwErrnoPathIf_(isNeg, "c", "/p", minus1); },
         [&] { return F::throwErrnoPathIf_(isNeg, "c", "/p", five), true; }},
        {"PathIfNull", [&] { F::throwErrnoPathIfNull("c", "/p", null); },
         [&] { return F::throwErrnoPathIfNull("c", "/p", addr) == &cell; }},
        {"PathIfMinus1", [&] { F::throwErrnoPathIfMinus1("c", "/p", minus1); },
         [&] { return F::throwErrnoPathIfMinus1("c", "/p", five) == 5; }},
        {"PathIfMinus1_", [&] { F::throwErrnoPathIfMinus1_("c", "/p", minus1); },
         [&] { return F::throwErrnoPathIfMinus1_("c", "/p", five), true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, since the previous row may have changed it. EACCES means neither
        // interrupted nor would-block, so the retrying forms raise at once. With EINTR they would
        // loop forever, because minus1 and null never give a different result.
        errno = EACCES;
        try {
            c.failing();
            ADD_FAILURE();
        } catch (const IOException& e) {
            EXPECT_EQ(e.location(), "c");
            EXPECT_EQ(e.errnum(), std::optional<int>(EACCES));
        }
        // errno is not cleared before this call, so the check has to decide by the returned value
        // and not by a leftover error code.
        EXPECT_TRUE(c.passing());
    }
}

TEST(ForeignNames, HeapAndScopedAllocation) {
    auto* one = F::malloc<std::int32_t>();
    *one = 1;
    // The returned pointer replaces the old one because the block may have moved. The contents
    // carry over.
    one = F::realloc<std::int32_t>(one);
    EXPECT_EQ(*one, 1);
    F::free(one);
    auto* zero = F::calloc<std::int64_t>();
    EXPECT_EQ(*zero, 0);
    F::free(zero);
    auto* bytes = static_cast<unsigned char*>(F::mallocBytes(3));
    bytes[2] = 7;
    // Index 2 is the last byte of the old 3-byte block, so reading 7 after growth to 100 bytes
    // shows that the whole old block was kept.
    bytes = static_cast<unsigned char*>(F::reallocBytes(bytes, 100));
    EXPECT_EQ(bytes[2], 7);
    F::free(bytes);
    auto* zeros = static_cast<unsigned char*>(F::callocBytes(9));
    EXPECT_EQ(std::vector<unsigned char>(zeros, zeros + 9), std::vector<unsigned char>(9, 0));
    F::free(zeros);
    // Array sizes count elements, not bytes: 4 elements of int16_t take 8 bytes, and index 3 is
    // the last.
    auto* xs = F::mallocArray<std::int16_t>(4);
    xs[3] = 3;
    xs = F::reallocArray<std::int16_t>(xs, 8);
    EXPECT_EQ(xs[3], 3);
    F::free(xs);
    auto* ys = F::mallocArray0<std::int16_t>(4);
    ys[4] = 4; // the terminator's room
    // Again one element more than asked for: a size of 5 makes indices 0 to 5 usable, which is why
    // ys[5] may be written below.
    ys = F::reallocArray0<std::int16_t>(ys, 5);
    EXPECT_EQ(ys[4], 4);
    ys[5] = 5;
    F::free(ys);
    auto* zs = F::callocArray<std::int32_t>(5);
    auto* zs0 = F::callocArray0<std::int32_t>(5);
    // Nothing was written to either block, so the zeros come from the allocation. The second read
    // covers 6 elements because the 0 form adds one to the 5 requested.
    EXPECT_EQ(F::peekArray<std::int32_t>(5, zs), std::vector<std::int32_t>(5, 0));
    EXPECT_EQ(F::peekArray<std::int32_t>(6, zs0), std::vector<std::int32_t>(6, 0));
    F::free(zs);
    F::free(zs0);
    EXPECT_EQ((F::alloca<std::int64_t>([](std::int64_t* p) {
                  *p = -3;
                  // The callback returns the stored value and not the pointer, since the block
                  // ends with the call. A misaligned block would give 0 and fail the comparison
                  // with -3.
                  return reinterpret_cast<std::uintptr_t>(p) % alignof(std::int64_t) == 0 ? *p : 0;
              })),
              -3);
    // A request for zero bytes still hands the callback a non-null pointer.
    EXPECT_TRUE(F::allocaBytes(0, [](void* p) { return p != nullptr; }));
    // The size, 10, is not a multiple of the alignment, 64, and the address must still be
    // divisible by 64.
    EXPECT_EQ(F::allocaBytesAligned(
                  10, 64, [](void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64; }),
              0u);
    EXPECT_EQ(F::allocaArray<std::int32_t>(3,
                                           [](std::int32_t* p) {
                                               p[2] = 2;
                                               return p[2];
                                           }),
              2);
    EXPECT_EQ(F::allocaArray0<std::int32_t>(3,
                                            [](std::int32_t* p) {
                                                // Index 3 is the extra element beyond the 3
                                                // requested.
                                                p[3] = 9;
                                                return p[3];
                                            }),
              9);
}

TEST(ForeignNames, ArraysChecksPoolsAndBytes) {
    std::int32_t* h = F::newArray<std::int32_t>({1, 2, 3});
    EXPECT_EQ(F::peekArray<std::int32_t>(3, h), (std::vector<std::int32_t>{1, 2, 3}));
    // Writes as many elements as the list holds. The third keeps its old value, giving 7, 8, 3.
    F::pokeArray<std::int32_t>(h, {7, 8});
    EXPECT_EQ(F::peekArray<std::int32_t>(3, h), (std::vector<std::int32_t>{7, 8, 3}));
    // The first argument is the end marker, so memory holds 4, 5, 0. The length found by searching
    // for the marker does not count it.
    std::int32_t* t = F::newArray0<std::int32_t>(0, {4, 5});
    EXPECT_EQ(F::lengthArray0<std::int32_t>(0, t), 2);
    // The marker is written after the new elements, so memory becomes 6, 0, 0 and the read below
    // stops after the 6.
    F::pokeArray0<std::int32_t>(0, t, {6});
    EXPECT_EQ(F::peekArray0<std::int32_t>(0, t), (std::vector<std::int32_t>{6}));
    // The destination comes first. t has room for three elements, so two fit.
    F::copyArray<std::int32_t>(t, h, 2);
    EXPECT_EQ(F::peekArray<std::int32_t>(2, t), (std::vector<std::int32_t>{7, 8}));
    // The source is 7, 8 and the target starts one element later. A plain forward copy would
    // overwrite the 8 before reading it and leave 7, 7, 7 instead of 7, 7, 8.
    F::moveArray<std::int32_t>(h + 1, h, 2); // overlapping
    EXPECT_EQ(F::peekArray<std::int32_t>(3, h), (std::vector<std::int32_t>{7, 7, 8}));
    F::free(h);
    F::free(t);
    EXPECT_EQ(F::withArray<std::int32_t>({1, 2}, [](std::int32_t* p) { return p[0] + p[1]; }), 3);
    EXPECT_EQ(F::withArray0<std::int32_t>(
                  -1, {1, 2}, [](std::int32_t* p) { return F::lengthArray0<std::int32_t>(-1, p); }),
              2);
    EXPECT_EQ(F::withArrayLen<std::int32_t>({1, 2, 3}, [](Int n, std::int32_t*) { return n; }), 3);
    // Checks the count and the marker in one number: n is 3 without the marker and p[3] is -1, so
    // 3 * 10 - 1 = 29.
    EXPECT_EQ(F::withArrayLen0<std::int32_t>(
                  -1, {1, 2, 3}, [](Int n, std::int32_t* p) { return n * 10 + Int(p[n]); }),
              29);

    // Builds the error text from the rejected result, so -2 becomes "bad -2".
    auto msg = [](int r) { return "bad " + std::to_string(r); };
    // 5 is the boundary: 5 > 5 is false, so the result is passed through. The next line crosses it
    // with 6.
    EXPECT_EQ(F::throwIf([](int r) { return r > 5; }, msg, [] { return 5; }), 5);
    EXPECT_THROW(F::throwIf_([](int r) { return r > 5; }, msg, [] { return 6; }), IOException);
    EXPECT_EQ(F::throwIfNeg(msg, [] { return 0; }), 0);
    try {
        F::throwIfNeg_(msg, [] { return -2; });
        ADD_FAILURE();
    } catch (const IOException& e) {
        // These checks report a user error with the given text as its description. errno plays no
        // part.
        EXPECT_EQ(e.type(), IOErrorType::UserError);
        EXPECT_EQ(e.description(), "bad -2");
    }
    try {
        F::throwIfNull("no block", [] { return static_cast<void*>(nullptr); });
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.description(), "no block");
    }

    // Blocks taken from the pool belong to it and are released together by freePool, so none of
    // them is passed to F::free.
    F::Pool pool = F::newPool();
    std::int64_t* v = F::pooledNew<std::int64_t>(pool, 40);
    auto* b = static_cast<char*>(F::pooledMallocBytes(pool, 4));
    std::int16_t* arr = F::pooledNewArray<std::int16_t>(pool, {1, 2});
    std::int16_t* arr0 = F::pooledNewArray0<std::int16_t>(pool, 0, {3, 4});
    std::int16_t* m1 = F::pooledMalloc<std::int16_t>(pool);
    std::int16_t* m2 = F::pooledMallocArray<std::int16_t>(pool, 2);
    // Room for two elements and one more, so index 2 may be written below.
    std::int16_t* m3 = F::pooledMallocArray0<std::int16_t>(pool, 2);
    *m1 = 1;
    m2[1] = 2;
    m3[2] = 3;
    // Four bytes include the terminating zero and fill the 4-byte block exactly.
    std::memcpy(b, "abc", 4);
    // The old pointer b must not be used after this, because the block may have moved. The new
    // block stays with the pool.
    EXPECT_EQ(std::string(static_cast<char*>(F::pooledReallocBytes(pool, b, 8))), "abc");
    EXPECT_EQ(*F::pooledRealloc<std::int64_t>(pool, v), 40);
    EXPECT_EQ(F::peekArray<std::int16_t>(2, F::pooledReallocArray<std::int16_t>(pool, arr, 4)),
              (std::vector<std::int16_t>{1, 2}));
    // The size leaves room for the marker too, so 3, 4, 0 survives and the search for the marker
    // still ends.
    EXPECT_EQ(F::peekArray0<std::int16_t>(0, F::pooledReallocArray0<std::int16_t>(pool, arr0, 2)),
              (std::vector<std::int16_t>{3, 4}));
    // From here on, the pointers obtained from this pool are dangling.
    F::freePool(pool);
    // The lambda returns the number by value, so it is read before the pool and its block go away.
    EXPECT_EQ(F::withPool([](F::Pool& p) { return *F::pooledNew<std::int32_t>(p, 12); }), 12);

    std::int32_t one = 1;
    // mk turns an absent value into a null pointer and a present one into a newly allocated copy,
    // which the caller must free.
    auto mk = F::maybeNew([](const std::int32_t& x) { return F::new_<std::int32_t>(x); });
    EXPECT_EQ(mk(std::optional<std::int32_t>()), nullptr);
    std::int32_t* made = mk(std::optional<std::int32_t>(one));
    EXPECT_EQ(*made, 1);
    F::free(made);
    // k is the continuation that uses the pointer. For an absent value it still runs, but receives
    // null, as the first check below shows.
    auto wi =
        F::maybeWith([](const std::int32_t& x, auto&& k) { return F::with<std::int32_t>(x, k); });
    EXPECT_EQ(wi(std::optional<std::int32_t>(), [](std::int32_t* p) { return p == nullptr; }),
              true);
    EXPECT_EQ(wi(std::optional<std::int32_t>(2), [](std::int32_t* p) { return *p; }), 2);
    EXPECT_EQ(F::maybePeek([](std::int32_t* p) { return *p; }, &one),
              std::optional<std::int32_t>(1));

    unsigned char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char out[8] = {};
    F::copyBytes(out, buf, 4);
    // Moves 1, 2, 3, 4 two places up within the same buffer, giving 1, 2, 1, 2, 3, 4, 7, 8. The
    // fill then replaces the last two bytes.
    F::moveBytes(buf + 2, buf, 4); // overlapping
    F::fillBytes(buf + 6, 0xEE, 2);
    // out was copied before buf was changed, so it holds the original first four bytes and its
    // untouched zeros.
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8),
              (std::vector<unsigned char>{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 8),
              (std::vector<unsigned char>{1, 2, 1, 2, 3, 4, 0xEE, 0xEE}));
}

TEST(ForeignNames, OneElementScopedInTheCallersMonad) {
    // The second template argument selects the monad, so the result is an action and not a number.
    // The write and the read happen when the inner action is performed, so the block must live
    // until then and not just until the callback returns.
    auto io = F::alloca<std::int64_t, qz::IOm>([](std::int64_t* p) {
        return qz::IO<std::int64_t>([p] {
            *p = 5;
            return reinterpret_cast<std::uintptr_t>(p) % alignof(std::int64_t) == 0 ? *p : -1;
        });
    });
    EXPECT_EQ(io(), 5);
    auto r = F::alloca<std::int32_t, RIO>([](std::int32_t* p) {
        *p = 7;
        // The environment given to the outer action has to reach this inner one: "env " followed
        // by the stored 7 gives "env 7".
        return ReaderT<std::string, qz::IOm, std::string>{
            [p](const std::string& e) { return qz::IOm::pure(e + std::to_string(*p)); }};
    });
    EXPECT_EQ(runReaderT(r, std::string("env "))(), "env 7");
}

TEST(ForeignNames, MaybeNewAndMaybeWithBuildActionsOfTheCallersMonad) {
    int calls = 0;
    // Counts calls of f itself, not runs of the action it returns. That shows whether maybeNew
    // called f at all.
    auto f = [&calls](const std::int32_t& v) {
        ++calls;
        return U::lifted<RIO>([v] { return F::new_<std::int32_t>(v); });
    };
    // Runs the same checks with the monad named explicitly and with it deduced from f. Both
    // results are converted to one std::function type so that they can share a list.
    for (auto g : {std::function<ReaderT<std::string, qz::IOm, std::int32_t*>(
                       const std::optional<std::int32_t>&)>(F::maybeNew<RIO>(f)),
                   std::function<ReaderT<std::string, qz::IOm, std::int32_t*>(
                       const std::optional<std::int32_t>&)>(F::maybeNew(f))}) {
        // Restarts the count for each form, so the expected 0 and 1 hold on both passes.
        calls = 0;
        // An absent value gives null without f being called.
        EXPECT_EQ(runReaderT(g(std::nullopt), std::string("e"))(), nullptr);
        EXPECT_EQ(calls, 0);
        std::int32_t* p = runReaderT(g(std::optional<std::int32_t>(9)), std::string("e"))();
        EXPECT_EQ(*p, 9);
        EXPECT_EQ(calls, 1);
        F::free(p);
    }
    auto inIO = F::maybeNew<qz::IOm>([](const std::int32_t& v) {
        return qz::IO<std::int32_t*>([v] { return F::new_<std::int32_t>(v); });
    });
    EXPECT_EQ(inIO(std::optional<std::int32_t>())(), nullptr);

    auto w = F::maybeWith<RIO>([](const std::int32_t& v, auto&& k) { return F::with<RIO>(v, k); });
    // Accepts null as well as a real pointer, since maybeWith passes null for an absent value. *p
    // is read when the environment is supplied, so the storage must still be live then.
    auto k = [](std::int32_t* p) {
        return ReaderT<std::string, qz::IOm, std::string>{[p](const std::string& e) {
            return qz::IOm::pure(e + (p ? std::to_string(*p) : std::string("null")));
        }};
    };
    EXPECT_EQ(runReaderT(w(std::optional<std::int32_t>(), k), std::string("got "))(), "got null");
    EXPECT_EQ(runReaderT(w(std::optional<std::int32_t>(4), k), std::string("got "))(), "got 4");
}

// -1 has to be compared in the result's own type: converted to uint8_t it is 255, and to uint16_t
// it is 65535. Compared as int, 255 would not equal -1 and the failure would go unnoticed.
TEST(ForeignNames, MinusOneChecksInTheCallersMonadUseTheResultsType) {
    errno = EIO;
    EXPECT_THROW(
        runReaderT(F::throwErrnoIfMinus1<RIO>("c", pureR(std::uint8_t(255))), std::string("e"))(),
        IOException);
    errno = EIO;
    EXPECT_THROW(runReaderT(F::throwErrnoIfMinus1RetryMayBlock<RIO>(
                                "c", pureR(std::uint16_t(65535)), pureR(Unit{})),
                            std::string("e"))(),
                 IOException);
    // EIME is avoided here in favour of EIO, which is neither an interruption nor would-block. The
    // fixed actions would otherwise fail and be retried without end.
    errno = EIO;
    EXPECT_THROW(runReaderT(F::throwErrnoIfMinus1RetryMayBlock_<RIO>("c", pureR(std::uint8_t(255)),
                                                                     pureR(Unit{})),
                            std::string("e"))(),
                 IOException);
    // 255 is -1 for uint8_t but an ordinary value for uint16_t, so it is returned even though
    // errno may still hold an error.
    EXPECT_EQ(runReaderT(F::throwErrnoIfMinus1RetryMayBlock<RIO>("c", pureR(std::uint16_t(255)),
                                                                 pureR(Unit{})),
                         std::string("e"))(),
              255);
    errno = EIO;
    EXPECT_THROW(runReaderT(F::throwErrnoIfNullRetryMayBlock<RIO>(
                                "c", pureR(static_cast<char*>(nullptr)), pureR(Unit{})),
                            std::string("e"))(),
                 IOException);
    // A would-block failure runs the converted on-block action, in the caller's context, before
    // the whole action runs again.
    int tries = 0;
    std::vector<std::string> blocked;
    // Fails twice with would-block and then gives 1. errno is set inside the action, so every
    // failing run sets it afresh before the check reads it.
    auto act = ReaderT<std::string, qz::IOm, std::uint8_t>{[&tries](const std::string&) {
        return qz::IO<std::uint8_t>([&tries] {
            if (++tries < 3) {
                errno = EAGAIN;
                return std::uint8_t(255);
            }
            return std::uint8_t(1);
        });
    }};
    auto onBlock = ReaderT<std::string, qz::IOm, Unit>{[&blocked](const std::string& e) {
        // Copies e so that the action owns its environment text when it is performed.
        return qz::IO<Unit>([&blocked, e] {
            blocked.push_back(e);
            return Unit{};
        });
    }};
    EXPECT_EQ(runReaderT(F::throwErrnoIfMinus1RetryMayBlock<RIO>("c", act, onBlock),
                         std::string("ctx"))(),
              1);
    EXPECT_EQ(tries, 3);
    // Three tries have two gaps between them, so the on-block action ran twice, both times with
    // the caller's environment.
    EXPECT_EQ(blocked, (std::vector<std::string>{"ctx", "ctx"}));
}

} // namespace foreign_names_test_cpp
