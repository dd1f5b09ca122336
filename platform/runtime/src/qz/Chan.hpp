#pragma once
// Unbounded channels: a linked stream of MVar holes with a read end and a write end, so that
// dupChan can give a second reader that sees everything written from then on. Reading and
// writing are interruption points (the MVar waits) and leave the channel whole when an
// asynchronous exception arrives mid-step.
#include "qz/List.hpp"
#include "qz/MVar.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace qz {

template <class A>
class Chan {
    struct Item;
    using Stream = MVar<std::shared_ptr<Item>>;
    struct Item {
        A value;
        Stream next;
        Item(A v, Stream n) : value(std::move(v)), next(std::move(n)) {}
        // Unread items form a chain as long as the channel; free it without recursion.
        // Only links that nothing else can reach are cut: a hole another read end still
        // holds stays whole.
        ~Item() {
            std::shared_ptr<Item> n = unlink(next);
            while (n && n.use_count() == 1) n = unlink(n->next);
        }
        static std::shared_ptr<Item> unlink(const Stream& s) {
            if (!s.unique()) return nullptr;
            auto t = s.tryTake();
            return t ? std::move(*t) : nullptr;
        }
    };

public:
    // newChan
    Chan() {
        Stream hole;
        read_ = MVar<Stream>(hole);
        write_ = MVar<Stream>(hole);
    }

    // writeChan
    void write(A x) const {
        Stream hole;
        auto item = std::make_shared<Item>(std::move(x), hole);
        mask_([&] {
            Stream old = write_.take();
            old.put(std::move(item));
            write_.put(std::move(hole));
        });
    }
    // readChan: waits for the next item.
    A read() const {
        return mask([&](const Restore& restore) {
            Stream s = read_.take();
            try {
                std::shared_ptr<Item> item = restore([&] { return s.read(); });
                read_.put(item->next);
                return item->value;
            } catch (...) {
                read_.put(std::move(s));
                throw;
            }
        });
    }
    // dupChan: a new read end starting at the current write position.
    Chan dup() const {
        Chan c(Uninit{});
        c.read_ = MVar<Stream>(write_.read());
        c.write_ = write_;
        return c;
    }
    // writeList2Chan
    void writeList(const std::vector<A>& xs) const {
        for (const A& x : xs) write(x);
    }

    friend bool operator==(const Chan& a, const Chan& b) noexcept { return a.read_ == b.read_; }

private:
    struct Uninit {};
    explicit Chan(Uninit) {}
    MVar<Stream> read_, write_;
};

template <class A>
Chan<A> newChan() {
    return Chan<A>();
}
template <class A>
void writeChan(const Chan<A>& c, A x) {
    c.write(std::move(x));
}
template <class A>
A readChan(const Chan<A>& c) {
    return c.read();
}
template <class A>
Chan<A> dupChan(const Chan<A>& c) {
    return c.dup();
}
// getChanContents c: every value read from c from now on, as a lazy list; each cell reads
// (and waits for) its value when it is first demanded.
template <class A>
List<A> getChanContents(const Chan<A>& c) {
    return List<A>::defer([c] {
        A x = c.read();
        return List<A>::cons(std::move(x), getChanContents(c));
    });
}
template <class A>
void writeList2Chan(const Chan<A>& c, const std::vector<A>& xs) {
    c.writeList(xs);
}

} // namespace qz
