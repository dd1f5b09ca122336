// Argument telescopes of function types and kinds, and the matching of type arguments into a
// renaming and equality constraints.
#include "Language/Lomen/Zyntax/Datatype/Internal.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>

namespace qz::Language::Lomen::Zyntax::Datatype {

using namespace detail;
using TyVarBndr_::tvKind;
using TyVarBndr_::tvName;

// ---- the telescope handle ----

namespace {

const FunArgsNode& nilNode() {
    static const FunArgsNode nil{FANil{}};
    return nil;
}

// The rest a layer holds; none for FANil.
const FunArgs* restOf(const FunArg& v) noexcept {
    return std::visit(
        [](const auto& l) -> const FunArgs* {
            if constexpr (std::is_same_v<std::decay_t<decltype(l)>, FANil>) return nullptr;
            else return &l.rest;
        },
        v);
}

// The layer alone, its rest dropped.
FunArg headOf(const FunArg& v) {
    return std::visit(
        [](const auto& l) -> FunArg {
            using L = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<L, FANil>) return l;
            else if constexpr (std::is_same_v<L, FAForalls>) return FAForalls{l.telescope};
            else if constexpr (std::is_same_v<L, FACxt>) return FACxt{l.context};
            else return FAAnon{l.kind};
        },
        v);
}

bool sameHead(const FunArg& u, const FunArg& w) {
    if (u.index() != w.index()) return false;
    if (const auto* f = std::get_if<FAForalls>(&u)) return f->telescope == std::get<FAForalls>(w).telescope;
    if (const auto* c = std::get_if<FACxt>(&u)) return c->context == std::get<FACxt>(w).context;
    if (const auto* k = std::get_if<FAAnon>(&u)) return k->kind == std::get<FAAnon>(w).kind;
    return true;
}

// The layers (each without its rest), outermost first, put in front of tail; built from the
// innermost out so that no call nests per layer.
FunArgs prependAll(std::vector<FunArg> heads, FunArgs tail) {
    for (std::size_t i = heads.size(); i-- > 0;) {
        tail = std::visit(
            [&](auto& l) -> FunArgs {
                if constexpr (std::is_same_v<std::decay_t<decltype(l)>, FANil>) return std::move(tail);
                else {
                    l.rest = std::move(tail);
                    return std::move(l);
                }
            },
            heads[i]);
    }
    return tail;
}

// The layers of a, outermost first, without their rests.
std::vector<FunArg> headsOf(const FunArgs& a) {
    std::vector<FunArg> out;
    for (const FunArgs* cur = &a; const FunArgs* rest = restOf(cur->node().v); cur = rest) out.push_back(headOf(cur->node().v));
    return out;
}

} // namespace

FunArgs::FunArgs(FANil) noexcept {}
FunArgs::FunArgs(FAForalls l) : n_(std::make_shared<FunArgsNode>(FunArgsNode{std::move(l)})) {}
FunArgs::FunArgs(FACxt l) : n_(std::make_shared<FunArgsNode>(FunArgsNode{std::move(l)})) {}
FunArgs::FunArgs(FAAnon l) : n_(std::make_shared<FunArgsNode>(FunArgsNode{std::move(l)})) {}

FunArgs::FunArgs(std::initializer_list<FunArgs> layers) {
    std::vector<FunArg> heads;
    for (const FunArgs& l : layers) {
        std::vector<FunArg> hs = headsOf(l);
        heads.insert(heads.end(), std::make_move_iterator(hs.begin()), std::make_move_iterator(hs.end()));
    }
    n_ = prependAll(std::move(heads), FunArgs{}).n_;
}

// A node held only here is emptied of its rest before it goes, so a long telescope is released
// one layer after another. A node still shared elsewhere is left to its last holder, whose own
// destructor goes on the same way.
FunArgs::~FunArgs() {
    std::shared_ptr<const FunArgsNode> p = std::move(n_);
    while (p && p.use_count() == 1) {
        // The nodes are made non-const (make_shared<FunArgsNode>) and this is the only holder.
        auto& v = const_cast<FunArg&>(p->v);
        std::shared_ptr<const FunArgsNode> next;
        std::visit(
            [&](auto& l) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(l)>, FANil>) next = std::move(l.rest.n_);
            },
            v);
        p = std::move(next);
    }
}

