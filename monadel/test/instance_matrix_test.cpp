// Which monads carry which class: every instance of the classes, reached with the classes'
// own headers, and the transformers that carry none.
#include "Control/Monad/Accum.hpp"
#include "Control/Monad/Cont/Class.hpp"
#include "Control/Monad/Error/Class.hpp"
#include "Control/Monad/RWS/Class.hpp"
#include "Control/Monad/Select.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instance_matrix_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace SC = qz::Control::Monad::State::Class;
namespace RC = qz::Control::Monad::Reader::Class;
namespace EC = qz::Control::Monad::Error::Class;
namespace CC = qz::Control::Monad::Cont::Class;
namespace WC = qz::Control::Monad::Writer::Class;
namespace Ac = qz::Control::Monad::Accum;
namespace Se = qz::Control::Monad::Select;
namespace RWC = qz::Control::Monad::RWS::Class;
using Str = std::string;

// Every transformer of the library over an inner monad M.
template <class M>
struct Over {
    using ContT = Tr::Cont::ContTm<int, M>;
    using ExceptT = Tr::Except::ExceptTm<char, M>;
    using IdentityT = Tr::Identity::IdentityTm<M>;
    using MaybeT = Tr::Maybe::MaybeTm<M>;
    using ReaderT = Tr::Reader::ReaderTm<long, M>;
    using SelectT = Tr::Select::SelectTm<int, M>;
    using LazyStateT = Tr::State::Lazy::StateTm<double, M>;
    using StrictStateT = Tr::State::Strict::StateTm<double, M>;
    using LazyWriterT = Tr::Writer::Lazy::WriterTm<std::u32string, M>;
    using StrictWriterT = Tr::Writer::Strict::WriterTm<std::u32string, M>;
    using CPSWriterT = Tr::Writer::CPS::WriterTm<std::u32string, M>;
    using AccumT = Tr::Accum::AccumTm<std::vector<int>, M>;
    using LazyRWST = Tr::RWS::Lazy::RWSTm<long, std::u32string, double, M>;
    using StrictRWST = Tr::RWS::Strict::RWSTm<long, std::u32string, double, M>;
    using CPSRWST = Tr::RWS::CPS::RWSTm<long, std::u32string, double, M>;
};

