#pragma once
#include "forms/widgets/PrintPanels.h"

#include <QPrinter>
#include <QString>

// The print panel of a test: prints into a PDF file, or is cancelled.
struct PdfPrintPanels : PrintPanels {
    bool print(QPrinter& printer, QWidget*) override
    {
        ++shown;
        if (!accept) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return true;
    }
    bool pageSetup(QPrinter&, QWidget*) override { return false; }
    bool accept = true;
    int shown = 0;
    QString output;
};
