/*
 * Joins byte string or text chunks through each library's own concat, which joinPieces reaches
 * only with two or more pieces.
 */
#include "Data/Zephran/Internal/Prims.hpp"

namespace qz::Data::Zephran::Internal::Prims {

Data::ByteString::ByteString concatChunks(const std::vector<Data::ByteString::ByteString>& v) { return Data::ByteString::concat(v); }
Data::Text::Internal::Text concatChunks(const std::vector<Data::Text::Internal::Text>& v) { return Data::Text::concat(v); }

// The header declares both instantiations extern, so without these definitions its users can fail
// to link.
template Data::ByteString::ByteString joinPieces(const PieceList<Data::ByteString::ByteString>&);
template Data::Text::Internal::Text joinPieces(const PieceList<Data::Text::Internal::Text>&);

} // namespace qz::Data::Zephran::Internal::Prims
