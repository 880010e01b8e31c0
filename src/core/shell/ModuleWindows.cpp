/*
 * Hands out the module windows set at the moment, at first an object that knows no window, so
 * queries get an answer without a user interface.
 */
#include "core/shell/ModuleWindows.h"

namespace {
class NoModuleWindows : public ModuleWindows {
public:
    bool exists(const QString&) const override { return false; }
    bool isVisible(const QString&) const override { return false; }
    // A default QRect is invalid.
    QRect frame(const QString&) const override { return QRect(); }
    void open(const QString&) override {}
    void showInfoline(const QString&) override {}
};
NoModuleWindows inert;
ModuleWindows* current = &inert;
} // namespace

ModuleWindows& moduleWindows() { return *current; }
void setModuleWindows(ModuleWindows* w) { current = w ? w : &inert; }
