#pragma once

// The sizes a piece of work is cut by (pieces of a read, the least count
// worth threads), kept as a struct S whose members default to the program's
// values. A test sets smaller ones for a scope, so that a small input
// crosses the same boundaries a large one does:
//
//     Sizes<ReadAheadSizes>::Scope small({.firstPiece = 16 << 10, .piece = 64 << 10});
//
// The work reads them when it starts, on the thread that starts it; a scope is
// made and ended while no such work runs.
template <class S>
class Sizes {
public:
    static const S& current() { return value(); }

    // Replaces the sizes for its lifetime, then puts the previous ones back.
    class Scope {
    public:
        explicit Scope(const S& sizes) : before_(value()) { value() = sizes; }
        ~Scope() { value() = before_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        S before_;
    };

private:
    static S& value()
    {
        static S s;
        return s;
    }
};
