/*
 * Gives the print code one replaceable place to ask for panels: a panel set from outside wins,
 * otherwise a Qt one made on first use answers.
 */
#include "forms/widgets/PrintPanels.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
PrintPanels* installed = nullptr;
}

PrintPanels& printPanels()
{
    static QtPrintPanels own;
    return installed ? *installed : own;
}

// The object is not owned here; it must live until another one or nullptr is set.
void setPrintPanels(PrintPanels* panels) { installed = panels; }

bool QtPrintPanels::print(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrintPanels::pageSetup(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Papierformat"));
    return dialog.exec() == QDialog::Accepted;
}
