#pragma once
// What every layer of the directory library shares: the vocabulary types with their
// renderings, parsings and enumerations; lazily stepped effectful lists; the handle copy loop;
// the decoration of input/output errors; and the lexical path simplifications.
//
// Error decoration: an operation runs its body under withLocation(name, ...), so that an
// IOException leaving it carries "name:" in front of its location (just "name" when the
// location was empty); nested operations thus give "outer:middle:inner". Only IOException is
// ever caught here; every other exception, asynchronous ones included, passes untouched.
#include "System/File/OsPath/Internal.hpp"
#include "System/IO.hpp"
#include "System/OsString/Internal/Types.hpp"
#include "qz/Exception.hpp"
#include "qz/Enum.hpp"
#include "qz/Closure.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/IO.hpp"
#include "qz/Read.hpp"
#include "qz/RunAction.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::System::Directory::Internal::Common {

using qz::System::IO::Handle;
using qz::System::IO::IOMode;
using qz::System::OsString::Internal::Types::OsPath;
using qz::System::OsString::Internal::Types::OsString;

// ---- vocabulary ----

struct Permissions {
    bool readable = false;
    bool writable = false;
    bool executable = false;
    bool searchable = false;
    friend bool operator==(const Permissions&, const Permissions&) = default;
    friend auto operator<=>(const Permissions&, const Permissions&) = default;
};

enum class XdgDirectory { XdgData, XdgConfig, XdgCache, XdgState };
enum class XdgDirectoryList { XdgDataDirs, XdgConfigDirs };
enum class FileType { File, SymbolicLink, Directory, DirectoryLink };
enum class WhetherFollow { NoFollow, FollowLinks };

constexpr bool fileTypeIsDirectory(FileType t) noexcept { return t == FileType::Directory || t == FileType::DirectoryLink; }
constexpr bool fileTypeIsLink(FileType t) noexcept { return t == FileType::SymbolicLink || t == FileType::DirectoryLink; }
constexpr bool isNoFollow(WhetherFollow w) noexcept { return w == WhetherFollow::NoFollow; }

// The constructors' names in declaration order and the type's name, for the renderings,
// parsings and the standard enumeration errors.
template <class T>
struct EnumNames;
template <>
struct EnumNames<XdgDirectory> {
    static constexpr std::string_view typeName = "XdgDirectory";
    static constexpr std::u32string_view names[] = {U"XdgData", U"XdgConfig", U"XdgCache", U"XdgState"};
};
template <>
struct EnumNames<XdgDirectoryList> {
    static constexpr std::string_view typeName = "XdgDirectoryList";
    static constexpr std::u32string_view names[] = {U"XdgDataDirs", U"XdgConfigDirs"};
};
template <>
struct EnumNames<FileType> {
    static constexpr std::string_view typeName = "FileType";
    static constexpr std::u32string_view names[] = {U"File", U"SymbolicLink", U"Directory", U"DirectoryLink"};
};
template <>
struct EnumNames<WhetherFollow> {
    static constexpr std::string_view typeName = "WhetherFollow";
    static constexpr std::u32string_view names[] = {U"NoFollow", U"FollowLinks"};
};

template <class T>
concept DerivedEnum = requires { EnumNames<T>::names; };

namespace detail {
// The constructor named by one identifier lexeme, with white space and any parentheses.
ReadS<Int> readConstructorIndex(std::span<const std::u32string_view> names, std::u32string_view s);
} // namespace detail

// ---- lazily stepped effectful lists ----

template <class M, class A>
struct ListT;

