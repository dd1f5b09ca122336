#pragma once
// The list-literal class: a type built from and turned into a list of its items.
//   IsListInstance<T>: using Item; fromList(std::vector<Item>), fromListN(Int, std::vector<Item>)
//                      (the count a hint, which may be ignored), toList(t) -> std::vector<Item>
// Called through the table: a free toList would meet Foldable's.
#include "qz/Types.hpp"

#include <concepts>
#include <vector>

namespace qz {

template <class T>
struct IsListInstance;

template <class T>
concept IsList = requires(const T& t, std::vector<typename IsListInstance<T>::Item> xs) {
    { IsListInstance<T>::fromList(xs) } -> std::convertible_to<T>;
    { IsListInstance<T>::toList(t) } -> std::convertible_to<std::vector<typename IsListInstance<T>::Item>>;
};

} // namespace qz
