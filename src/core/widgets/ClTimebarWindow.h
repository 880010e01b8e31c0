#pragma once
#include "core/shell/ProgressWindow.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window of long operations on the main thread. While it lets the
// event loop run (in slices of 10 ms) the program tick stays idle.
class ClTimebarWindow : public QDialog, public ProgressWindow {
    Q_OBJECT
public:
    explicit ClTimebarWindow(QWidget* parent = nullptr);

    // type 0: a bar from 0 to 1024; type 1: an indeterminate bar.
    void showTimebar(const QString& text, int type) override;
    // progress 0..1024; a non-empty text replaces the remaining-time estimate.
    void doTimebar(double progress, const QString& text2 = QString()) override;
    void setUndetermined() override;
    void hideTimebar(const QString& text) override;

    // The estimate shown for a progress after some seconds.
    static QString remainingText(double elapsedSeconds, double progress);

    QLabel* textline1() const { return textline1_; }
    QLabel* textline2() const { return textline2_; }
    QProgressBar* barScale() const { return barScale_; }
    bool indeterminate() const { return type_; }

private:
    void pump();

    QLabel* textline1_;
    QLabel* textline2_;
    QLabel* stoptext_;
    QProgressBar* barScale_;
    QProgressBar* barWave_;
    QDateTime starttime_;
    bool type_ = false;
    int64_t t_start_ = 0;
};