// The rest of a sequence inside a step, held by pointer: for a monad whose actions hold
// their result (MaybeM, ListF) a step would otherwise contain itself. It converts to and from
// the ListT it holds. Both conversions are templates for ListT alone, so that asking whether
// some other type converts, or whether two steps compare (as std::optional, std::pair and
// std::variant do while ListT is still incomplete), needs nothing of ListT: a user can write
// the steps of a Maybe or Either sequence. A long sequence is a chain of these, one per step;
// each drops the rest as one counted nested release (qz::detail::resetNested), so dropping a
// million steps takes a bounded stack in every monad.
template <class M, class A>
struct ListTRest {
    std::shared_ptr<const ListT<M, A>> rest;
    template <class L>
        requires std::is_same_v<std::remove_cvref_t<L>, ListT<M, A>>
    ListTRest(L&& l) : rest(std::make_shared<const ListT<M, A>>(std::forward<L>(l))) {}
    ListTRest(const ListTRest&) = default;
    ListTRest(ListTRest&&) noexcept = default;
    ListTRest& operator=(const ListTRest&) = default;
    ListTRest& operator=(ListTRest&&) noexcept = default;
    ~ListTRest() { qz::detail::resetNested(rest); }
    template <class L>
        requires std::is_same_v<L, ListT<M, A>>
    operator L() const {
        return *rest;
    }
    const ListT<M, A>* operator->() const noexcept { return rest.get(); }
};

// One step of a ListT: the end, or the next element with the rest of the sequence.
template <class M, class A>
using ListStep = std::optional<std::pair<A, ListTRest<M, A>>>;

// A sequence whose elements are produced one at a time by actions of the monad M (a
// constructor tag with pure and bind): nothing runs when it is built, and each step runs only
// when a consumer asks for it.
template <class M, class A>
struct ListT {
    typename M::template apply<ListStep<M, A>> unListT;
};

template <class M, class A>
ListT<M, A> emptyListT() {
    return ListT<M, A>{qz::pure<M>(ListStep<M, A>{})};
}

template <class M, class A>
ListT<M, A> maybeToListT(typename M::template apply<std::optional<A>> m) {
    return ListT<M, A>{qz::FunctorInstance<M>::fmap(
        [](std::optional<A> x) -> ListStep<M, A> {
            if (!x) return std::nullopt;
            return ListStep<M, A>(std::in_place, std::move(*x), emptyListT<M, A>());
        },
        std::move(m))};
}

namespace detail {
// Monads whose bind runs its continuation before it returns, if at all (Maybe, Identity,
// Either, and lists, which run it once per value): their actions already hold their results,
// so a step cannot be put off, and a chain made in a loop is the same value as one made step by
// step from inside each bind, without a C++ frame per step.
template <class M>
inline constexpr bool holdsResults = qz::detail::AtOnce<M>::value || std::is_same_v<M, ListF>;

template <class M, class A>
ListT<M, A> listFrom(std::shared_ptr<const std::vector<A>> xs, std::size_t i) {
    if (i == xs->size()) return emptyListT<M, A>();
    // The rest is built only when this step runs.
    using Step = ListStep<M, A>;
    return ListT<M, A>{qz::MonadInstance<M>::bind(qz::pure<M>(Unit{}), [xs = std::move(xs), i](Unit) {
        return qz::pure<M>(Step(std::in_place, (*xs)[i], listFrom<M, A>(xs, i + 1)));
    })};
}
} // namespace detail

template <class M, class A>
ListT<M, A> listToListT(std::vector<A> xs) {
    if constexpr (detail::holdsResults<M>) {
        ListT<M, A> l = emptyListT<M, A>();
        for (std::size_t i = xs.size(); i-- > 0;)
            l = ListT<M, A>{qz::pure<M>(ListStep<M, A>(std::in_place, std::move(xs[i]), std::move(l)))};
        return l;
    } else {
        return detail::listFrom<M, A>(std::make_shared<const std::vector<A>>(std::move(xs)), 0);
    }
}

template <class M, class A>
ListT<M, A> liftJoinListT(typename M::template apply<ListT<M, A>> m) {
    return ListT<M, A>{qz::MonadInstance<M>::bind(std::move(m), [](ListT<M, A> l) { return l.unListT; })};
}

template <class M, class A>
auto listTHead(ListT<M, A> l) {
    return qz::FunctorInstance<M>::fmap([](ListStep<M, A> s) -> std::optional<A> {
        if (!s) return std::nullopt;
        return std::move(s->first);
    }, std::move(l.unListT));
}

