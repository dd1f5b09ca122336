#pragma once
// The two-digit numbers 00 to 99 run together: the pair of p at bytes 2p and 2p + 1.
namespace qz::Data::Text::Internal::Builder::Int::Digits {

inline constexpr char digits[201] = "00010203040506070809"
                                    "10111213141516171819"
                                    "20212223242526272829"
                                    "30313233343536373839"
                                    "40414243444546474849"
                                    "50515253545556575859"
                                    "60616263646566676869"
                                    "70717273747576777879"
                                    "80818283848586878889"
                                    "90919293949596979899";

} // namespace qz::Data::Text::Internal::Builder::Int::Digits
