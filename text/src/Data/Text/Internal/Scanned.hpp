#pragma once
// Lists of strict text's pieces produced on demand by a resumable scan. A demand runs the
// scan for a batch of elements (1, 2, 4, ... up to 128 as the list is walked): the first
// elements cost only the scan of their own bytes, while a long walk pays one cell allocation
// per batch rather than one per element.
#include "Data/Text/Lazy/Batch.hpp"
#include "qz/List.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace qz::Data::Text::Internal::Scanned {

template <class T>
using Batch = qz::Data::Text::Lazy::detail::Batch<T>;

// scan(out, k) pushes up to k elements onto out and answers whether more may follow; it is
// called again, for the next batch, only when the list is walked past the elements it gave.
template <class T, class Scan>
qz::List<T> scanned(Scan scan, std::size_t k = 1) {
    return qz::List<T>::defer([scan = std::move(scan), k]() mutable -> qz::List<T> {
        Batch<T> out;
        const bool more = scan(out, k);
        qz::List<T> rest;
        if (more) rest = scanned<T>(std::move(scan), std::min<std::size_t>(2 * k, 128));
        return out.prepend(std::move(rest));
    });
}

} // namespace qz::Data::Text::Internal::Scanned