const FunArgsNode& FunArgs::node() const noexcept { return n_ ? *n_ : nilNode(); }

bool operator==(const FunArgs& a, const FunArgs& b) {
    const FunArgs* x = &a;
    const FunArgs* y = &b;
    for (;;) {
        if (x->n_ == y->n_) return true;
        const FunArg& u = x->node().v;
        const FunArg& w = y->node().v;
        if (!sameHead(u, w)) return false;
        x = restOf(u);
        y = restOf(w);
        if (!x) return true; // both FANil
    }
}

// ---- splitting, joining, pairing ----

std::pair<FunArgs, Type> splitFunArgs(const Type& t) {
    std::vector<FunArg> heads;
    const Type* cur = &t;
    for (;;) {
        if (const auto* f = as<ForallT>(*cur)) {
            heads.emplace_back(FAForalls{ForallInvis{f->binders}});
            heads.emplace_back(FACxt{f->context});
            cur = &f->body;
        } else if (const auto* v = as<ForallVisT>(*cur)) {
            heads.emplace_back(FAForalls{ForallVis{v->binders}});
            cur = &v->body;
        } else if (const auto* a = as<AppT>(*cur); a && as<AppT>(a->fun) && as<ArrowT>(as<AppT>(a->fun)->fun)) {
            heads.emplace_back(FAAnon{as<AppT>(a->fun)->arg});
            cur = &a->arg;
        } else {
            return {prependAll(std::move(heads), FunArgs{}), *cur};
        }
    }
}

Type joinFunArgs(const FunArgs& args, Type r) {
    std::vector<const FunArg*> a;
    for (const FunArgs* cur = &args; const FunArgs* rest = restOf(cur->node().v); cur = rest) a.push_back(&cur->node().v);
    for (std::size_t i = a.size(); i-- > 0;) {
        const FunArg& layer = *a[i];
        if (const auto* c = std::get_if<FACxt>(&layer)) {
            if (i > 0) {
                if (const auto* f = std::get_if<FAForalls>(a[i - 1])) {
                    if (const auto* inv = std::get_if<ForallInvis>(&f->telescope)) {
                        r = ForallT{inv->binders, c->context, std::move(r)};
                        --i;
                        continue;
                    }
                }
            }
            r = ForallT{{}, c->context, std::move(r)};
        } else if (const auto* f = std::get_if<FAForalls>(&layer)) {
            if (const auto* vis = std::get_if<ForallVis>(&f->telescope)) r = ForallVisT{vis->binders, std::move(r)};
            else r = ForallT{std::get<ForallInvis>(f->telescope).binders, {}, std::move(r)};
        } else {
            r = arrowT(std::get<FAAnon>(layer).kind, std::move(r));
        }
    }
    return r;
}

std::vector<Type> funArgTypes(const FunArgs& a) {
    std::vector<Type> out;
    for (const FunArgs* cur = &a; const FunArgs* rest = restOf(cur->node().v); cur = rest) {
        const FunArg& layer = cur->node().v;
        if (const auto* f = std::get_if<FAForalls>(&layer)) {
            std::visit([&](const auto& tele) {
                for (const auto& b : tele.binders) out.push_back(binderAsType(b));
            }, f->telescope);
        } else if (const auto* c = std::get_if<FACxt>(&layer)) {
            out.insert(out.end(), c->context.begin(), c->context.end());
        } else {
            out.push_back(std::get<FAAnon>(layer).kind);
        }
    }
    return out;
}

namespace {
[[noreturn]] void tooFewFunArgs() { errorAt("filterVisFunArgsUpTo.go_fun_args: Too few FunArgs", 1588, 7, 12); }
} // namespace

