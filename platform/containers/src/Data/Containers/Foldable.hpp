#pragma once
// The ordered containers' class tables: Functor, Foldable and Traversable of Map and IntMap
// (over the values, in ascending key order), of Seq (front to back) and of Tree (the labels in
// pre-order, also Foldable1), and Foldable of Set (ascending; a set is no Functor, as mapping
// may merge elements). The folds forward to each container's own folds; everything walks in
// loops, so a tree of any depth is handled without deep recursion.
// Each container's tables live in a header of its own, included at the end of the container's
// header; this one gathers them.
#include "Data/IntMap/Foldable.hpp"
#include "Data/Map/Foldable.hpp"
#include "Data/Sequence/Foldable.hpp"
#include "Data/Set/Foldable.hpp"
#include "Data/Tree/Foldable.hpp"
