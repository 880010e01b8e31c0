#pragma once

class QPrinter;
class QWidget;

// The print and page-setup panels. The program shows Qt's dialogs; tests
// answer from a script, so that no test waits for a panel.
class PrintPanels {
public:
    virtual ~PrintPanels() = default;
    // The print panel on the printer's settings; false when cancelled.
    virtual bool print(QPrinter& printer, QWidget* parent) = 0;
    // The page-setup panel; false when cancelled.
    virtual bool pageSetup(QPrinter& printer, QWidget* parent) = 0;
};

PrintPanels& printPanels();
void setPrintPanels(PrintPanels* panels);  // nullptr restores the program's own

class QtPrintPanels : public PrintPanels {
public:
    bool print(QPrinter& printer, QWidget* parent) override;
    bool pageSetup(QPrinter& printer, QWidget* parent) override;
};
