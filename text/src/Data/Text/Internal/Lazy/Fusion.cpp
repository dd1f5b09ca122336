/*
 * Starts character streams over lazy text and instantiates the chunk writer for two stream types.
 */
#include "Data/Text/Internal/Lazy/Fusion.hpp"

namespace qz::Data::Text::Internal::Lazy::Fusion {

StreamT stream_(bool newline, const Text& t) {
    // Index 0 also marks the closing newline as still unsent; yielding it sets 1.
    return StreamT{detail::StreamNext{newline}, detail::State{t, 0}, F::Size::Unknown{}};
}

template Text unstreamChunks<StreamT>(Int, StreamT);
template Text unstreamChunks<F::StreamT>(Int, F::StreamT);

} // namespace qz::Data::Text::Internal::Lazy::Fusion