std::pair<qz::List<std::pair<Type, VisFunArg>>, qz::Lazy<FunArgs>> filterVisFunArgsUpTo(const FunArgs& a, const std::vector<Type>& xs) {
    using Pair = std::pair<Type, VisFunArg>;
    std::vector<Pair> pairs;
    std::size_t x = 0;
    const FunArgs* cur = &a;
    while (x < xs.size()) {
        const FunArg& layer = cur->node().v;
        if (std::holds_alternative<FANil>(layer)) {
            // The pairs made so far stand; the error waits for whoever reads past them.
            return {qz::List<Pair>::consAll(std::span<Pair>(pairs), qz::List<Pair>::defer([]() -> qz::List<Pair> { tooFewFunArgs(); })),
                    qz::Lazy<FunArgs>([]() -> FunArgs { tooFewFunArgs(); })};
        }
        if (const auto* anon = std::get_if<FAAnon>(&layer)) {
            pairs.emplace_back(xs[x++], VisFAAnon{anon->kind});
        } else if (const auto* f = std::get_if<FAForalls>(&layer); f && std::holds_alternative<ForallVis>(f->telescope)) {
            const auto& bs = std::get<ForallVis>(f->telescope).binders;
            std::size_t b = 0;
            while (b < bs.size() && x < xs.size()) pairs.emplace_back(xs[x++], VisFADep{bs[b++]});
            if (b < bs.size())
                return {qz::List<Pair>::fromVector(std::move(pairs)),
                        qz::Lazy<FunArgs>::ready(FAForalls{ForallVis{std::vector<TyVarBndrUnit>(bs.begin() + static_cast<std::ptrdiff_t>(b), bs.end())}, f->rest})};
        } // contexts and invisible foralls are skipped
        cur = restOf(layer);
    }
    return {qz::List<Pair>::fromVector(std::move(pairs)), qz::Lazy<FunArgs>::ready(*cur)};
}

namespace detail {
std::pair<std::vector<TyVarBndrUnit>, FunArgs> bindAnonymous(Quasi& env, const FunArgs& a) {
    std::vector<TyVarBndrUnit> bs;
    std::vector<FunArg> heads = headsOf(a);
    for (FunArg& layer : heads) {
        if (const auto* anon = std::get_if<FAAnon>(&layer)) {
            TyVarBndrUnit b = KindedTV<Unit>{env.qNewName(U"x"), Unit{}, anon->kind};
            bs.push_back(b);
            layer = FAForalls{ForallVis{{std::move(b)}}};
        } else if (const auto* f = std::get_if<FAForalls>(&layer)) {
            if (const auto* vis = std::get_if<ForallVis>(&f->telescope)) bs.insert(bs.end(), vis->binders.begin(), vis->binders.end());
        }
    }
    return {std::move(bs), prependAll(std::move(heads), FunArgs{})};
}
} // namespace detail

Q<std::pair<std::vector<TyVarBndrUnit>, FunArgs>> bindAnonymousKindArguments(FunArgs a) {
    return Q<std::pair<std::vector<TyVarBndrUnit>, FunArgs>>::action([a = std::move(a)](Quasi& env) { return bindAnonymous(env, a); });
}

FunctionType splitFunctionType(const Type& t) {
    FunctionType out{{}, {}, {}, t};
    const Type* cur = &t;
    for (;;) {
        if (const auto* f = as<ForallT>(*cur)) {
            out.binders.insert(out.binders.end(), f->binders.begin(), f->binders.end());
            out.context.insert(out.context.end(), f->context.begin(), f->context.end());
            cur = &f->body;
        } else if (const auto* a = as<AppT>(*cur); a && as<AppT>(a->fun) && as<ArrowT>(as<AppT>(a->fun)->fun)) {
            out.arguments.push_back(as<AppT>(a->fun)->arg);
            cur = &a->arg;
        } else {
            out.result = *cur;
            return out;
        }
    }
}

// ---- matching ----

