/*
 * Shows how far a long operation has come. showTimebar notes the start time, picks the scaled or
 * the busy bar and shows the window; doTimebar updates text and bar during the work; hideTimebar
 * logs the time taken and closes. As the work holds up the event loop, pump runs it for a short
 * slice and sets timebarActive in the shared UI state meanwhile.
 */
#include "core/widgets/ClTimebarWindow.h"

#include "core/state/Globals.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"
#include "core/widgets/UiState.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

ClTimebarWindow::ClTimebarWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      textline1_(new QLabel(this)), textline2_(new QLabel(this)), stoptext_(new QLabel(this)),
      barScale_(new QProgressBar(this)), barWave_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("timebar"));
    // It shows while the user goes on (a save beside the event loop): the keys stay where they were typed.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumWidth(420);
    barScale_->setRange(0, 1024);
    barScale_->setTextVisible(false);
    barWave_->setRange(0, 0);  // busy indicator
    barWave_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textline1_);
    layout->addWidget(barScale_);
    layout->addWidget(barWave_);
    layout->addWidget(textline2_);
    layout->addWidget(stoptext_);
}

void ClTimebarWindow::pump()
{
    // Let the window repaint; user input and sockets wait until the work is done.
    uiState().timebarActive = true;
    // Returns after 10 ms at the latest, or sooner when nothing is pending. Timers and posted
    // events are still delivered, so other code can run in the middle of the operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 10);
    uiState().timebarActive = false;
}

void ClTimebarWindow::showTimebar(const QString& text, int type)
{
    // The remaining-time estimate and the duration logged at the end both count from here.
    t_start_ = msClock();
    type_ = type != 0;
    logMessage(fmt(QStringLiteral("showTB: %@"), text));
    setWindowTitle(g.progName);
    textline1_->setText(text);
    textline2_->clear();
    stoptext_->clear();
    barScale_->setVisible(!type_);
    barWave_->setVisible(type_);
    barScale_->setValue(0);
    starttime_ = programClock().now();
    adjustSize();
    // Comes after adjustSize, because rect must already have the size that fits the texts and the
    // visible bar.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    pump();
}

// Assumes steady speed: the total is elapsed time times 1024 / progress, and the elapsed part is
// taken off. 10 s at progress 256 give 40 - 10 = 30 s. The lower bound of 0.1 avoids a division by
// zero.
QString ClTimebarWindow::remainingText(double elapsedSeconds, double progress)
{
    double p = std::max(progress, 0.1);
    double remaining = elapsedSeconds * 1024.0 / p - elapsedSeconds;
    return fmt(loc(QStringLiteral("Approx. %.0f seconds")), remaining);
}

// A negative progress without a text clears the second line. With the busy bar only the text
// changes, and there is no pump, so it appears when events are next handled.
void ClTimebarWindow::doTimebar(double progress, const QString& text2)
{
    if (!text2.isEmpty()) {
        textline2_->setText(text2);
    } else if (progress >= 0) {
        double elapsed = double(msClock() - t_start_) / 1000.0;
        textline2_->setText(remainingText(elapsed, progress));
    } else {
        textline2_->clear();
    }
    if (!type_) {
        // QProgressBar ignores values outside its range, so they are clamped first: 1100 shows as
        // 1024, -1 as 0.
        barScale_->setValue(int(std::clamp(progress, 0.0, 1024.0)));
        repaint();
        pump();
    }
}

// Keeps the start time. Later doTimebar calls leave the bar alone until showTimebar chooses the
// type again.
void ClTimebarWindow::setUndetermined()
{
    type_ = true;
    barScale_->setVisible(false);
    barWave_->setVisible(true);
    pump();
}

void ClTimebarWindow::hideTimebar(const QString& text)
{
    logMessage(fmt(QStringLiteral("hideTB: %@ %lld ms"), text, msClock() - t_start_));
    close();
}
