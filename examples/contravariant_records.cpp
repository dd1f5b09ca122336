// contravariant_records: sorts and groups a small table of employees with a Comparison and an
// Equivalence assembled from per-field consumers by divide and choose, then routes each record
// to one of two setters (managers, staff) with a decided setter.
#include "Data/Functor/Contravariant/Divisible.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace C = qz::Data::Functor::Contravariant;
namespace D = qz::Data::Functor::Contravariant::Divisible;
namespace K = qz::Data::Keldra;
using qz::Either;
using qz::Int;

struct Employee {
    std::string dept;
    Int salary;
    std::string name;
    bool manager;
};

int main() {
    std::vector<Employee> staff = {
        {"ops", 52000, "Ruth", false}, {"dev", 61000, "Amir", false}, {"ops", 70000, "Lena", true}, {"dev", 61000, "Bo", false},
        {"dev", 90000, "Carla", true}, {"ops", 52000, "Ivo", false},  {"hr", 48000, "Noor", false},
    };

    // Department ascending, then salary descending, then name: each field a comparison of its
    // own, the record split into its parts.
    C::Comparison<Int> descending{[](const Int& a, const Int& b) { return qz::toOrdering(b <=> a); }};
    auto bySalaryThenName = D::divided(descending, C::defaultComparison<std::string>());
    auto order = D::divide<Employee>([](const Employee& e) { return std::pair(e.dept, std::pair(e.salary, e.name)); },
                                     C::defaultComparison<std::string>(), bySalaryThenName);
    std::sort(staff.begin(), staff.end(), [&](const Employee& a, const Employee& b) { return order(a, b) == qz::LT; });

    // Groups: same department and same salary band (by thousands of 10).
    auto band = D::liftD<Int>([](const Int& s) { return s / 10000; }, C::defaultEquivalence<Int>());
    auto sameGroup = D::divide<Employee>([](const Employee& e) { return std::pair(e.dept, e.salary); }, C::defaultEquivalence<std::string>(), band);
    for (std::size_t i = 0; i < staff.size();) {
        std::size_t j = i + 1;
        while (j < staff.size() && sameGroup(staff[i], staff[j])) ++j;
        std::printf("%s %lld0k+:", staff[i].dept.c_str(), static_cast<long long>(staff[i].salary / 10000));
        for (std::size_t k = i; k < j; ++k) std::printf(" %s", staff[k].name.c_str());
        std::printf("\n");
        i = j;
    }

    // Route each record: managers to one list, the others to another, by a decided setter.
    std::vector<std::string> managers, others;
    auto into = [](std::vector<std::string>& out) {
        return K::makeSettableKeldra<std::string>([&out](std::string s) {
            return qz::IO<qz::Unit>([&out, s] { return out.push_back(s), qz::Unit{}; });
        });
    };
    auto route = D::choose<Employee>(
        [](const Employee& e) {
            return e.manager ? Either<std::string, std::string>(qz::Left<std::string>{e.name})
                             : Either<std::string, std::string>(qz::Right<std::string>{e.name + "@" + e.dept});
        },
        into(managers), into(others));
    for (const Employee& e : staff) route.setter(e)();
    std::printf("managers:");
    for (const auto& m : managers) std::printf(" %s", m.c_str());
    std::printf("\nothers:");
    for (const auto& o : others) std::printf(" %s", o.c_str());
    std::printf("\n");
}
