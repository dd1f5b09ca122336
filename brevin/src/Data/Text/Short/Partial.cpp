/*
 * Turns the optional results of the internal module's uncons, unsnoc and indexMaybe into plain
 * values. Where a result is empty, raise reports an error and does not return, so the code after
 * each check may read the result.
 */
#include "Data/Text/Short/Partial.hpp"

#include "qz/Exception.hpp"

namespace qz::Data::Text::Short::Partial {

namespace {
[[noreturn]] void raise(const std::string& message, int line) {
    error(message, CallStack().push("error", SrcLoc{"brevin", "Data.Text.Short.Partial", "src/Data/Text/Short/Partial",
                                                    line, 0, line, 0}));
}
// which must be 0 to 4, as nothing checks it; the order matches the numbers the operations pass,
// so head passes 0 and index passes 4.
const std::string& msg(int which) {
    static const std::string m[] = {"head: empty ShortText", "tail: empty ShortText", "init: empty ShortText",
                                    "last: empty ShortText", "index: not within ShortText"};
    return m[which];
}
} // namespace

Char head(const ShortText& t) {
    auto r = Internal::uncons(t);
    if (!r) raise(msg(0), 40);
    return r->first;
}
ShortText tail(const ShortText& t) {
    auto r = Internal::uncons(t);
    if (!r) raise(msg(1), 45);
    return r->second.force();
}
ShortText init(const ShortText& t) {
    auto r = Internal::unsnoc(t);
    if (!r) raise(msg(2), 50);
    return r->first.force();
}
Char last(const ShortText& t) {
    auto r = Internal::unsnoc(t);
    if (!r) raise(msg(3), 55);
    return r->second;
}
Char index(const ShortText& t, Int i) {
    auto r = Internal::indexMaybe(t, i);
    if (!r) raise(msg(4), 60);
    return *r;
}

} // namespace qz::Data::Text::Short::Partial
