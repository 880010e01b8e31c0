#pragma once
#include "core/state/Globals.h"

// While it lives, a dialog opened modally runs no modal loop of its own and
// a closing dialog ends none (g.noModal): a dialog stepping to its next record
// stays in the one loop it runs, and batch work opens its dialogs without
// waiting. The value before is restored however the scope is left, so the
// switch can never stay set.
class NoModalGuard {
public:
    NoModalGuard() : before_(g.noModal) { g.noModal = 1; }
    ~NoModalGuard() { g.noModal = before_; }
    NoModalGuard(const NoModalGuard&) = delete;
    NoModalGuard& operator=(const NoModalGuard&) = delete;

private:
    uint8_t before_;
};
