#pragma once
// The class of types with a default value: `def<T>()` returns DefaultInstance<T>::def().
namespace qz::Data::Default {

template <class T>
struct DefaultInstance; // specialise with `static T def();`

template <class T>
concept Default = requires {
    { DefaultInstance<T>::def() };
};

template <Default T>
T def() {
    return DefaultInstance<T>::def();
}

} // namespace qz::Data::Default