namespace detail {
// The elements met so far, latest first, in nodes shared between the branches of a monad that
// runs a continuation more than once (lists): one node a step, where a vector copied into each
// step's continuation would cost the length so far.
template <class A>
struct Seen {
    A x;
    mutable std::shared_ptr<const Seen> before;
    // A long chain goes one node at a time, not one nested destructor per node.
    ~Seen() {
        std::shared_ptr<const Seen> p = std::move(before);
        while (p && p.use_count() == 1) p = std::move(p->before);
    }
};
template <class A>
std::vector<A> inOrder(const std::shared_ptr<const Seen<A>>& last, std::size_t n) {
    std::vector<A> out;
    out.reserve(n);
    for (const Seen<A>* at = last.get(); at; at = at->before.get()) out.push_back(at->x);
    std::reverse(out.begin(), out.end());
    return out;
}
// Any other monad: each step's continuation binds the next step. Such a bind runs under the
// stack guard (qz::Stack::deep), which goes on on a fresh stack when this one runs low.
template <class M, class A>
typename M::template apply<std::vector<A>> collectFrom(ListT<M, A> l, std::shared_ptr<const Seen<A>> seen, std::size_t n) {
    return qz::MonadInstance<M>::bind(std::move(l.unListT), [seen = std::move(seen), n](ListStep<M, A> s) {
        if (!s) return qz::pure<M>(inOrder(seen, n));
        return collectFrom<M, A>(*s->second.rest, std::make_shared<const Seen<A>>(Seen<A>{std::move(s->first), seen}), n + 1);
    });
}
} // namespace detail

// Runs every step in order. How the steps are chained depends on the monad, never on the
// length of the sequence: a monad whose actions run by being called (IO, ST) gets one action
// that runs the steps in a loop; for a monad that binds at once (Maybe, Identity, Either) a
// loop reads each step's value and stops at the first failure, which is the result; any other
// monad gets the chain of binds, carrying the elements so far.
template <class M, class A>
typename M::template apply<std::vector<A>> listTToList(ListT<M, A> l) {
    if constexpr (qz::runsByCall<M>) {
        return typename M::template apply<std::vector<A>>([l = std::move(l)]() {
            std::vector<A> out;
            ListT<M, A> at = l;
            for (;;) {
                ListStep<M, A> s = at.unListT();
                if (!s) return out;
                out.push_back(std::move(s->first));
                at = *s->second.rest;
            }
        });
    } else if constexpr (qz::detail::AtOnce<M>::value) {
        std::vector<A> out;
        ListT<M, A> at = std::move(l);
        for (;;) {
            auto* s = qz::detail::AtOnce<M>::valueOf(at.unListT);
            if (!s) return qz::detail::failAs<M, std::vector<A>>(std::move(at.unListT));
            if (!*s) return qz::pure<M>(std::move(out));
            out.push_back(std::move((*s)->first));
            // Hold the rest before the step that holds it is replaced.
            ListTRest<M, A> rest = std::move((*s)->second);
            at = *rest.rest;
        }
    } else {
        return detail::collectFrom<M, A>(std::move(l), nullptr, 0);
    }
}

// Direct forms over input/output.
template <class A>
std::optional<A> listTHeadIO(const ListT<IOm, A>& l) {
    ListStep<IOm, A> s = l.unListT();
    if (!s) return std::nullopt;
    return std::move(s->first);
}
template <class A>
std::vector<A> listTToListIO(ListT<IOm, A> l) {
    return listTToList<IOm, A>(std::move(l))();
}

// andM: the second action runs only when the first answers true.
template <class F, class G>
bool andM(F&& f, G&& g) {
    return f() && g();
}
// The same over any monad M: the second action is bound only after the first gave true.
template <class M>
typename M::template apply<bool> andM(typename M::template apply<bool> a, typename M::template apply<bool> b) {
    return qz::MonadInstance<M>::bind(std::move(a), [b = std::move(b)](bool x) -> typename M::template apply<bool> {
        if (!x) return qz::pure<M>(false);
        return b;
    });
}

// ---- error decoration ----

