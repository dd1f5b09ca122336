// How far the lazy renderer walks for each chunk: it stops at the element whose write finds
// the buffer full, without forcing that element's rest; a long text waits for the walk to
// reach the next emitted buffer (or the end) before it is handed out, so an error met after
// it comes with the long text's own chunk.
#include "Folvane/Render/Terminal.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace render_lazy_test_cpp {

using namespace qz::Folvane::Render::Terminal;
using St = Internal::Stream;
using Internal::LazyText;
using Internal::StrictText;

const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout "
    "algorithm! Please report this as a bug";

std::string str(const StrictText& t) { return std::string(t.view()); }

// The message of the error that f raises ("" when it raises none).
template <class F>
std::string raised(F f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "";
}

St chars(int n, char c, St rest) {
    for (int i = 0; i < n; ++i) rest = St::SChar(static_cast<qz::Char>(c), rest);
    return rest;
}

// An endless run of 'a', counting the rests forced.
struct Endless {
    std::shared_ptr<int> forced;
    St operator()() const {
        ++*forced;
        return St::SCharL('a', *this);
    }
};

TEST(TerminalRenderLazy, TheElementThatFillsTheBufferKeepsItsRest) {
    // 109 characters fill the first buffer up to 3 free bytes; the 110th starts the next
    // chunk, and its rest belongs to that chunk's walk.
    const St s = chars(109, 'a', St::SCharL('b', []() -> St { qz::error("rest forced"); }));
    LazyText t;
    ASSERT_NO_THROW(t = renderLazy(s));
    ASSERT_TRUE(t.isChunk());
    EXPECT_EQ(str(t.chunk()), std::string(109, 'a'));
    EXPECT_EQ(raised([&] { (void)t.rest(); }), "rest forced");
    EXPECT_EQ(raised([&] { (void)t.rest(); }), "rest forced");
    EXPECT_EQ(str(t.chunk()), std::string(109, 'a'));

    auto forced = std::make_shared<int>(0);
    const LazyText e = renderLazy(St::SCharL('a', Endless{forced}));
    EXPECT_EQ(e.chunk().length, 109);
    EXPECT_EQ(*forced, 109);
    EXPECT_EQ(e.rest().chunk().length, 109);
    EXPECT_EQ(*forced, 218);
}

// A long text is handed out after the walk reaches the next emitted buffer or the end, so
// the failure after it comes with its chunk; what was emitted before it stays usable.
TEST(TerminalRenderLazy, LongTextsWaitForTheNextEmission) {
    const StrictText t200(std::string(200, 'z'));
    const StrictText t150(std::string(150, 'w'));
    struct Case {
        const char* name;
        St stream;
        std::vector<std::string> before; // chunks delivered before the failure
        std::string failure;             // "" when the rendering ends normally
    };
    const Case cases[] = {
        {"long text first, then SFail", St::SText(200, t200, St::SFail()), {}, uncaughtFail},
        {"xy, long text, SFail", chars(2, 'x', St::SText(200, t200, St::SFail())), {"xx"}, uncaughtFail},
        {"xy, long line, SFail", chars(2, 'x', St::SLine(200, St::SFail())), {"xx\n"}, uncaughtFail},
        {"xy, two long texts, SFail", chars(2, 'x', St::SText(200, t200, St::SText(150, t150, St::SFail()))), {"xx"}, uncaughtFail},
        // After "x" is emitted its buffer has 111 bytes left: 108 characters fit, the 109th
        // ('b') starts the next chunk.
        {"long text, failing rest after a filled buffer",
         St::SChar('x', St::SText(200, t200, chars(108, 'a', St::SCharL('b', []() -> St { qz::error("rest forced"); })))),
         {"x", str(t200), std::string(108, 'a')},
         "rest forced"},
        {"two long texts, then the end", chars(2, 'x', St::SText(200, t200, St::SText(150, t150, St::SChar('c', St::SEmpty())))),
         {"xx", str(t200), str(t150), "c"},
         ""},
        {"long text last", St::SChar('x', St::SText(200, t200, St::SEmpty())), {"x", str(t200)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        const std::string msg = raised([&] {
            for (LazyText t = renderLazy(c.stream); t.isChunk(); t = t.rest()) got.push_back(str(t.chunk()));
        });
        EXPECT_EQ(got, c.before);
        EXPECT_EQ(msg, c.failure);
    }
}

TEST(TerminalRenderLazy, LongTextKeepsItsArrayAndItsRestUntilDemanded) {
    const StrictText big(std::string(200, 'z'));
    auto forced = std::make_shared<int>(0);
    const St s = St::SChar('x', St::STextL(200, big, [forced] {
        ++*forced;
        return St::SChar('y', St::SEmpty());
    }));
    const LazyText t = renderLazy(s);
    EXPECT_EQ(str(t.chunk()), "x");
    EXPECT_EQ(*forced, 0);
    const LazyText& t2 = t.rest();
    EXPECT_EQ(*forced, 1);
    EXPECT_TRUE(t2.chunk().array.sameArray(big.array));
    EXPECT_EQ(t2.chunk().offset, big.offset);
    EXPECT_EQ(t2.chunk().length, 200);
    EXPECT_EQ(str(t2.rest().chunk()), "y");
    EXPECT_TRUE(t2.rest().rest().isEmpty());
}

} // namespace render_lazy_test_cpp
