#pragma once
// The document library: documents and their combinators, layout, the laid-out stream,
// fusion and the Pretty class.
#include "Folvane/Internal/Algebra.hpp"
#include "Folvane/Internal/Fuse.hpp"
#include "Folvane/Internal/Generic.hpp"
#include "Folvane/Internal/Layout.hpp"
#include "Folvane/Internal/Pretty.hpp"
#include "Folvane/Internal/Stream.hpp"
#include "Folvane/Internal/Types.hpp"
