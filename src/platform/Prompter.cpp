#include "platform/Prompter.h"

#include <cstdio>

namespace {
// Where no one can be asked: a tool run at build time, a test of the logic.
class NoPrompter : public Prompter {
public:
    void beep() override {}
    void message(const QString&, const QString& text, Style) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    int ask(const QString&, const QString& text, const QStringList&, int, int escapeIndex, Style) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return escapeIndex;
    }
    PanelAnswer panel(const PanelRequest&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    // No one to answer: the dialog ends as its close box would end it.
    void runModal(ModalRun& run) override
    {
        if (!run.modalEnded()) run.closeBox();
    }
};
NoPrompter inert;
Prompter* current = &inert;
} // namespace

Prompter& prompter() { return *current; }
void setPrompter(Prompter* p) { current = p ? p : &inert; }
