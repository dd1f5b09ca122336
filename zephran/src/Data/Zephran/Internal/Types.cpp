#include "Data/Zephran/Internal/Types.hpp"
#include "Data/Zephran/Internal/Instances.hpp"

#include "Data/ByteString.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Text.hpp"
#include "qz/Exception.hpp"

#include <atomic>

namespace qz::Data::Zephran::Internal::Types {

More sconcat(const std::vector<More>& xs) {
    for (More m : xs)
        if (m == Complete) return Complete;
    return Incomplete;
}
More mconcat(const std::vector<More>& xs) { return sconcat(xs); }
More stimes(Int n, More x) {
    if (n <= 0) qz::Data::Semigroup::stimesError();
    return x;
}

void LoopStops::put(Stop k) {
    // The same loop stopped again at the same place decided the same: the newer one stands.
    for (Stop& s : stops_)
        if (s.loop == k.loop && s.units == k.units && s.length == k.length && s.more == k.more && s.from == k.from) {
            s = std::move(k);
            return;
        }
    stops_.push_back(std::move(k));
}
std::optional<LoopStops::Stop> LoopStops::pull(const void* loop, const Word8* units, Int length, More more, Pos from) {
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        Stop& s = stops_[i];
        if (s.loop == loop && s.units == units && s.length == length && s.more == more && s.from == from) {
            std::optional<Stop> k(std::move(s));
            if (i + 1 != stops_.size()) s = std::move(stops_.back());
            stops_.pop_back();
            return k;
        }
    }
    return std::nullopt;
}

namespace {
// The places kept between runs on one thread, at most keepBytes of list capacity in all.
constexpr std::size_t keepBytes = std::size_t{1} << 20;
struct SpareSlots {
    std::vector<DCtx::Slot*> lists;
    std::vector<Word8> bytes;
    std::vector<Char> chars;
    ~SpareSlots() {
        for (DCtx::Slot* s : lists)
            while (s) delete std::exchange(s, s->next);
        lists.clear(); // a run during later exit handlers finds nothing to reuse
        std::vector<Word8>().swap(bytes);
        std::vector<Char>().swap(chars);
    }
};
// The thread's element list back from a context, emptied, unless the spare one is larger or
// this one holds more than keepBytes.
template <class E>
void keepElems(std::vector<E>& spareList, std::vector<E>& mine) noexcept {
    if (mine.capacity() > spareList.capacity() && mine.capacity() * sizeof(E) <= keepBytes) {
        mine.clear();
        spareList.swap(mine);
    }
}
thread_local SpareSlots spare;
// The context holding this thread's places: the innermost one alive. Contexts are locals of
// the runs, so they end in the reverse order they were made and each hands the places back to
// the one it borrowed them from.
thread_local DCtx* holder = nullptr;
} // namespace

DCtx::DCtx() noexcept {
    if (holder) {
        lender_ = holder;
        freeSlots.swap(lender_->freeSlots);
        if (!lender_->readingElems) {
            borrowedElems_ = true;
            bytes_.swap(lender_->bytes_);
            chars_.swap(lender_->chars_);
        }
    } else {
        freeSlots.swap(spare.lists);
        bytes_.swap(spare.bytes);
        chars_.swap(spare.chars);
    }
    holder = this;
}
// The values are dropped and the places kept (within keepBytes) when the outermost context
// ends; a borrower hands them back as they are.
DCtx::~DCtx() {
    if (borrowedElems_) {
        lender_->bytes_.swap(bytes_);
        lender_->chars_.swap(chars_);
    } else {
        keepElems(spare.bytes, bytes_);
        keepElems(spare.chars, chars_);
    }
    holder = lender_;
    if (lender_) {
        lender_->freeSlots.swap(freeSlots);
        // Places the lender made meanwhile (none while runs nest as calls do) are freed.
        for (Slot* s : freeSlots)
            while (s) delete std::exchange(s, s->next);
        return;
    }
    std::size_t kept = 0;
    for (Slot*& head : freeSlots) {
        Slot** at = &head;
        while (Slot* s = *at) {
            std::size_t bytes = s->recycle();
            if (bytes <= keepBytes - kept) {
                kept += bytes;
                at = &s->next;
            } else {
                *at = s->next;
                delete s;
            }
        }
    }
    spare.lists.swap(freeSlots);
}

