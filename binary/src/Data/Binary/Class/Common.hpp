#pragma once
// The list readers of the element types this library provides are compiled once, in the
// library: a file that decodes a list of them links to that copy instead of instantiating the
// counted-list machinery (the whole-input loop and the element steps of the chunk states) again.
#include "Data/Binary/Class.hpp"

// X(T) for each element type whose list reader the library compiles.
#define QZ_BINARY_COMMON_ELEMENTS(X)                                                                                     \
    X(qz::Word8)                                                                                                         \
    X(qz::Word16)                                                                                                        \
    X(qz::Word32)                                                                                                        \
    X(qz::Word64)                                                                                                        \
    X(qz::Int8)                                                                                                          \
    X(qz::Int16)                                                                                                         \
    X(qz::Int32)                                                                                                         \
    X(qz::Int64)                                                                                                         \
    X(qz::Char)                                                                                                          \
    X(qz::Bool)                                                                                                          \
    X(qz::Unit)                                                                                                          \
    X(qz::Double)                                                                                                        \
    X(qz::Float)                                                                                                         \
    X(qz::Data::Binary::Class::Integer)                                                                                  \
    X(qz::Data::Binary::Class::Natural)                                                                                  \
    X(qz::Data::Binary::Class::ByteString)                                                                               \
    X(std::u32string)

// The instances of T's list reader, declared (`extern`) or defined (nothing) as Q says.
#define QZ_BINARY_COMMON_LIST(Q, T)                                                                                      \
    Q template qz::Data::Binary::Class::Get<std::vector<T>> qz::Data::Binary::Class::detail::getMany<T>(                \
        qz::Int, qz::Data::Binary::Class::Get<T>, bool);                                                                 \
    Q template qz::Data::Binary::Class::Get<std::vector<T>> qz::Data::Binary::Class::getCountedElements<T>();

#ifndef QZ_BINARY_COMMON_DEFINE
#define QZ_BINARY_COMMON_EXTERN(T) QZ_BINARY_COMMON_LIST(extern, T)
QZ_BINARY_COMMON_ELEMENTS(QZ_BINARY_COMMON_EXTERN)
#undef QZ_BINARY_COMMON_EXTERN
#endif