// The checks are static_asserts, so a lost or unwanted instance stops the build instead of failing
// at run time. Two kinds of stack are used: over IdentityM the instance has to come from the
// transformer itself, and over a monad that already has the class the outer layer has to lift it.
TEST(InstanceMatrix, StateReaderErrorAndCont) {
    using St = Over<Tr::State::Strict::StateTm<int, IdentityM>>;
    // The layers listed here are not state transformers, so they can only pass on the int state of
    // the StateTm beneath them.
    static_assert(SC::MonadState<St::ContT> && SC::MonadState<St::ExceptT> && SC::MonadState<St::IdentityT> && SC::MonadState<St::MaybeT> &&
                  SC::MonadState<St::ReaderT> && SC::MonadState<St::SelectT> && SC::MonadState<St::LazyWriterT> &&
                  SC::MonadState<St::StrictWriterT> && SC::MonadState<St::CPSWriterT> && SC::MonadState<St::AccumT>);
    using Id = Over<IdentityM>;
    // IdentityM holds no state, as the last term confirms, so these transformers supply the
    // instance themselves.
    static_assert(SC::MonadState<Id::LazyStateT> && SC::MonadState<Id::StrictStateT> && SC::MonadState<Id::LazyRWST> &&
                  SC::MonadState<Id::StrictRWST> && SC::MonadState<Id::CPSRWST> && !SC::MonadState<IdentityM>);

    using Rd = Over<Tr::Reader::ReaderTm<int, IdentityM>>;
    // FunctionM<int> needs no transformer: a function from int already reads its argument as the
    // environment.
    static_assert(RC::MonadReader<Tr::FunctionM<int>> && RC::MonadReader<Id::ReaderT> && RC::MonadReader<Id::LazyRWST> &&
                  RC::MonadReader<Id::StrictRWST> && RC::MonadReader<Id::CPSRWST>);
    // ReaderT and the RWST forms are left to the check above, since they bring their own long
    // environment whatever lies beneath.
    static_assert(RC::MonadReader<Rd::IdentityT> && RC::MonadReader<Rd::ExceptT> && RC::MonadReader<Rd::MaybeT> &&
                  RC::MonadReader<Rd::LazyStateT> && RC::MonadReader<Rd::StrictStateT> && RC::MonadReader<Rd::LazyWriterT> &&
                  RC::MonadReader<Rd::StrictWriterT> && RC::MonadReader<Rd::CPSWriterT> && RC::MonadReader<Rd::AccumT> &&
                  RC::MonadReader<Rd::ContT> && RC::MonadReader<Rd::SelectT>);

    using Ex = Over<Tr::Except::ExceptTm<Str, IdentityM>>;
    // The first three are base monads that can fail by themselves; ExceptT adds an error to a
    // monad that has none.
    static_assert(EC::MonadError<Tr::EitherM<Str>> && EC::MonadError<IOm> && EC::MonadError<MaybeM> && EC::MonadError<Id::ExceptT>);
    // The inner error is a Str, while ExceptT in Over carries a char; ExceptT is therefore tested
    // over IdentityM and not in this lifted list.
    static_assert(EC::MonadError<Ex::IdentityT> && EC::MonadError<Ex::MaybeT> && EC::MonadError<Ex::ReaderT> &&
                  EC::MonadError<Ex::LazyStateT> && EC::MonadError<Ex::StrictStateT> && EC::MonadError<Ex::LazyRWST> &&
                  EC::MonadError<Ex::StrictRWST> && EC::MonadError<Ex::CPSRWST> && EC::MonadError<Ex::LazyWriterT> &&
                  EC::MonadError<Ex::StrictWriterT> && EC::MonadError<Ex::CPSWriterT> && EC::MonadError<Ex::AccumT>);
    // An ExceptTm directly beneath is not enough for these two. In ContT the inner action also
    // runs the rest of the program through the continuation, so a lifted catch would cover more
    // than the action it was given.
    static_assert(!EC::MonadError<Ex::ContT> && !EC::MonadError<Ex::SelectT>);

    using Ct = Over<Tr::Cont::ContTm<int, IdentityM>>;
    // Id::ContT is the source of the class; the remaining layers lift it from the ContTm<int>
    // below them.
    static_assert(CC::MonadCont<Id::ContT> && CC::MonadCont<Ct::ExceptT> && CC::MonadCont<Ct::IdentityT> && CC::MonadCont<Ct::MaybeT> &&
                  CC::MonadCont<Ct::ReaderT> && CC::MonadCont<Ct::LazyStateT> && CC::MonadCont<Ct::StrictStateT> &&
                  CC::MonadCont<Ct::LazyRWST> && CC::MonadCont<Ct::StrictRWST> && CC::MonadCont<Ct::CPSRWST> &&
                  CC::MonadCont<Ct::LazyWriterT> && CC::MonadCont<Ct::StrictWriterT> && CC::MonadCont<Ct::CPSWriterT> &&
                  CC::MonadCont<Ct::AccumT>);
    // SelectT stays without the class even with a ContTm directly beneath.
    static_assert(!CC::MonadCont<Ct::SelectT>);
}