namespace {

void matchStep(const Type& o, const Type& i, Renaming& m, Cxt& cs) {
    deep([&] {
        if (const auto* oa = as<AppT>(o)) {
            if (const auto* ia = as<AppT>(i)) {
                matchStep(oa->fun, ia->fun, m, cs);
                matchStep(oa->arg, ia->arg, m, cs);
            } else if (const auto* is = as<SigT>(i)) {
                matchStep(o, is->type, m, cs);
            }
        } else if (const auto* os = as<SigT>(o)) {
            matchStep(os->type, i, m, cs);
        } else if (const auto* ov = as<VarT>(o)) {
            if (const auto* iv = as<VarT>(i)) {
                if (iv->name == ov->name) return;
                if (const auto* e = m.find(iv->name)) {
                    if (e->second != ov->name) cs.insert(cs.begin(), equalPred(o, i));
                    return;
                }
                m = DM::insert(iv->name, ov->name, m);
            } else {
                cs.insert(cs.begin(), equalPred(o, i));
            }
        } else if (const auto* is = as<SigT>(i)) {
            matchStep(o, is->type, m, cs);
        }
    });
}

void addConstraints(Cxt& into, const Cxt& cs) {
    for (const Type& c : cs)
        if (std::find(into.begin(), into.end(), c) == into.end()) into.push_back(c);
}

} // namespace

std::pair<Renaming, Cxt> matchTypeArguments(const std::vector<Type>& outer, const std::vector<Type>& inner) {
    // Folded from the right; each constraint goes in front of those found before it.
    Renaming m;
    Cxt cs;
    for (std::size_t k = std::min(outer.size(), inner.size()); k-- > 0;) matchStep(outer[k], inner[k], m, cs);
    return {std::move(m), std::move(cs)};
}

std::pair<Renaming, Cxt> closeMatchOverKinds(const KindMap& innerKinds, const KindMap& outerKinds, std::pair<Renaming, Cxt> match) {
    Renaming total = std::move(match.first);
    Cxt constraints;
    addConstraints(constraints, match.second);
    Renaming current = total;
    // A round matches the kinds of the pairs the round before added. Hand-written kinds may be
    // cyclic (a :: a): stop when a round adds no pair that is not already known.
    for (;;) {
        std::vector<Type> kns, kps;
        for (const auto& [p, n] : current) {
            const auto* kp = innerKinds.find(p);
            const auto* kn = outerKinds.find(n);
            if (kp && kn) {
                kps.push_back(kp->second);
                kns.push_back(kn->second);
            }
        }
        auto [m2, cs2] = matchTypeArguments(kns, kps);
        // A round that renames nothing may still equate kinds (b :: * against a :: k).
        addConstraints(constraints, cs2);
        if (m2.null()) break;
        bool added = false;
        for (const auto& e : m2) {
            const auto* known = total.find(e.first);
            if (!known || known->second != e.second) added = true;
        }
        total = DM::union_(total, m2);
        if (!added) break;
        current = std::move(m2);
    }
    return {std::move(total), std::move(constraints)};
}

namespace {
KindMap annotatedKinds(const Type& t) {
    return deep([&]() -> KindMap {
        if (const auto* a = as<AppT>(t)) return DM::union_(annotatedKinds(a->fun), annotatedKinds(a->arg));
        if (const auto* s = as<SigT>(t)) {
            if (const auto* v = as<VarT>(s->type)) return DM::insert(v->name, s->kind, annotatedKinds(s->kind));
            return DM::union_(annotatedKinds(s->type), annotatedKinds(s->kind));
        }
        if (as<ForallT>(t) || as<ForallVisT>(t)) errorAt("`forall` type used in data family pattern", 1238, 19, 24);
        return KindMap{};
    });
}
} // namespace

qz::Lazy<KindMap> binderKindMap(const std::vector<TyVarBndrUnit>& bs) {
    // Made when it is first consulted: a binder whose kind is a forall type fails only then.
    return qz::Lazy<KindMap>([bs] {
        KindMap out;
        for (const auto& b : bs) {
            KindMap one;
            if (const auto* k = std::get_if<KindedTV<Unit>>(&b)) one = DM::insert(k->name, k->kind, annotatedKinds(k->kind));
            else one = DM::singleton(tvName(b), Type(StarT{}));
            out = DM::union_(out, one);
        }
        return out;
    });
}

std::vector<Type> annotateVariableKinds(const std::vector<TyVarBndrUnit>& bs, const std::vector<Type>& ts) {
    std::vector<Type> out;
    for (std::size_t k = 0; k < std::min(bs.size(), ts.size()); ++k) {
        if (as<VarT>(ts[k])) out.push_back(SigT{ts[k], tvKind(bs[k])});
        else out.push_back(ts[k]);
    }
    return out;
}

} // namespace qz::Language::Lomen::Zyntax::Datatype