// The location becomes `name`, then ":" and the old location when that was not empty.
IOException ioeAddLocation(const IOException& e, std::string_view name);
// The file name becomes the path's bytes read as UTF-8, each byte that starts no valid
// sequence read as U+FFFD.
IOException ioeSetOsPath(const IOException& e, const OsPath& p);

// Runs f; an IOException leaving it is replaced by g of it.
template <class G, class F>
auto modifyIOError(G&& g, F&& f) -> std::invoke_result_t<F&> {
    try {
        return f();
    } catch (const IOException& e) {
        throw g(e);
    }
}

template <class F>
auto withLocation(std::string_view name, F&& f) -> std::invoke_result_t<F&> {
    try {
        return f();
    } catch (const IOException& e) {
        throw ioeAddLocation(e, name);
    }
}
// Location and path at once, as most public operations decorate.
template <class F>
auto withLocationPath(std::string_view name, const OsPath& p, F&& f) -> std::invoke_result_t<F&> {
    try {
        return f();
    } catch (const IOException& e) {
        throw ioeSetOsPath(ioeAddLocation(e, name), p);
    }
}

namespace detail {
template <class F>
using ResultOrUnit = std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, Unit, std::invoke_result_t<F&>>;
} // namespace detail

// Runs f; an IOException it raises for which pred holds comes back as the left value, any
// other is raised again unchanged.
template <class P, class F>
Either<IOException, detail::ResultOrUnit<F>> tryIOErrorType(P&& pred, F&& f) {
    using V = detail::ResultOrUnit<F>;
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            f();
            return Right<V>{Unit{}};
        } else {
            return Right<V>{f()};
        }
    } catch (const IOException& e) {
        if (!pred(e)) throw;
        return Left<IOException>{e};
    }
}

// The matching errors leave with their description replaced; everything else is untouched.
template <class P, class F>
auto specializeErrorString(std::string description, P&& pred, F&& f) -> std::invoke_result_t<F&> {
    try {
        return f();
    } catch (const IOException& e) {
        if (!pred(e)) throw;
        throw e.withDescription(std::move(description));
    }
}

template <class F>
void ignoreIOExceptions(F&& f) {
    try {
        f();
    } catch (const IOException&) {
    }
}

// Runs every action in order, whatever fails; then raises the first IOException met. Any other
// exception leaves at once.
void sequenceWithIOErrors_(const std::vector<std::function<void()>>& actions);

inline bool isDoesNotExistError(const IOException& e) noexcept { return e.type() == IOErrorType::NoSuchThing; }
inline bool isAlreadyExistsError(const IOException& e) noexcept { return e.type() == IOErrorType::AlreadyExists; }
inline bool isPermissionError(const IOException& e) noexcept { return e.type() == IOErrorType::PermissionDenied; }

// The right value, or an error call with the left exception's text.
template <class E, class R>
R rightOrError(Either<E, R> x) {
    if (x.isLeft()) throw ErrorCall(std::string(x.left().what()));
    return std::move(x.right());
}

// ---- data copying ----

// Copies everything from the source's position to its end through one 128 KiB buffer; errors
// leave with "copyData" in front. Neither handle is flushed or closed.
void copyHandleData(const Handle& from, const Handle& to);

// Opens the path (close-on-exec) in the mode, runs f on the handle and closes it on every exit;
// f's result is the result. When f raises, a failure of the close is dropped for f's exception.
// An action f gives (an IO) is run while the handle is open.
template <class F>
auto withBinaryFile(const OsPath& p, IOMode m, F&& f) -> qz::CallAndRunResult<F&, const Handle&> {
    using R = qz::CallAndRunResult<F&, const Handle&>;
    const Handle h = System::File::OsPath::Internal::openFileWithCloseOnExec(p, m);
    auto closeAfterFailure = [&h] {
        try {
            System::IO::hClose(h);
        } catch (const IOException&) {
        }
    };
    if constexpr (std::is_void_v<R>) {
        try {
            qz::callAndRun(f, h);
        } catch (...) {
            closeAfterFailure();
            throw;
        }
        System::IO::hClose(h);
    } else {
        std::optional<R> r;
        try {
            r.emplace(qz::callAndRun(f, h));
        } catch (...) {
            closeAfterFailure();
            throw;
        }
        System::IO::hClose(h);
        return std::move(*r);
    }
}

