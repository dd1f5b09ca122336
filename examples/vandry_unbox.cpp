// vandry_unbox [suffix] — prints the declarations derivingUnbox generates to store a pair type
// `Point` as `(Double, Double)` in unboxed vectors, or the failure for a bad suffix.
#include "Data/Vector/Unboxed/Deriving.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace qz::Language::Lomen::Zyntax::Syntax;
    const qz::String suffix = qz::fromUtf8(argc > 1 ? argv[1] : "Point");
    const Type point = ConT{mkNameG_tc(U"main", U"Main", U"Point")};
    const Type dbl = ConT{mkNameG_tc(U"orvik-prim", U"Orvik.Types", U"Double")};
    const Type pair = AppT{AppT{ConT{tupleTypeName(2)}, dbl}, dbl};
    const Type sig = AppT{AppT{ArrowT{}, point}, pair};
    QuasiEnv env;
    try {
        auto decs = runQ(env, qz::Data::Vector::Unboxed::Deriving::derivingUnbox(
                                  suffix, QM::pure(sig), QM::pure(Exp(VarE{mkName(U"pointToPair")})),
                                  QM::pure(Exp(VarE{mkName(U"pairToPoint")}))));
        std::puts(qz::toUtf8(qz::Orvik::Internal::Zyntax::Ppr::pprint(decs)).c_str());
    } catch (const QuoteFailure& e) {
        std::fprintf(stderr, "vandry_unbox: %s\n", e.description().c_str());
        return 1;
    }
}
