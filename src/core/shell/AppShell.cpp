#include "core/shell/AppShell.h"

namespace {
class NoAppShell : public AppShell {
public:
    void loadInterface(const QString&) override {}
    void showCompany() override {}
    void fillAppMenu() override {}
    void showDiagnosticItems(bool) override {}
    void activate() override {}
    bool closeAllOwnWindows() override { return false; }
};
NoAppShell inert;
AppShell* current = &inert;
} // namespace

AppShell& appShell() { return *current; }
void setAppShell(AppShell* s) { current = s ? s : &inert; }
