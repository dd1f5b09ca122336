#pragma once
// The class tables of Trevik and DNonEmpty (each module header brings its own type's).
#include "Data/Trevik/Classes/DNonEmpty.hpp"
#include "Data/Trevik/Classes/Trevik.hpp"
