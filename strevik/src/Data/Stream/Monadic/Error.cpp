/*
 * Turns a raising site into a source position and that into an "error" frame, pushed last on
 * either the caller's stack or a stack prepared here for a fold that takes none. The raising
 * functions hand the finished stack and the message to qz::error.
 */
#include "Data/Stream/Monadic/Error.hpp"

#include "qz/Exception.hpp"

namespace qz::Data::Stream::Monadic {

namespace {
struct Frame {
    int line, startCol, endCol;
};
constexpr Frame siteFrame(ErrorSite site) {
    switch (site) {
    case ErrorSite::head: return {267, 27, 32};
    case ErrorSite::last: return {282, 27, 32};
    case ErrorSite::indexEnd: return {307, 39, 44};
    case ErrorSite::init: return {346, 44, 49};
    case ErrorSite::tail: return {366, 41, 46};
    case ErrorSite::foldl1M: return {940, 27, 32};
    case ErrorSite::foldl1M_: return {988, 27, 32};
    case ErrorSite::foldr1M: return {1029, 27, 32};
    }
    // The switch returns for each ErrorSite, so control does not get here; an enumerator added
    // without its own case would, and that is undefined behaviour.
    __builtin_unreachable();
}
SrcLoc siteLoc(ErrorSite site) {
    const Frame f = siteFrame(site);
    return monadicLoc(f.line, f.startCol, f.endCol);
}
CallStack makeFixed(ErrorSite raising, const char* fold, Frame call) {
    return CallStack()
        .push(fold, monadicLoc(call.line, call.startCol, call.endCol))
        .push("error", siteLoc(raising));
}
} // namespace

const std::string& emptyStream() {
    static const std::string s = "empty stream";
    return s;
}

SrcLoc monadicLoc(int line, int startCol, int endCol) {
    return SrcLoc{"strevik", "Data.Stream.Monadic", "src/Data/Stream/Monadic", line, startCol, line, endCol};
}

CallStack errorStack(ErrorSite site, const CallStack& cs) {
    return cs.push("error", siteLoc(site));
}

// `which` is the index into the array, so the entries must keep the order of FixedStack: foldl1_
// is 2 and picks the entry whose call line is 974.
const CallStack& fixedStack(FixedStack which) {
    static const CallStack stacks[] = {
        makeFixed(ErrorSite::foldl1M, "foldl1M", {927, 12, 19}),
        makeFixed(ErrorSite::foldl1M, "foldl1M", {945, 10, 17}),
        makeFixed(ErrorSite::foldl1M_, "foldl1M'", {974, 13, 21}),
        makeFixed(ErrorSite::foldl1M_, "foldl1M'", {993, 11, 19}),
        makeFixed(ErrorSite::foldr1M, "foldr1M", {1016, 12, 19}),
    };
    return stacks[static_cast<int>(which)];
}

void emptyStreamError(ErrorSite site, const CallStack& cs) {
    qz::error(emptyStream(), errorStack(site, cs));
}

void emptyStreamError(FixedStack which) {
    qz::error(emptyStream(), fixedStack(which));
}

// For i = -2 the text is "negative index (-2)". The position is given inline because ErrorSite has
// no entry for this error.
void negativeIndexError(Int i, const CallStack& cs) {
    qz::error("negative index (" + std::to_string(i) + ")", cs.push("error", monadicLoc(296, 34, 39)));
}

} // namespace qz::Data::Stream::Monadic
