/*
 * Takes article codes from one line field, passes each to a BarcodeScan together with the front
 * document window, then refreshes that document and the two labels from the scan's state. Return
 * and the button share one path, handle(), and differ only in the flag they pass. The window is a
 * single instance made on first use, so openScanner() resets the scan state before showing it
 * again.
 */
#include "documents/widgets/ClScanner.h"

#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ClScanner::ClScanner(QWidget* parent) : ClMyWindow(parent)
{
    setObjectName(QStringLiteral("ClScanner"));
    setWindowTitle(QStringLiteral("Scanner"));
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    artklBezeichField = new QLabel;
    artklBezeichField->setObjectName(QStringLiteral("artklBezeichField"));
    artklBezeichField->setMinimumWidth(320);
    EAN_ISBNTxt = new QLabel(QStringLiteral("EAN:"));
    EAN_ISBNField = new QLineEdit;
    EAN_ISBNField->setObjectName(QStringLiteral("EAN_ISBNField"));
    anzahl = new QLabel;
    anzahl->setObjectName(QStringLiteral("anzahl"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Artikel:"), artklBezeichField);
    form->addRow(EAN_ISBNTxt, EAN_ISBNField);
    form->addRow(QStringLiteral("Anzahl:"), anzahl);
    outer->addLayout(form);
    moveButton = new QPushButton(QStringLiteral("Übernehmen"));
    moveButton->setObjectName(QStringLiteral("moveButton"));
    // Return belongs to the code field's returnPressed; an auto-default button could be triggered
    // by the same key.
    moveButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(moveButton);
    outer->addLayout(buttons);
    setCentralWidget(central);
    connect(EAN_ISBNField, &QLineEdit::returnPressed, this, [this] { ok(); });
    connect(moveButton, &QPushButton::clicked, this, [this] { move(); });
    resize(420, 160);
}

void ClScanner::openScanner()
{
    scan_.reset();
    showState();
    show();
    raise();
    activateWindow();
    EAN_ISBNField->setFocus();
}

void ClScanner::handle(bool fromScan)
{
    scan_.scan(documents(), documentWindows().frontDocument(), EAN_ISBNField->text(), fromScan);
    // A negative index means that there is no front document window to redraw.
    const int front = documentWindows().frontDocument();
    if (front >= 0) documentWindows().redisplay(front);
    showState();
    // With the old code selected, the next scan replaces it instead of being appended to it.
    EAN_ISBNField->selectAll();
    EAN_ISBNField->setFocus();
}

void ClScanner::ok() { handle(true); }
void ClScanner::move() { handle(false); }

void ClScanner::showState()
{
    artklBezeichField->setText(scan_.designation());
    anzahl->setText(QString::number(scan_.quantity()));
}

namespace {
QPointer<ClScanner>& shared()
{
    static QPointer<ClScanner> w;
    return w;
}
} // namespace

ClScanner* scannerWindow()
{
    // The QPointer turns null when the window is destroyed, so the next call makes a new one.
    if (!shared()) shared() = new ClScanner;
    return shared();
}

void resetScannerWindow() { delete shared().data(); }
