#pragma once
// The back-end contract as the number layers see it: `Backend::bignat_add(...)`,
// `Backend::integer_gcde(...)`, `Backend::backendName`, ... name the selected back end.
#include "Orvik/Num/Backend/Selected.hpp"

namespace qz::Orvik::Num::Backend {
// The contract: the names both back ends define.
using Selected::MutableWordArray, Selected::WordArray, Selected::backendName, Selected::bignat_add,
      Selected::bignat_add_word, Selected::bignat_and, Selected::bignat_and_not,
      Selected::bignat_compare, Selected::bignat_encode_double, Selected::bignat_gcd,
      Selected::bignat_gcd_word, Selected::bignat_gcd_word_word, Selected::bignat_mul,
      Selected::bignat_mul_word, Selected::bignat_or, Selected::bignat_popcount,
      Selected::bignat_powmod, Selected::bignat_powmod_word, Selected::bignat_powmod_words,
      Selected::bignat_quot, Selected::bignat_quot_word, Selected::bignat_quotrem,
      Selected::bignat_quotrem_word, Selected::bignat_rem, Selected::bignat_rem_word,
      Selected::bignat_shiftl, Selected::bignat_shiftr, Selected::bignat_shiftr_neg,
      Selected::bignat_sub, Selected::bignat_sub_word, Selected::bignat_xor, Selected::integer_gcde,
      Selected::integer_powmod, Selected::integer_recip_mod;
} // namespace qz::Orvik::Num::Backend
