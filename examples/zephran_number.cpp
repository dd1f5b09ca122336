// zephran_number [PIECE...]: a decimal number that arrives in pieces (by default the texts
// "3.14" and "15e2"), read by the text parser `scientific`: the first piece starts the run
// with `parse`, each further one is given with `feed`, then the end of input. It prints each
// outcome along the way and the coefficient and exponent of the Done value.
#include "Data/Zephran/Combinator.hpp"
#include "Data/Zephran/Text.hpp"
#include "qz/Utf8.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace ZT = qz::Data::Zephran::Text;
namespace C = qz::Data::Zephran::Combinator;
using Txt = qz::Data::Text::Internal::Text;

template <class R>
void report(const char* what, const R& r) {
    qz::String out;
    qz::showsPrec(0, r, out);
    std::printf("%-12s %s\n", what, qz::toUtf8(out).c_str());
}

int main(int argc, char** argv) {
    std::vector<std::string> pieces;
    for (int i = 1; i < argc; ++i) pieces.emplace_back(argv[i]);
    if (pieces.empty()) pieces = {"3.14", "15e2"};

    auto r = ZT::parse(ZT::scientific(), Txt(std::string_view(pieces[0])));
    report(("\"" + pieces[0] + "\"").c_str(), r);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        r = C::feed(r, Txt(std::string_view(pieces[i])));
        report(("\"" + pieces[i] + "\"").c_str(), r);
    }
    r = C::feed(r, Txt(std::string_view("")));
    report("end of input", r);

    if (auto* d = std::get_if<qz::Data::Zephran::Internal::Types::Done<Txt, ZT::Scientific>>(&r)) {
        qz::String c;
        qz::showsPrec(0, d->value.coefficient, c);
        std::printf("coefficient %s, exponent %lld\n", qz::toUtf8(c).c_str(), static_cast<long long>(d->value.base10Exponent));
        return 0;
    }
    return 1;
}
