#pragma once
// What every large dialog promises about its size: at its default size no
// field is cut off or outside the part that shows the fields, and it fits a
// laptop screen of 1366 x 768 (about 740 points high with a panel, 700 of
// them inside the window frame); made smaller its fields scroll while OK and
// Abbrechen stay in view. Widgets tests only.
#include "framework/widgets/ClDialog.h"
#include "support/Children.h"
#include "support/Shots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace dialogfit {

// The fields shown now; answers how many were checked.
inline int expectShownFieldsWhole(QWidget* d, QWidget* area)
{
    int checked = 0;
    const QRect shown(area->mapTo(d, QPoint(0, 0)), area->size());
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(d) || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                                    || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
            continue;
        // The line edits inside combo boxes are theirs; the cells and headers of tables too.
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
        if (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget())) continue;
        const QRect inDialog(w->mapTo(d, QPoint(0, 0)), w->size());
        // The row of the exit buttons stands outside the fields' area.
        EXPECT_TRUE((area->isAncestorOf(w) ? shown : d->rect()).contains(inDialog))
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " at " << inDialog.x() << ","
            << inDialog.y();
        const QSize least = w->minimumSizeHint();
        EXPECT_GE(w->width() + 1, std::min(least.width(), 60)) << w->metaObject()->className();
        EXPECT_GE(w->height() + 1, least.height()) << w->metaObject()->className();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
            EXPECT_GE(l->width(), l->fontMetrics().boundingRect(QRect(), int(l->alignment()), l->text()).width())
                << l->text().toStdString();
        }
        ++checked;
    }
    return checked;
}

// At its default size, on every tab: no field cut off, no scroll bar.
inline int expectNoFieldCutOff(ClDialog& d)
{
    QScrollArea* scroll = d.bodyScrollArea();
    EXPECT_NE(scroll, nullptr);
    if (!scroll) return 0;
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the fields fit at the default size";
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    int checked = expectShownFieldsWhole(&d, scroll->viewport());
    for (QTabWidget* tabs : d.findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was) continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            checked += expectShownFieldsWhole(tabs->widget(i), tabs->widget(i));
        }
        tabs->setCurrentIndex(was);
    }
    return checked;
}

// The default size fits the laptop screen; at 1366 x 740 and made much
// smaller the exit buttons stay in view (smaller, the fields scroll).
inline void expectFitsALaptop(ClDialog& d, const QString& folder, const QString& name)
{
    EXPECT_LE(d.width(), 1366);
    EXPECT_LE(d.height(), 700);
    const QSize was = d.size();
    const struct {
        QSize size;
        const char* shot;
        bool scrolls;
    } sizes[] = {{{1366, 740}, "-1366x740.png", false}, {{800, 450}, "-800x450.png", true}};
    for (const auto& s : sizes) {
        d.resize(s.size);
        QApplication::processEvents();
        EXPECT_EQ(d.size(), s.size) << "the window can be made this size";
        EXPECT_TRUE(saveShot(d.grab().toImage(), folder, name + QString::fromLatin1(s.shot)));
        for (QPushButton* b : {childNamed<QPushButton>(d, "okButton"), childNamed<QPushButton>(d, "cancelButton")}) {
            EXPECT_TRUE(b->isVisibleTo(&d));
            EXPECT_TRUE(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size()))) << b->text().toStdString();
        }
        EXPECT_EQ(d.bodyScrollArea()->verticalScrollBar()->isVisible(), s.scrolls) << s.size.width();
    }
    d.resize(was);
    QApplication::processEvents();
}

} // namespace dialogfit
