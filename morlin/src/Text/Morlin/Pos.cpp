/*
 * Advances positions over whole strings and renders them as text appended to the caller's String.
 */
#include "Text/Morlin/Pos.hpp"

namespace qz::Text::Morlin::Pos {

// name() returns a reference, so nameless positions need one lasting string.
const String& SourcePos::emptyName() noexcept {
    static const String empty;
    return empty;
}

SourcePos updatePosString(const SourcePos& p, std::u32string_view s) noexcept {
    LineColumn lc{p.line(), p.column()};
    for (Char c : s) lc = advanceChar(lc, c);
    return p.withLine(lc.line).withColumn(lc.column);
}

namespace {
void appendDecimal(Int v, String& out) {
    char buf[24];
    int n = 0;
    // Negating as a Word keeps the lowest Int defined, where -v would overflow.
    Word u = v < 0 ? Word(0) - static_cast<Word>(v) : static_cast<Word>(v);
    // The body runs before the test, so 0 still gives one digit.
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    // Digits sit lowest first: 120 is stored as 0, 2, 1, then read backwards.
    if (v < 0) out.push_back(U'-');
    while (n) out.push_back(static_cast<Char>(buf[--n]));
}
} // namespace

void showSourcePos(const SourcePos& p, String& out) {
    if (!p.name().empty()) {
        out.push_back(U'"');
        out.append(p.name());
        out.append(U"\" ");
    }
    out.append(U"(line ");
    appendDecimal(p.line(), out);
    out.append(U", column ");
    appendDecimal(p.column(), out);
    out.push_back(U')');
}

String showSourcePos(const SourcePos& p) {
    String s;
    showSourcePos(p, s);
    return s;
}

} // namespace qz::Text::Morlin::Pos
