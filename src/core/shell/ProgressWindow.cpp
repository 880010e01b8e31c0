/*
 * Gives long operations a progress window to call at any time; until one is set, the calls do
 * nothing.
 */
#include "core/shell/ProgressWindow.h"

namespace {
class NoProgressWindow : public ProgressWindow {
public:
    void showTimebar(const QString&, int) override {}
    void doTimebar(double, const QString&) override {}
    void setUndetermined() override {}
    void hideTimebar(const QString&) override {}
};
NoProgressWindow inert;
ProgressWindow* current = &inert;
} // namespace

ProgressWindow& progressWindow() { return *current; }
// Ownership stays with the caller.
void setProgressWindow(ProgressWindow* w) { current = w ? w : &inert; }
