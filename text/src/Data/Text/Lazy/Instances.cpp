// The class instances of lazy text.
#include "Data/Text/Lazy.hpp"

#include "Data/ByteString/Builder.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Binary.hpp"
#include "Data/Text/Encoding/Error.hpp"
#include "Data/Text/Lazy/Encoding.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"
#include "qz/Exception.hpp"

namespace qz::Data::Text::Lazy {

// ---- semigroup ----

Text sconcat(const std::vector<Text>& ts) {
    // Right-nested appends, each text's chunks reused.
    Text out;
    for (auto it = ts.rbegin(); it != ts.rend(); ++it)
        out = it == ts.rbegin() ? *it : append(*it, out);
    return out;
}

// ---- rendering ----

void showsPrec(Int, const Text& t, String& out) {
    // A text never gets parentheses: it renders as the String of its characters.
    out.push_back(U'"');
    showLitString(unpack(t), out);
    out.push_back(U'"');
}

void showList(std::span<const Text> ts, String& out) {
    showListWith([](const Text& t, String& o) { showsPrec(0, t, o); }, ts, out);
}

std::vector<std::pair<Text, std::u32string_view>> readsPrec(Int d, std::u32string_view s) {
    std::vector<std::pair<Text, std::u32string_view>> out;
    for (auto& [str, rest] : ReadInstance<String>::readsPrec(d, s))
        out.emplace_back(pack(str), rest);
    return out;
}

// ---- generic description ----

const Data_::DataType& textDataType() {
    static const Data_::DataType t = Data_::mkDataType(
        U"Data.Text.Lazy.Text", [] { return std::vector<Data_::Constr>{packConstr()}; });
    return t;
}

const Data_::Constr& packConstr() {
    static const Data_::Constr c =
        Data_::mkConstr(textDataType(), U"pack", {}, Data_::Fixity::Prefix);
    return c;
}

namespace detail {
void gunfoldError() {
    constexpr int line = __LINE__;
    static const CallStack site =
        CallStack().push("error", SrcLoc{"text", "Data.Text.Lazy", "src/Data/Text/Lazy/Instances.cpp", line, 5, line, 5});
    error("Data.Text.Lazy.Text.gunfold", site);
}
} // namespace detail
} // namespace qz::Data::Text::Lazy

namespace qz::Data::Text {

const Data_::DataType& textDataType() {
    static const Data_::DataType t =
        Data_::mkDataType(U"Data.Text.Text", [] { return std::vector<Data_::Constr>{packConstr()}; });
    return t;
}

const Data_::Constr& packConstr() {
    static const Data_::Constr c = Data_::mkConstr(textDataType(), U"pack", {}, Data_::Fixity::Prefix);
    return c;
}

namespace detail {
void strictGunfoldError() {
    constexpr int line = __LINE__;
    static const CallStack site =
        CallStack().push("error", SrcLoc{"text", "Data.Text", "src/Data/Text/Lazy/Instances.cpp", line, 5, line, 5});
    error("gunfold", site);
}
} // namespace detail

} // namespace qz::Data::Text

namespace qz::Data::Text::Lazy {

// ---- binary decoding ----

namespace {

using LazyBytes = Data::ByteString::Lazy::ByteString;

// The text of the bytes, decoded by the lazy decoder with the strict handler and walked to its
// end so that every byte is checked now, or the rendering of the decoding error it raised.
std::optional<std::string> decodeLazy(const LazyBytes& bytes, Text& out) {
    auto r = Encoding::decodeUtf8_(bytes);
    if (r.isLeft()) {
        const String m = Data::Text::Encoding::Error::show(r.left());
        return std::string(m.begin(), m.end()); // the message is ASCII
    }
    out = std::move(r.right());
    return std::nullopt;
}

} // namespace

} // namespace qz::Data::Text::Lazy

namespace qz::Text::Printf {

void PrintfArgInstance<Data::Text::Internal::Lazy::Text>::formatArg(
    const Data::Text::Internal::Lazy::Text& t, const FieldFormat& f, String& out) {
    formatString(Data::Text::Lazy::unpack(t), f, out);
}

} // namespace qz::Text::Printf

