#pragma once
// Timing a list window as the user meets it: from a key or a header click sent
// through the application to the list's frame painted, under the offscreen
// platform. What a benchmark prints beside these is its floor.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

// Notes that a widget was painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~PaintWatch() override { w_->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }

private:
    QWidget* w_;
};

inline int64_t nowUs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.nsecsElapsed() / 1000;
}

// Runs the events until none is left that is due now (the window drawn).
inline void settle()
{
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// Runs the events until the viewport was painted (at most two seconds); the
// microseconds since `start`.
inline int64_t untilPainted(PaintWatch& watch, int64_t start)
{
    while (!watch.painted && nowUs() - start < 2'000'000) QApplication::processEvents();
    return nowUs() - start;
}

// A key with its text pressed and released on `target`, until `view` shows
// the result painted: microseconds.
inline int64_t keyToPaint(QWidget* target, QAbstractItemView* view, QChar c)
{
    settle();
    PaintWatch watch(view->viewport());
    const int key = c == QLatin1Char(' ') ? Qt::Key_Space : c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : int(c.unicode());
    const int64_t start = nowUs();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
    return untilPainted(watch, start);
}

// A click on the header of column `section` until the list is painted again: microseconds.
inline int64_t headerClickToPaint(QTableView* view, int section)
{
    settle();
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    PaintWatch watch(view->viewport());
    const int64_t start = nowUs();
    const QPointF local(at), global(header->viewport()->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    return untilPainted(watch, start);
}

// The smallest and largest of a few figures, in milliseconds.
struct Spread {
    std::vector<double> ms;
    void add(int64_t us) { ms.push_back(double(us) / 1000.0); }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

} // namespace bench