// ---- lexical path helpers ----

// The library's own literals as native paths (UTF-8), and back.
OsPath os(std::u32string_view s);
OsPath os(std::string_view utf8);
String so(const OsPath& p);

std::vector<OsPath> dropSpecialDotDirs(const std::vector<OsPath>& xs);
bool isSpecialDotDir(const OsPath& x) noexcept;
std::vector<OsPath> expandDots(const std::vector<OsPath>& xs);
OsPath normalisePathSeps(const OsPath& p);
OsPath normaliseTrailingSep(const OsPath& p);
OsPath emptyToCurDir(const OsPath& p);
OsPath simplifyPosix(const OsPath& p);
OsPath simplifyWindows(const OsPath& p);

} // namespace qz::System::Directory::Internal::Common

namespace qz {

// Renderings and parsings of the vocabulary types.
template <>
struct ShowInstance<System::Directory::Internal::Common::Permissions> {
    static void showsPrec(Int d, const System::Directory::Internal::Common::Permissions& p, String& out);
};
template <>
struct ReadInstance<System::Directory::Internal::Common::Permissions> {
    static ReadS<System::Directory::Internal::Common::Permissions> readsPrec(Int d, std::u32string_view s);
};
template <System::Directory::Internal::Common::DerivedEnum T>
struct ShowInstance<T> {
    static void showsPrec(Int, T x, String& out) {
        out.append(System::Directory::Internal::Common::EnumNames<T>::names[Int(x)]);
    }
};
template <System::Directory::Internal::Common::DerivedEnum T>
    requires(!std::is_same_v<T, System::Directory::Internal::Common::WhetherFollow>)
struct ReadInstance<T> {
    static ReadS<T> readsPrec(Int, std::u32string_view s) {
        ReadS<T> out;
        for (auto& [i, rest] : System::Directory::Internal::Common::detail::readConstructorIndex(
                 System::Directory::Internal::Common::EnumNames<T>::names, s))
            out.emplace_back(T(i), rest);
        return out;
    }
};

namespace System::Directory::Internal::Common::detail {
template <class T>
struct NamedConstructorEnum : ConstructorEnum<T> {
    static constexpr std::string_view typeName = EnumNames<T>::typeName;
    static constexpr Int size = Int(std::size(EnumNames<T>::names));
};
template <class T>
struct NamedConstructorBounds {
    static T minBound() { return T(0); }
    static T maxBound() { return T(std::size(EnumNames<T>::names) - 1); }
};
} // namespace System::Directory::Internal::Common::detail

template <>
struct EnumInstance<System::Directory::Internal::Common::XdgDirectory>
    : System::Directory::Internal::Common::detail::NamedConstructorEnum<System::Directory::Internal::Common::XdgDirectory> {};
template <>
struct EnumInstance<System::Directory::Internal::Common::XdgDirectoryList>
    : System::Directory::Internal::Common::detail::NamedConstructorEnum<System::Directory::Internal::Common::XdgDirectoryList> {};
template <>
struct EnumInstance<System::Directory::Internal::Common::FileType>
    : System::Directory::Internal::Common::detail::NamedConstructorEnum<System::Directory::Internal::Common::FileType> {};
template <>
struct BoundedInstance<System::Directory::Internal::Common::XdgDirectory>
    : System::Directory::Internal::Common::detail::NamedConstructorBounds<System::Directory::Internal::Common::XdgDirectory> {};
template <>
struct BoundedInstance<System::Directory::Internal::Common::XdgDirectoryList>
    : System::Directory::Internal::Common::detail::NamedConstructorBounds<System::Directory::Internal::Common::XdgDirectoryList> {};
template <>
struct BoundedInstance<System::Directory::Internal::Common::FileType>
    : System::Directory::Internal::Common::detail::NamedConstructorBounds<System::Directory::Internal::Common::FileType> {};

} // namespace qz