TEST(InstanceMatrix, WriterAccumAndSelect) {
    using Id = Over<IdentityM>;
    // PairWriterM is the base case, a plain pair with its output; the others are transformers that
    // add an output to IdentityM.
    static_assert(WC::MonadWriter<Tr::PairWriterM<Str>> && WC::MonadWriter<Id::LazyWriterT> && WC::MonadWriter<Id::StrictWriterT> &&
                  WC::MonadWriter<Id::CPSWriterT> && WC::MonadWriter<Id::LazyRWST> && WC::MonadWriter<Id::StrictRWST> &&
                  WC::MonadWriter<Id::CPSRWST>);
    using Wr = Over<Tr::Writer::Strict::WriterTm<Str, IdentityM>>;
    // Wr puts a strict writer right under ContT and SelectT, so these negatives show that the two
    // layers do not lift the class, not merely that no writer was present.
    static_assert(!WC::MonadWriter<Wr::ContT> && !WC::MonadWriter<Wr::SelectT> && !WC::MonadWriter<IdentityM>);

    using A = Over<Tr::Accum::AccumTm<Str, IdentityM>>;
    // Id::AccumT is the source, and A tries the remaining aliases of Over on top of an
    // AccumTm<Str>. ContT and SelectT belong to the list here, unlike in the writer and error
    // checks. A new transformer added to Over needs its own term, as nothing walks the aliases
    // automatically.
    static_assert(Ac::MonadAccum<Id::AccumT> && Ac::MonadAccum<A::MaybeT> && Ac::MonadAccum<A::ContT> && Ac::MonadAccum<A::ExceptT> &&
                  Ac::MonadAccum<A::IdentityT> && Ac::MonadAccum<A::ReaderT> && Ac::MonadAccum<A::SelectT> &&
                  Ac::MonadAccum<A::LazyStateT> && Ac::MonadAccum<A::StrictStateT> && Ac::MonadAccum<A::LazyWriterT> &&
                  Ac::MonadAccum<A::StrictWriterT> && Ac::MonadAccum<A::CPSWriterT> && Ac::MonadAccum<A::LazyRWST> &&
                  Ac::MonadAccum<A::StrictRWST> && Ac::MonadAccum<A::CPSRWST>);

    using S = Over<Tr::Select::SelectTm<int, IdentityM>>;
    // The same scheme with SelectTm<int> as the inner monad: the lifted list holds the aliases of
    // Over other than SelectT, ContT and AccumT included.
    static_assert(Se::MonadSelect<Id::SelectT> && Se::MonadSelect<S::MaybeT> && Se::MonadSelect<S::ContT> && Se::MonadSelect<S::ExceptT> &&
                  Se::MonadSelect<S::IdentityT> && Se::MonadSelect<S::ReaderT> && Se::MonadSelect<S::LazyStateT> &&
                  Se::MonadSelect<S::StrictStateT> && Se::MonadSelect<S::LazyWriterT> && Se::MonadSelect<S::StrictWriterT> &&
                  Se::MonadSelect<S::CPSWriterT> && Se::MonadSelect<S::LazyRWST> && Se::MonadSelect<S::StrictRWST> &&
                  Se::MonadSelect<S::CPSRWST> && Se::MonadSelect<S::AccumT>);
    SUCCEED();
}

} // namespace instance_matrix_test_cpp

// Class tables for a tag that is no monad, and for a monad whose output is no monoid: without
// their superclasses they make no instance.
namespace instance_matrix_test_cpp {
// Has the type mapping of a monad tag but no pure or bind, so qz::Monad has to reject it.
struct NoMonadM {
    template <class A>
    using apply = A;
};
struct NoMonoid {};
// Inherits what IdentityM offers and so remains a monad, yet it is a distinct type: the tables
// specialised for it below leave IdentityM itself unchanged.
struct NoMonoidM : qz::IdentityM {};
} // namespace instance_matrix_test_cpp

