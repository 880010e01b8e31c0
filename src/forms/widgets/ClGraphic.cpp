/*
 * Previews finished form rows in a scrolling window, prints them and saves them as a PDF. setData
 * has to come first: it hands one set of rows to the view and keeps it for printView and savePDF,
 * which return false without it. The pdf flag given there is passed on to the view, the print and
 * the file alike, so the three agree about backgrounds.
 */
#include "forms/widgets/ClGraphic.h"

#include "core/messages/MessageBoxes.h"
#include "forms/draw/PdfOutput.h"
#include "forms/widgets/ClGraphicView.h"
#include "forms/widgets/PrintPanels.h"
#include "forms/widgets/PrintSettings.h"

#include <QKeyEvent>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

// View and scroll area are made without a parent: setWidget and setCentralWidget take them over,
// so the window deletes both.
ClGraphic::ClGraphic(QWidget* parent)
    : ClMyWindow(parent), graphicView_(new ClGraphicView), scrollView_(new QScrollArea)
{
    setObjectName(QStringLiteral("Graphic"));
    scrollView_->setWidget(graphicView_);
    scrollView_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollView_->setBackgroundRole(QPalette::Dark);
    QToolBar* toolbar = addToolBar(QStringLiteral("Vorschau"));
    toolbar->setObjectName(QStringLiteral("GraphicToolbar"));
    toolbar->setMovable(false);
    toolbar->addAction(QStringLiteral("Drucken …"), this, &ClGraphic::print);
    toolbar->addAction(QStringLiteral("Papierformat …"), this, [this] { runPageSetup(this); });
    setCentralWidget(scrollView_);
    resize(860, 700);  // fits a screen of 768 lines with the desktop's panel
}

void ClGraphic::setData(const FormRows& rows, const QString& header, bool pdf)
{
    // The window keeps its own copy, so it does not depend on the caller's rows; the view shares
    // that copy as const.
    rows_ = std::make_shared<const FormRows>(rows);
    withBackgrounds_ = pdf;
    graphicView_->setData(rows_, pdf);
    scrollView_->verticalScrollBar()->setValue(0);
    setWindowTitle(header);
}

void ClGraphic::showWindow(bool bringToFront)
{
    show();
    if (bringToFront) {
        raise();
        activateWindow();
    }
}

void ClGraphic::print() { printView(true); }

bool ClGraphic::printView(bool showPanel)
{
    if (!rows_) return false;
    QPrinter printer(QPrinter::HighResolution);
    // The kept settings go into the printer before the panel opens, so it starts from them. They
    // are replaced only after the print succeeded.
    applyPrintSettings(printer, printSettingsForNextPrint());
    // A cancelled panel leaves the kept settings as they were.
    if (showPanel && !printPanels().print(printer, this)) return false;
    if (!printFormRows(printer, *rows_, withBackgrounds_)) {
        errBox(QStringLiteral("Der Druck konnte nicht ausgeführt werden"));
        return false;
    }
    keptPrintSettings() = printSettingsOf(printer);
    return true;
}

bool ClGraphic::savePDF(const QString& path)
{
    if (!rows_) return false;
    QString error;
    if (saveFormPdf(*rows_, path, withBackgrounds_, &error)) return true;
    errBox(QStringLiteral("PDF-Datei konnte nicht gesichert werden||") + error);
    return false;
}

void ClGraphic::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = scrollView_->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home: v->setValue(v->minimum()); return;
    case Qt::Key_End: v->setValue(v->maximum()); return;
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Left: scrollView_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: scrollView_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    // An ignored key event goes on to the parent widget.
    default: event->ignore(); return;
    }
}

// The window comes back filled but not yet shown; showWindow does that. Closing deletes it, so a
// pointer kept longer must not be used after that.
ClGraphic* openGraphicWindow(const FormRows& rows, const QString& header, bool pdf)
{
    auto* w = new ClGraphic;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setData(rows, header, pdf);
    return w;
}
