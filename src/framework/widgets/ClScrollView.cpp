/*
 * Scrolls its area from the keyboard by setting the two scroll bars directly, and leaves other
 * keys to QScrollArea.
 */
#include "framework/widgets/ClScrollView.h"

#include <QKeyEvent>
#include <QScrollBar>

ClScrollView::ClScrollView(QWidget* parent) : QScrollArea(parent)
{
    verticalScrollBar()->setSingleStep(lineStep);
    horizontalScrollBar()->setSingleStep(lineStep);
}

void ClScrollView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    switch (event->key()) {
    // setValue keeps within the bar's range: at 20, Up asks for 20 - 60 = -40 and stops at the
    // minimum.
    case Qt::Key_Up: v->setValue(v->value() - 2 * lineStep); break;
    case Qt::Key_Down: v->setValue(v->value() + 2 * lineStep); break;
    case Qt::Key_Left: h->setValue(h->value() - 2 * lineStep); break;
    case Qt::Key_Right: h->setValue(h->value() + 2 * lineStep); break;
    case Qt::Key_Home: v->setValue(v->minimum()); break;
    case Qt::Key_End: v->setValue(v->maximum()); break;
    // Returns before accept(), so the base class decides whether the event is taken.
    default: QScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}
