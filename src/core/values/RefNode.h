#pragma once

// Base of the shared containers. Values live on one thread at a time, so the
// count is a plain integer.
struct RefNode {
    int refs = 1;
};

// Intrusive handle: copying shares the node, like the platform's mutable containers.
template <class Node>
class RefHandle {
public:
    explicit RefHandle(Node* n) : n_(n) {}
    RefHandle(const RefHandle& o) : n_(o.n_) { ++n_->refs; }
    RefHandle(RefHandle&& o) noexcept : n_(o.n_) { o.n_ = nullptr; }
    RefHandle& operator=(const RefHandle& o)
    {
        if (n_ != o.n_) {
            ++o.n_->refs;
            release();
            n_ = o.n_;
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

    Node* node() const { return n_; }
    // Hands the node over to a Value, which then owns the reference.
    Node* take()
    {
        Node* n = n_;
        n_ = nullptr;
        return n;
    }

private:
    void release()
    {
        if (n_ && --n_->refs == 0)
            delete n_;
    }
    Node* n_;
};
