/*
 * Keeps no state: each dialog is built, run and dropped within one call, and the caller waits
 * until it closes. runModal() waits for the given run to end instead.
 */
#pragma once
#include "platform/Prompter.h"

// The program's prompter: Qt message boxes and file dialogs.
class QtPrompter : public Prompter {
public:
    void beep() override;
    void message(const QString& title, const QString& text, Style style) override;
    int ask(const QString& title, const QString& text, const QStringList& buttons,
            int defaultIndex, int escapeIndex, Style style) override;
    PanelAnswer panel(const PanelRequest& request) override;
    std::optional<QString> password(const QString& title, const QString& prompt) override;
    void runModal(ModalRun& run) override;
};
