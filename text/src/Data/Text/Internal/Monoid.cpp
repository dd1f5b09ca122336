// The Monoid instances of strict and lazy text: concatenation.
#include "Data/Text.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/Lazy.hpp"

namespace qz {

// The identity of mappend is the shared empty text, the same value reverse returns for an empty
// input.
Data::Text::Internal::Text MonoidInstance<Data::Text::Internal::Text>::mempty() { return Data::Text::Internal::empty(); }
Data::Text::Internal::Text MonoidInstance<Data::Text::Internal::Text>::mappend(const Data::Text::Internal::Text& a,
                                                                              const Data::Text::Internal::Text& b) {
    return Data::Text::Internal::append(a, b);
}
Data::Text::Internal::Text MonoidInstance<Data::Text::Internal::Text>::mconcat(const std::vector<Data::Text::Internal::Text>& ts) {
    // The whole vector goes to concat in one call; folding mappend over it would copy the growing
    // prefix again at each step.
    return Data::Text::concat(ts);
}

// The return type needs the full qualification, while the parameters, which follow the qualified
// function name, are looked up in class scope and can say plain T.
MonoidInstance<Data::Text::Internal::Lazy::Text>::T MonoidInstance<Data::Text::Internal::Lazy::Text>::mappend(const T& a, const T& b) {
    return Data::Text::Lazy::append(a, b);
}
MonoidInstance<Data::Text::Internal::Lazy::Text>::T MonoidInstance<Data::Text::Internal::Lazy::Text>::mconcat(const std::vector<T>& ts) {
    return Data::Text::Lazy::concat(ts);
}

} // namespace qz
