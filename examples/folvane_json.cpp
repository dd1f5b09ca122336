// folvane_json [WIDTH...]: lays out one nested JSON-like value as a document at each page
// width given (default 80 and 30) and prints it under a ruler of that width. A group that fits
// the rest of its line stays on it; one that does not breaks, and only as far as it must: at 80
// columns the outer object breaks and each member keeps to one line; at 30 the lists and the
// inner object that do not fit break too. Member names are annotated: the last layout is also
// turned into its tree of annotated regions, which is printed with each name in [brackets],
// and the regions are counted.
#include "Folvane/Internal.hpp"
#include "Folvane/Render/Text.hpp"
#include "Folvane/Render/Util/SimpleDocTree.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace F = qz::Folvane::Internal;
namespace T = qz::Folvane::Render::Util::SimpleDocTree;
// The one annotation: a member's name.
enum class Role { Name };
using Doc = F::Doc<Role>;

namespace {
// A JSON value: an atom already spelled out, an array, or an object of named members.
struct Member;
struct Value {
    enum class Kind { Atom, Array, Object } kind;
    std::u32string atom;
    std::vector<Member> items; // names are empty in an array
};
struct Member {
    std::u32string name;
    Value value;
};
Value atom(std::u32string s) { return {Value::Kind::Atom, std::move(s), {}}; }
Value str(std::u32string s) { return atom(U"\"" + s + U"\""); }
Value array(std::vector<Value> vs) {
    Value a{Value::Kind::Array, {}, {}};
    for (auto& v : vs) a.items.push_back({U"", std::move(v)});
    return a;
}
Value object(std::vector<Member> ms) { return {Value::Kind::Object, {}, std::move(ms)}; }

Doc text(std::u32string_view s) { return F::fromString<Role>(s); }

// Arrays break one element a line under their bracket, aligned; objects break into members
// indented by two under the line of their opening brace, the closing brace on a line of its own.
Doc layout(const Value& v) {
    if (v.kind == Value::Kind::Atom) return text(v.atom);
    std::vector<Doc> parts;
    for (const auto& [name, item] : v.items)
        parts.push_back(v.kind == Value::Kind::Array ? layout(item) : F::annotate(Role::Name, text(U"\"" + name + U"\"")) + text(U": ") + layout(item));
    if (v.kind == Value::Kind::Array) return F::align(F::list(std::move(parts)));
    if (parts.empty()) return text(U"{}");
    Doc members = F::vsep(F::punctuate(text(U","), std::move(parts)));
    return F::group(text(U"{") + F::nest(2, F::line<Role>() + members) + F::line<Role>() + text(U"}"));
}

Value sample() {
    return object({
        {U"name", str(U"qz")},
        {U"version", atom(U"3")},
        {U"libraries", array({str(U"text"), str(U"zephran"), str(U"folvane"), str(U"ranvik"), str(U"pathwen")})},
        {U"build", object({{U"generator", str(U"Ninja")}, {U"unity", atom(U"true")}, {U"jobs", atom(U"3")}})},
        {U"empty", object({})},
        {U"primes", array({atom(U"2"), atom(U"3"), atom(U"5"), atom(U"7"), atom(U"11"), atom(U"13")})},
    });
}
} // namespace

int main(int argc, char** argv) {
    std::vector<long> widths;
    for (int i = 1; i < argc; ++i) widths.push_back(std::strtol(argv[i], nullptr, 10));
    if (widths.empty()) widths = {80, 30};
    const Doc doc = layout(sample());
    F::SimpleDocStream<Role> last = F::SimpleDocStream<Role>::SEmpty();
    for (long w : widths) {
        if (w < 1) {
            std::fprintf(stderr, "folvane_json: a width must be at least 1\n");
            return 2;
        }
        F::LayoutOptions opts{F::PageWidth::AvailablePerLine(static_cast<qz::Int>(w), 1.0)};
        last = F::layoutPretty(opts, doc);
        const F::StrictText out = qz::Folvane::Render::Text::renderStrict(last);
        std::string ruler;
        for (long c = 1; c <= w; ++c) ruler += c % 10 == 0 ? static_cast<char>('0' + c / 10 % 10) : '-';
        std::printf("width %ld:\n%s|\n%.*s\n\n", w, ruler.c_str(), static_cast<int>(out.length), out.view().data());
    }
    const T::SimpleDocTree<Role> tree = T::treeForm(last);
    const std::string marked = T::renderSimplyDecorated([](const F::StrictText& t) { return std::string(t.view()); },
                                                         [](Role, std::string inner) { return "[" + inner + "]"; }, tree);
    std::printf("names marked from the tree form (%lld annotated regions):\n%s\n", static_cast<long long>(qz::length(tree)), marked.c_str());
    return 0;
}