namespace qz::Data::Binary::Class {

namespace {
using LText = qz::Data::Text::Internal::Lazy::Text;
namespace BB = qz::Data::ByteString::Builder;
} // namespace

void BinaryInstance<LText>::putInto(Builder& b, const LText& t) {
    namespace BI = BB::Internal;
    // The byte count comes first, so the whole text is walked before a byte of it is written;
    // it is counted once, on the first run with room for it.
    auto total = std::make_shared<const qz::Lazy<Int64>>([t]() {
        Int64 n = 0;
        for (LText cur = t; cur.isChunk(); cur = LText(cur.rest())) n += cur.chunk().length;
        return n;
    });
    b += BI::Builder::builder([t, total](const BI::BuildStep& k, BI::BufferRange r) {
        BI::BuildStep write = [t, total, k](BI::BufferRange r2) {
            const auto n = static_cast<Word64>(total->force());
            for (int i = 0; i < 8; ++i) r2.op[i] = static_cast<Word8>(n >> (56 - 8 * i));
            return qz::Data::Text::Lazy::Encoding::encodeUtf8Builder_go(r2.op + 8, r2.ope, k, t);
        };
        if (r.ope - r.op < 8) return BI::bufferFull(8, r.op, std::move(write));
        return write(r);
    });
}

Put BinaryInstance<LText>::put(const LText& t) {
    Builder b;
    putInto(b, t);
    return P::tell(std::move(b));
}

Get<LText> BinaryInstance<LText>::get() {
    // The bytes are gathered as the lazy byte string's reader gathers them: no more is
    // allocated than the input holds, whatever the count says.
    static const Get<LText> g = [] {
        Get<LazyByteString> bytes = BinaryInstance<LazyByteString>::get();
        return G::makeGet<LText>(
            [bytes](Cursor& c, std::optional<LText>& out) {
                std::optional<LazyByteString> bs;
                Status s = bytes.fast(c, bs);
                if (s != Status::Ok) return s;
                LText t;
                if (auto msg = qz::Data::Text::Lazy::decodeLazy(*bs, t))
                    return c.failHere(std::move(*msg));
                out.emplace(std::move(t));
                return Status::Ok;
            },
            [bytes](ByteString i, G::Internal::Cont<LText> k) {
                return bytes.run(std::move(i),
                                 [k](ByteString rest, LazyByteString bs) -> G::Internal::Decoder {
                                     LText t;
                                     if (auto msg = qz::Data::Text::Lazy::decodeLazy(bs, t))
                                         return G::Internal::Fail{std::move(rest), std::move(*msg)};
                                     return k(std::move(rest), std::move(t));
                                 });
            });
    }();
    return g;
}

} // namespace qz::Data::Binary::Class

namespace qz::Language::Lomen::Zyntax::Syntax {

Q<Exp> LiftInstance<qz::Data::Text::Internal::Text>::lift(const qz::Data::Text::Internal::Text& t) {
    if (t.length == 0) return {Exp(VarE{mkNameG_v(U"text", U"Data.Text.Internal", U"empty")})};
    const auto* first = t.array.data() + t.offset;
    auto bytes = std::make_shared<const std::vector<Word8>>(first, first + t.length);
    const Word len = static_cast<Word>(t.length);
    Exp unpackAt{VarE{mkNameG_v(U"text", U"Data.Text", U"unpackCStringLen#")}};
    Exp literal{LitE{BytesPrimL{mkBytes(std::move(bytes), 0, len)}}};
    Exp count{AppE{Exp(ConE{mkNameG_d(U"orvik-prim", U"Orvik.Types", U"I#")}),
                   Exp(LitE{IntPrimL{Integer(static_cast<Int>(t.length))}})}};
    return {Exp(AppE{Exp(AppE{std::move(unpackAt), std::move(literal)}), std::move(count)})};
}

Q<Exp> LiftInstance<qz::Data::Text::Internal::Lazy::Text>::lift(
    const qz::Data::Text::Internal::Lazy::Text& t) {
    return {Exp(AppE{VarE{mkNameG_v(U"text", U"Data.Text.Lazy", U"fromStrict")},
                     runQ(Syntax::lift(qz::Data::Text::Lazy::toStrict(t)))})};
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
