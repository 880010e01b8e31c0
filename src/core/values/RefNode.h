#pragma once

// Base of the shared containers. Values live on one thread at a time, so the
// count is a plain integer.
struct RefNode {
    int refs = 1;
};

// Intrusive handle: copying shares the node, like the platform's mutable
// containers. A moved-from handle is an empty container: it gets a new node of
// its own when it is next used.
template <class Node>
class RefHandle {
public:
    explicit RefHandle(Node* n) : n_(n) {}
    RefHandle(const RefHandle& o) : n_(o.node()) { ++n_->refs; }
    RefHandle(RefHandle&& o) noexcept : n_(o.n_) { o.n_ = nullptr; }
    RefHandle& operator=(const RefHandle& o)
    {
        Node* on = o.node();
        if (n_ != on) {
            ++on->refs;
            release();
            n_ = on;
        }
        return *this;
    }
    RefHandle& operator=(RefHandle&& o) noexcept
    {
        if (this != &o) {
            release();
            n_ = o.n_;
            o.n_ = nullptr;
        }
        return *this;
    }
    ~RefHandle() { release(); }

    Node* node() const { return n_ ? n_ : fresh(); }

private:
    [[gnu::cold]] Node* fresh() const
    {
        n_ = new Node;
        return n_;
    }
    void release()
    {
        if (n_ && --n_->refs == 0)
            delete n_;
    }
    mutable Node* n_;
};
