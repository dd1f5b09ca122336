#pragma once
// The option-description types of a command-line option parser (the types only):
//
//   ArgDescr a   NoArg a | ReqArg (String -> a) name | OptArg (Maybe String -> a) name
//   ArgOrder a   RequireOrder | Permute | ReturnInOrder (String -> a)
//   OptDescr a   Option short-names long-names (ArgDescr a) description
#include "qz/Show.hpp"
#include "qz/Tag.hpp"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace qz::System::Console::GetOpt {

template <class A>
struct ArgDescr {
    struct NoArg {
        A value;
    };
    struct ReqArg {
        std::function<A(const String&)> parse;
        String name;
    };
    struct OptArg {
        std::function<A(const std::optional<String>&)> parse;
        String name;
    };
    std::variant<NoArg, ReqArg, OptArg> v;
};
template <class A>
struct ArgOrder {
    struct RequireOrder {};
    struct Permute {};
    struct ReturnInOrder {
        std::function<A(const String&)> wrap;
    };
    std::variant<RequireOrder, Permute, ReturnInOrder> v;
};
template <class A>
struct OptDescr {
    std::vector<Char> shortNames;
    std::vector<String> longNames;
    ArgDescr<A> argDescr;
    String description;
};

struct ArgDescrF {
    template <class A>
    using apply = ArgDescr<A>;
};
struct ArgOrderF {
    template <class A>
    using apply = ArgOrder<A>;
};
struct OptDescrF {
    template <class A>
    using apply = OptDescr<A>;
};

} // namespace qz::System::Console::GetOpt

template <class A>
struct qz::TagOfTrait<qz::System::Console::GetOpt::ArgDescr<A>> {
    using type = qz::System::Console::GetOpt::ArgDescrF;
};
template <class A>
struct qz::TagOfTrait<qz::System::Console::GetOpt::ArgOrder<A>> {
    using type = qz::System::Console::GetOpt::ArgOrderF;
};
template <class A>
struct qz::TagOfTrait<qz::System::Console::GetOpt::OptDescr<A>> {
    using type = qz::System::Console::GetOpt::OptDescrF;
};
