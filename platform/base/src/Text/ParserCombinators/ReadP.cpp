/*
 * Builds and runs the parsing machine: small constructors make the states, altP and bindP combine
 * them, and run steps a machine through the input. The primitives at the end wrap these in parsers
 * that take a continuation and return a state. A null state is failure, so code that follows a
 * state pointer has to rule null out first. At Get and Look, combining is put off: the work goes
 * into a closure that runs once the character or the input arrives.
 */
#include "Text/ParserCombinators/ReadP.hpp"

namespace qz::Text::ParserCombinators::ReadP {

namespace detail {

P getP(GetF f) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Get;
    n->get = std::move(f);
    return n;
}
P lookP(LookF f) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Look;
    n->look = std::move(f);
    return n;
}
P resultP(Box x, P next) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Result;
    n->value = std::move(x);
    n->next = std::move(next);
    return n;
}
P finalP(Parses rs) {
    if (rs.empty()) return nullptr;
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Final;
    n->finals = std::move(rs);
    return n;
}

namespace {
using Kind = Node::Kind;
// False for null, so altP can test kinds before it has dropped a failed side.
bool is(const P& p, Kind k) { return p && p->kind == k; }
Parses concat(Parses a, const Parses& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// The cases in this order: results as soon as possible, failure dropped, finished lists joined,
// and a look floated to the top so both sides see the same input.
P altP(P p, P q) {
    // One character feeds both sides, so neither has to rewind the input.
    if (is(p, Kind::Get) && is(q, Kind::Get))
        return getP([f1 = p->get, f2 = q->get](Char c) { return altP(f1(c), f2(c)); });
    if (is(p, Kind::Result)) return resultP(p->value, altP(p->next, std::move(q)));
    // Tested after p, so when both sides hold a result, p's comes out first.
    if (is(q, Kind::Result)) return resultP(q->value, altP(std::move(p), q->next));
    if (!p) return q;
    if (!q) return p;
    if (is(p, Kind::Final) && is(q, Kind::Final)) return finalP(concat(p->finals, q->finals));
    if (is(p, Kind::Final)) {
        if (is(q, Kind::Look))
            return lookP([r = p->finals, f = q->look](std::u32string_view s) {
                return finalP(concat(r, run(f(s), s)));
            });
        // Only a Get is left for q here. A finished list cannot wait for characters, so q is run
        // to its end on the input at this point.
        return lookP(
            [r = p->finals, q](std::u32string_view s) { return finalP(concat(r, run(q, s))); });
    }
    if (is(q, Kind::Final)) {
        if (is(p, Kind::Look))
            return lookP([f = p->look, r = q->finals](std::u32string_view s) {
                return finalP(concat(run(f(s), s), r));
            });
        return lookP(
            [p, r = q->finals](std::u32string_view s) { return finalP(concat(run(p, s), r)); });
    }
    if (is(p, Kind::Look) && is(q, Kind::Look))
        return lookP(
            [f = p->look, g = q->look](std::u32string_view s) { return altP(f(s), g(s)); });
    if (is(p, Kind::Look))
        return lookP([f = p->look, q](std::u32string_view s) { return altP(f(s), q); });
    // Here p is a Get and q a Look; p stays as it is until q has seen the input.
    return lookP([p, f = q->look](std::u32string_view s) { return altP(p, f(s)); });
}

P bindP(P p, const std::function<P(const Box&)>& k) {
    if (!p) return nullptr;
    switch (p->kind) {
    case Kind::Get:
        return getP([f = p->get, k](Char c) { return bindP(f(c), k); });
    case Kind::Look:
        return lookP([f = p->look, k](std::u32string_view s) { return bindP(f(s), k); });
    case Kind::Result:
        return altP(k(p->value), bindP(p->next, k));
    case Kind::Final: {
        Parses out;
        // Each finished parse has its own leftover input s, so k's machine is run from there.
        for (const auto& [x, s] : p->finals) out = concat(std::move(out), run(k(x), s));
        return finalP(std::move(out));
    }
    }
    return nullptr;
}

Parses run(P p, std::u32string_view s) {
    Parses out;
    while (p) {
        switch (p->kind) {
        case Kind::Get:
            // Running out of input ends only the waiting branch; results already collected are
            // kept.
            if (s.empty()) return out;
            p = p->get(s.front());
            s.remove_prefix(1);
            break;
        case Kind::Look:
            p = p->look(s);
            break;
        case Kind::Result:
            out.emplace_back(p->value, s);
            p = p->next;
            break;
        case Kind::Final:
            return concat(std::move(out), p->finals);
        }
    }
    return out;
}

P skipP(std::size_t n, P p) {
    if (n == 0) return p;
    // One Get per character keeps this branch in step with others under altP: skipP(2, p) takes
    // two characters, then is p.
    return getP([n, p = std::move(p)](Char) { return skipP(n - 1, p); });
}

} // namespace detail

ReadP<Char> get() {
    return ReadP<Char>([](const K<Char>& k) { return detail::getP([k](Char c) { return k(c); }); });
}
ReadP<std::u32string_view> look() {
    return ReadP<std::u32string_view>([](const K<std::u32string_view>& k) {
        return detail::lookP([k](std::u32string_view s) { return k(s); });
    });
}
ReadP<Char> char_(Char c) {
    return satisfy([c](Char x) { return x == c; });
}
ReadP<String> string(String s) {
    return ReadP<String>([s = std::move(s)](const K<String>& k) {
        return detail::lookP([s, k](std::u32string_view in) -> detail::P {
            // substr stops at the end of the input, so "le" against "let" compares unequal and
            // fails.
            if (in.substr(0, s.size()) != s) return nullptr;
            return detail::skipP(s.size(), k(s));
        });
    });
}
ReadP<Unit> skipSpaces() {
    return ReadP<Unit>([](const K<Unit>& k) {
        return detail::lookP([k](std::u32string_view s) {
            // The length difference is the number of spaces: two spaces and "x" give 3 - 1 = 2.
            return detail::skipP(s.size() - qz::skipSpaces(s).size(), k(unit));
        });
    });
}
ReadP<Unit> eof() {
    return ReadP<Unit>([](const K<Unit>& k) {
        // A Look is needed because a Get fails at the end of the input.
        return detail::lookP(
            [k](std::u32string_view s) { return s.empty() ? k(unit) : detail::P(); });
    });
}

} // namespace qz::Text::ParserCombinators::ReadP