std::size_t DCtx::newSlotType() noexcept {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void showsPrecPos(Int d, Pos p, String& out) {
    if (d >= 11) out += U'(';
    out += U"Pos {fromPos = ";
    qz::showsPrec(0, p.fromPos, out);
    out += U'}';
    if (d >= 11) out += U')';
}
void showsPrecMore(More m, String& out) { out += m == Complete ? U"Complete" : U"Incomplete"; }

void showContexts(const Contexts& cs, String& out) {
    out += U'[';
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) out += U',';
        qz::showsPrec(0, cs[i], out);
    }
    out += U']';
}

namespace {
namespace Ty = Data::Typeable;
constexpr const char32_t* typesModule = U"Data.Zephran.Internal.Types";
Ty::TyCon typesTyCon(const char32_t* name, Int kindArgs, Ty::KindRep kind) {
    return Ty::mkTyCon(packageName, typesModule, name, kindArgs, std::move(kind));
}
Ty::KindRep con(const Ty::TyCon& c, std::vector<Ty::KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
Ty::KindRep fun(Ty::KindRep a, Ty::KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
// IResult i r, i and r the constructor's two kind variables.
Ty::KindRep iResultOf() { return con(iResultTyCon(), {Ty::KindRepVar{0}, Ty::KindRepVar{1}}); }
} // namespace

const Ty::TyCon& posTyCon() {
    static const Ty::TyCon c = typesTyCon(U"Pos", 0, Ty::KindRep());
    return c;
}
const Ty::TyCon& posConTyCon() {
    static const Ty::TyCon c = typesTyCon(U"'Pos", 0, fun(con(Ty::TyCons::Int()), con(posTyCon())));
    return c;
}
const Ty::TyCon& moreTyCon() {
    static const Ty::TyCon c = typesTyCon(U"More", 0, Ty::KindRep());
    return c;
}
const Ty::TyCon& completeTyCon() {
    static const Ty::TyCon c = typesTyCon(U"'Complete", 0, con(moreTyCon()));
    return c;
}
const Ty::TyCon& incompleteTyCon() {
    static const Ty::TyCon c = typesTyCon(U"'Incomplete", 0, con(moreTyCon()));
    return c;
}
const Ty::TyCon& iResultTyCon() {
    static const Ty::TyCon c = typesTyCon(U"IResult", 0, Ty::typeArrowsKindRep(2));
    return c;
}
const Ty::TyCon& failTyCon() {
    static const Ty::TyCon c = [] {
        const Ty::KindRep string = con(Ty::TyCons::List(), {con(Ty::TyCons::Char())});
        return typesTyCon(U"'Fail", 2,
                          fun(Ty::KindRepVar{0}, fun(con(Ty::TyCons::List(), {string}), fun(string, iResultOf()))));
    }();
    return c;
}
const Ty::TyCon& partialTyCon() {
    static const Ty::TyCon c = typesTyCon(U"'Partial", 2, fun(fun(Ty::KindRepVar{0}, iResultOf()), iResultOf()));
    return c;
}
const Ty::TyCon& doneTyCon() {
    static const Ty::TyCon c = typesTyCon(U"'Done", 2, fun(Ty::KindRepVar{0}, fun(Ty::KindRepVar{1}, iResultOf())));
    return c;
}
const Ty::TyCon& parserTyCon() {
    static const Ty::TyCon c = typesTyCon(U"Parser", 0, Ty::typeArrowsKindRep(2));
    return c;
}

Data::ByteString::ByteString ChunkInstance<Data::ByteString::ByteString>::mappend(const Data::ByteString::ByteString& a,
                                                                                  const Data::ByteString::ByteString& b) {
    return Data::ByteString::append(a, b);
}
Data::Text::Internal::Text ChunkInstance<Data::Text::Internal::Text>::mappend(const Data::Text::Internal::Text& a,
                                                                              const Data::Text::Internal::Text& b) {
    return Data::Text::append(a, b);
}

} // namespace qz::Data::Zephran::Internal::Types
