#pragma once
#include <QString>
#include <QStringList>

// Every message box, question and modal panel of the program goes through one
// prompter, so that tests can answer them from a script.
class Prompter {
public:
    enum class Style { Information, Warning };

    virtual ~Prompter() = default;
    virtual void beep() = 0;
    // A modal message with the single button "OK".
    virtual void message(const QString& title, const QString& text) = 0;
    // A modal question. The buttons are given in display order; the answer is
    // the index of the button chosen. Return chooses defaultIndex, Escape escapeIndex.
    virtual int ask(const QString& title, const QString& text, const QStringList& buttons,
                    int defaultIndex, int escapeIndex, Style style) = 0;
};

// The prompter in force; nullptr restores the program's own (Qt dialogs).
Prompter& prompter();
void setPrompter(Prompter* p);
