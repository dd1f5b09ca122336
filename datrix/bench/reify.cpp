// reifyDatatype of a registered 50-constructor declaration (three fields each; infix
// constructors have two), for prefix, infix, record and GADT constructors over an indexed
// result, with pprint of the same declaration timed beside as the yardstick: printing is what
// a metaprogram would otherwise do with the tree it already has.
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace qz::Language::Lomen::Zyntax::Datatype;
using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Language::Lomen::Zyntax::Syntax::QuasiEnv;
using qz::Language::Lomen::Zyntax::Syntax::runQ;
using Name = qz::Language::Lomen::Zyntax::Datatype::Name;
using Type = qz::Language::Lomen::Zyntax::Datatype::Type;

enum class Form { Prefix, Infix, Record, Gadt };

Name nm(const std::string& s) { return mkName(String(s.begin(), s.end())); }
Type app(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }

Dec declaration(Form form) {
    const Bang plain{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::NoSourceStrictness};
    const Type a = VarT{nm("a")}, b = VarT{nm("b")};
    const Type fields[] = {a, app(ConT{nm("Maybe")}, b), ConT{nm("Int")}};
    std::vector<Con> cons;
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        switch (form) {
        case Form::Prefix: cons.push_back(NormalC{nm("C" + n), {{plain, fields[0]}, {plain, fields[1]}, {plain, fields[2]}}}); break;
        case Form::Infix: cons.push_back(InfixC{{plain, fields[0]}, nm(":+" + n), {plain, fields[1]}}); break;
        case Form::Record:
            cons.push_back(RecC{nm("R" + n), {{nm("f" + n), plain, fields[0]}, {nm("g" + n), plain, fields[1]}, {nm("h" + n), plain, fields[2]}}});
            break;
        case Form::Gadt:
            // Indexed result: T (Maybe c) b, so one index is an equality and c is fresh.
            cons.push_back(GadtC{{nm("G" + n)},
                                 {{plain, VarT{nm("c")}}, {plain, app(ConT{nm("Maybe")}, b)}, {plain, ConT{nm("Int")}}},
                                 app(app(ConT{nm("T")}, app(ConT{nm("Maybe")}, VarT{nm("c")})), b)});
            break;
        }
    }
    const std::vector<TyVarBndr<BndrVis>> bs{PlainTV<BndrVis>{nm("a"), BndrVis::BndrReq}, PlainTV<BndrVis>{nm("b"), BndrVis::BndrReq}};
    return DataD{{}, nm("T"), bs, std::nullopt, std::move(cons), {}};
}

void reify(benchmark::State& state, Form form) {
    QuasiEnv env;
    env.addDec(declaration(form));
    for (auto _ : state) benchmark::DoNotOptimize(runQ(env, reifyDatatype(nm("T"))));
}
void print(benchmark::State& state, Form form) {
    const Dec d = declaration(form);
    for (auto _ : state) benchmark::DoNotOptimize(qz::Orvik::Internal::Zyntax::Ppr::pprint(d));
}

BENCHMARK_CAPTURE(reify, prefix, Form::Prefix)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(print, prefix, Form::Prefix)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(reify, infix, Form::Infix)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(print, infix, Form::Infix)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(reify, record, Form::Record)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(print, record, Form::Record)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(reify, gadt, Form::Gadt)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(print, gadt, Form::Gadt)->Unit(benchmark::kMicrosecond);

} // namespace