// The test namespace is closed before this point because a specialisation has to be declared in a
// namespace that encloses its template. These tables must also precede the test that checks the
// concepts, since a specialisation has to be declared before its first implicit instantiation.
template <>
struct qz::Control::Monad::State::Class::MonadStateInstance<instance_matrix_test_cpp::NoMonadM> {
    using StateType = int;
};
template <>
struct qz::Control::Monad::Reader::Class::MonadReaderInstance<instance_matrix_test_cpp::NoMonadM> {
    using EnvType = int;
};
template <>
struct qz::Control::Monad::Error::Class::MonadErrorInstance<instance_matrix_test_cpp::NoMonadM> {
    using ErrorType = int;
};
// Empty because this table has no associated type to name, unlike its neighbours.
template <>
struct qz::Control::Monad::Cont::Class::MonadContInstance<instance_matrix_test_cpp::NoMonadM> {};
template <>
struct qz::Control::Monad::Writer::Class::MonadWriterInstance<instance_matrix_test_cpp::NoMonadM> {
    using OutputType = std::string;
};
template <>
struct qz::Control::Monad::Accum::MonadAccumInstance<instance_matrix_test_cpp::NoMonadM> {
    using AccumType = std::string;
};
template <>
struct qz::Control::Monad::Select::MonadSelectInstance<instance_matrix_test_cpp::NoMonadM> {
    using RatingType = int;
};
// Names the monoid of std::string, so the tag does not lack a monoid here; what it lacks is being
// a monad.
template <>
struct qz::Control::Monad::RWS::Class::MonadRWSInstance<instance_matrix_test_cpp::NoMonadM> {
    using MonoidTable = qz::MonoidInstance<std::string>;
};
// Here the tag is a monad and the output type is what falls short.
template <>
struct qz::Control::Monad::Writer::Class::MonadWriterInstance<instance_matrix_test_cpp::NoMonoidM> {
    using OutputType = instance_matrix_test_cpp::NoMonoid;
};
template <>
struct qz::Control::Monad::Accum::MonadAccumInstance<instance_matrix_test_cpp::NoMonoidM> {
    using AccumType = instance_matrix_test_cpp::NoMonoid;
};
// The monoid named here is a usable one, but it does not stand in for the writer instance, whose
// output is still NoMonoid.
template <>
struct qz::Control::Monad::RWS::Class::MonadRWSInstance<instance_matrix_test_cpp::NoMonoidM> {
    using MonoidTable = qz::MonoidInstance<std::string>;
};

namespace instance_matrix_test_cpp {
TEST(InstanceMatrix, ClassesNeedTheirSuperclasses) {
    // The premise of the next check: if the tag did satisfy Monad, the rejections below would say
    // nothing about a missing superclass.
    static_assert(!qz::Monad<NoMonadM>);
    // A table exists for each of these classes, so a concept that looked only for a table would
    // accept the tag.
    static_assert(!SC::MonadState<NoMonadM> && !RC::MonadReader<NoMonadM> && !EC::MonadError<NoMonadM> && !CC::MonadCont<NoMonadM> &&
                  !WC::MonadWriter<NoMonadM> && !Ac::MonadAccum<NoMonadM> && !Se::MonadSelect<NoMonadM> && !RWC::MonadRWS<NoMonadM>);
    // A monad, but its output has no Monoid, and it reads and holds nothing.
    static_assert(qz::Monad<NoMonoidM> && !qz::Monoid<NoMonoid>);
    // Being a monad does not suffice for these classes: the first two name NoMonoid as their type,
    // and MonadRWS fails along with the writer part.
    static_assert(!WC::MonadWriter<NoMonoidM> && !Ac::MonadAccum<NoMonoidM> && !RWC::MonadRWS<NoMonoidM>);
    // Every instance of the library is also a monad.
    using CI = Tr::Cont::ContTm<int, IdentityM>;
    // Checks one instance directly and then a StateTm stacked on it, so the continuation monad
    // also has to serve as an inner monad.
    static_assert(CC::MonadCont<CI> && qz::Monad<CI> && qz::Monad<Tr::State::Strict::StateTm<int, CI>>);
    SUCCEED();
}
} // namespace instance_matrix_test_cpp
