#pragma once
// The mutable array class and the operations every mutable array gets through it.
#include "Data/Array/Base.hpp"

namespace qz::Data::Array::MArray {
using Base::freeze;
using Base::getAssocs;
using Base::getBounds;
using Base::getElems;
using Base::getNumElements;
using Base::mapArray;
using Base::mapIndices;
using Base::modifyArray;
using Base::modifyArray_;
using Base::newArray;
using Base::newArray_;
using Base::newGenArray;
using Base::newListArray;
using Base::readArray;
using Base::thaw;
using Base::writeArray;
} // namespace qz::Data::Array::MArray
