#pragma once
#include <QString>

// The progress window of long operations. The core shows it through this
// interface; the windows library implements it, the program wires it.
// Without one nothing is shown.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // type 0: a bar from 0 to 1024; type 1: an indeterminate bar.
    virtual void showTimebar(const QString& text, int type) = 0;
    // progress 0..1024; a non-empty text replaces the remaining-time estimate.
    virtual void doTimebar(double progress, const QString& text2 = QString()) = 0;
    // Only the indeterminate bar keeps moving (type 1 from now on).
    virtual void setUndetermined() = 0;
    virtual void hideTimebar(const QString& text) = 0;
};

ProgressWindow& progressWindow();
// nullptr restores the inert one.
void setProgressWindow(ProgressWindow* w);
