/*
 * Declares message() and ask() as blocking calls: each returns only after its modal box has
 * closed.
 */
#pragma once
#include "platform/Prompter.h"

// The program's prompter: Qt message boxes.
class QtPrompter : public Prompter {
public:
    void beep() override;
    void message(const QString& title, const QString& text) override;
    int ask(const QString& title, const QString& text, const QStringList& buttons,
            int defaultIndex, int escapeIndex, Style style) override;
};
