// The printer side by side with what a C++ user would otherwise write: a direct recursive
// emitter for the same tree, GMP's decimal conversion for long rational literals, std::map for
// the renumbering map.
#include "Orvik/Internal/Zyntax/Lib/Map.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <ctime>
#include <map>
#include <string>

namespace {

using namespace qz::Orvik::Internal::Zyntax::Syntax;
namespace P = qz::Orvik::Internal::Zyntax::Ppr;
namespace M = qz::Orvik::Internal::Zyntax::Lib::Map;
using qz::Double;
using qz::Int;

Exp leaf(Int i) { return (i & 1) ? Exp(VarE{mkNameS(U"x")}) : Exp(LitE{IntegerL{Integer::IS(i)}}); }

// A balanced tree of applications and operator applications alternating by depth. Every node
// has two operands or none, so a tree has an odd number of nodes: n of them, or n - 1 for an
// even n. The operators are not counted.
Exp balanced(Int n, Int depth = 0) {
    if (n <= 2) return leaf(depth);
    Int left = (n - 1) / 2;
    left -= 1 - left % 2;
    if (depth % 2) return AppE{balanced(left, depth + 1), balanced(n - 1 - left, depth + 1)};
    return InfixE{balanced(left, depth + 1), VarE{mkNameS(U"+")}, balanced(n - 1 - left, depth + 1)};
}
// The same shape with its labels taken in turn instead of by depth: operators and applications
// alternate, and so do variables and one- or two-digit literals, so trees of every size hold the
// same mix. By depth, the mix follows the parity of the deepest levels: the 10^3 tree above is
// 98% variables under mostly operators, the 10^5 tree 69% literals under mostly applications.
struct Mixed {
    Int leaves = 0, inner = 0;
    Exp tree(Int n) {
        if (n <= 2) return leaf(leaves++ % 20);
        Int left = (n - 1) / 2;
        left -= 1 - left % 2;
        if (inner++ % 2) return AppE{tree(left), tree(n - 1 - left)};
        return InfixE{tree(left), VarE{mkNameS(U"+")}, tree(n - 1 - left)};
    }
};
Exp mixed(Int n) { return Mixed{}.tree(n); }
// Its nodes, counted.
Int size(const Exp& e) {
    const auto& v = e.node().v;
    if (const AppE* a = std::get_if<AppE>(&v)) return 1 + size(a->fun) + size(a->arg);
    if (const InfixE* i = std::get_if<InfixE>(&v)) return 1 + size(*i->left) + size(*i->right);
    return 1;
}

// The direct emitter: same parentheses, no layout.
void emit(const Exp& e, int prec, std::u32string& out) {
    const auto& v = e.node().v;
    if (const VarE* x = std::get_if<VarE>(&v)) {
        out += x->name.occ.occString;
    } else if (const LitE* l = std::get_if<LitE>(&v)) {
        out += qz::show(std::get<IntegerL>(l->lit).value);
    } else if (const AppE* a = std::get_if<AppE>(&v)) {
        if (prec >= 6) out += U'(';
        emit(a->fun, 5, out);
        out += U' ';
        emit(a->arg, 6, out);
        if (prec >= 6) out += U')';
    } else if (const InfixE* i = std::get_if<InfixE>(&v)) {
        if (prec >= 5) out += U'(';
        emit(*i->left, 5, out);
        out += U" + ";
        emit(*i->right, 5, out);
        if (prec >= 5) out += U')';
    }
}

void perNode(benchmark::State& st, Int nodes) {
    st.counters["ns/node"] = benchmark::Counter(static_cast<double>(nodes),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void perNode(benchmark::State& st) { perNode(st, st.range(0)); }
void perNode(benchmark::State& st, const Exp& tree) { perNode(st, size(tree)); }

void BM_PprintBalanced(benchmark::State& st) {
    Exp e = balanced(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(P::pprint(e));
    perNode(st, e);
}
BENCHMARK(BM_PprintBalanced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The smallest and the largest tree in turn within each iteration, timed apart by the thread's
// processor time: a machine whose load shifts from second to second weighs on both alike, and
// the counters give the ratio of their costs per node.
Double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<Double>(t.tv_sec) + 1e-9 * static_cast<Double>(t.tv_nsec);
}
// Prints the small value rounds times and the large one once in each iteration, timing the two
// apart; the counters give each one's cost per node and their ratio.
template <class T>
void alternating(benchmark::State& st, const T& small, Int smallNodes, const T& large, Int largeNodes) {
    const Int rounds = largeNodes / smallNodes;
    Double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : st) {
        Double t0 = threadSeconds();
        benchmark::DoNotOptimize(P::pprint(large));
        Double t1 = threadSeconds();
        for (Int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(P::pprint(small));
        Double t2 = threadSeconds();
        largeSeconds += t1 - t0;
        smallSeconds += t2 - t1;
    }
    Double n = static_cast<Double>(st.iterations());
    Double smallNs = 1e9 * smallSeconds / (n * static_cast<Double>(rounds * smallNodes));
    Double largeNs = 1e9 * largeSeconds / (n * static_cast<Double>(largeNodes));
    st.counters["small ns/node"] = smallNs;
    st.counters["large ns/node"] = largeNs;
    st.counters["large/small"] = largeNs / smallNs;
}
void BM_PprintBalancedAlternating(benchmark::State& st) {
    Exp s = balanced(1000), l = balanced(100000);
    alternating(st, s, size(s), l, size(l));
}
BENCHMARK(BM_PprintBalancedAlternating)->Unit(benchmark::kMillisecond);

void BM_PprintMixed(benchmark::State& st) {
    Exp e = mixed(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(P::pprint(e));
    perNode(st, e);
}
BENCHMARK(BM_PprintMixed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The 10^3 tree against a larger one.
void BM_PprintMixedAlternating(benchmark::State& st) {
    Exp s = mixed(1000), l = mixed(st.range(0));
    alternating(st, s, size(s), l, size(l));
}
BENCHMARK(BM_PprintMixedAlternating)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The direct emitter over the same sizes shows what walking the tree alone costs as it outgrows
// the caches.
void BM_DirectEmitterBalanced(benchmark::State& st) {
    Exp e = balanced(st.range(0));
    for (auto _ : st) {
        std::u32string out;
        emit(e, 0, out);
        benchmark::DoNotOptimize(out);
    }
    perNode(st, e);
}
BENCHMARK(BM_DirectEmitterBalanced)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading the tree alone, nothing written: the floor that every printer of it shares once the
// tree (about 200 bytes a node with its operators) outgrows the caches. From the left the walk
// hops between far-apart subtrees of a tree built bottom up; from the right, as the printer
// goes, it reads the nodes in exactly the reverse of the order they were made.
template <bool FromRight>
std::size_t walk(const Exp& e) {
    const auto& v = e.node().v;
    if (const AppE* a = std::get_if<AppE>(&v)) {
        if constexpr (FromRight) return 1 + walk<FromRight>(a->arg) + walk<FromRight>(a->fun);
        return 1 + walk<FromRight>(a->fun) + walk<FromRight>(a->arg);
    }
    if (const InfixE* i = std::get_if<InfixE>(&v)) {
        if constexpr (FromRight) return 1 + walk<FromRight>(*i->right) + walk<FromRight>(i->op) + walk<FromRight>(*i->left);
        return 1 + walk<FromRight>(*i->left) + walk<FromRight>(i->op) + walk<FromRight>(*i->right);
    }
    if (const VarE* x = std::get_if<VarE>(&v)) return x->name.occ.occString.size();
    return v.index();
}
void BM_WalkBalanced(benchmark::State& st) {
    Exp e = balanced(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(walk<false>(e));
    perNode(st, e);
}
BENCHMARK(BM_WalkBalanced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_WalkBalancedFromRight(benchmark::State& st) {
    Exp e = balanced(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(walk<true>(e));
    perNode(st, e);
}
BENCHMARK(BM_WalkBalancedFromRight)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The two halves of pprint: building the document, and rendering a built one.
void BM_PprDocumentBalanced(benchmark::State& st) {
    Exp e = balanced(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(qz::Orvik::Internal::Zyntax::PprLib::to_HPJ_Doc(P::ppr(e)));
    perNode(st, e);
}
BENCHMARK(BM_PprDocumentBalanced)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RenderBalanced(benchmark::State& st) {
    Exp e = balanced(st.range(0));
    qz::Text::PrettyPrint::Doc d = qz::Orvik::Internal::Zyntax::PprLib::to_HPJ_Doc(P::ppr(e));
    for (auto _ : st) benchmark::DoNotOptimize(qz::Text::PrettyPrint::render(d));
    perNode(st, e);
}
BENCHMARK(BM_RenderBalanced)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// About n nodes of declarations, each about 10 nodes: f_i x = x + i, with a signature.
std::vector<Dec> declarations(Int n) {
    std::vector<Dec> ds;
    for (Int i = 0; i < n / 10; ++i) {
        std::u32string f = U"f" + qz::show(i);
        ds.push_back(SigD{mkNameS(f), AppT{AppT{ArrowT{}, ConT{mkNameS(U"Int")}}, ConT{mkNameS(U"Int")}}});
        ds.push_back(FunD{mkNameS(f), {Clause{{VarP{mkNameS(U"x")}},
                                             NormalB{InfixE{Exp(VarE{mkNameS(U"x")}), VarE{mkNameS(U"+")}, leaf(2 * i)}},
                                             {}}}});
    }
    return ds;
}
void BM_PprintDeclarations(benchmark::State& st) {
    std::vector<Dec> ds = declarations(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(P::pprint(ds));
    perNode(st);
}
BENCHMARK(BM_PprintDeclarations)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The smallest and the largest list in turn, as for the balanced trees.
void BM_PprintDeclarationsAlternating(benchmark::State& st) {
    alternating(st, declarations(1000), 1000, declarations(100000), 100000);
}
BENCHMARK(BM_PprintDeclarationsAlternating)->Unit(benchmark::kMillisecond);

// 1 / 2^k has k digits after the decimal point.
void BM_RationalLiteral(benchmark::State& st) {
    Integer d = qz::Orvik::Num::Integer::integerShiftL(Integer::IS(1), static_cast<qz::Word>(st.range(0)));
    Lit l = RationalL{qz::Lomen::Real::makeRatio(Integer::IS(3), d)};
    for (auto _ : st) benchmark::DoNotOptimize(qz::show(P::pprLit(P::noPrec, l)));
}
BENCHMARK(BM_RationalLiteral)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same digits from GMP: 3 * 5^k in decimal.
void BM_GmpDigits(benchmark::State& st) {
    mpz_t x;
    mpz_init(x);
    mpz_ui_pow_ui(x, 5, static_cast<unsigned long>(st.range(0)));
    mpz_mul_ui(x, x, 3);
    std::string buf(mpz_sizeinbase(x, 10) + 2, '\0');
    for (auto _ : st) benchmark::DoNotOptimize(mpz_get_str(buf.data(), 10, x));
    mpz_clear(x);
}
BENCHMARK(BM_GmpDigits)->Arg(100000)->Unit(benchmark::kMillisecond);

std::vector<Name> names(Int n) {
    std::vector<Name> ns;
    for (Int i = 0; i < n; ++i) ns.push_back(mkNameU(U"x", Integer::IS((i * 7919) % n)));
    return ns;
}

void BM_RenumberingMapInsert(benchmark::State& st) {
    std::vector<Name> ns = names(st.range(0));
    for (auto _ : st) {
        M::Map<Name, Name> m;
        for (const Name& x : ns) m = M::insert(x, x, std::move(m));
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_RenumberingMapInsert)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StdMapInsert(benchmark::State& st) {
    std::vector<Name> ns = names(st.range(0));
    for (auto _ : st) {
        std::map<Name, Name> m;
        for (const Name& x : ns) m.emplace(x, x);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_StdMapInsert)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

