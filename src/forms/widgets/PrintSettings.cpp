/*
 * Carries print settings from one print to the next and runs the print jobs themselves. Settings
 * are copied out of a QPrinter and back into one; the shared set comes from the page setup, the
 * kept set from an earlier print, and a flag in the UI state decides between them. FormPrintJob
 * holds one painter open over all layouts added, so they end up in a single job.
 */
#include "forms/widgets/PrintSettings.h"

#include "core/state/Globals.h"
#include "core/widgets/UiState.h"
#include "forms/draw/ItemPainter.h"
#include "forms/draw/PagePainter.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/PrintPanels.h"

#include <QPainter>

PrintSettings printSettingsOf(const QPrinter& printer)
{
    PrintSettings s;
    s.valid = true;
    s.printerName = printer.printerName();
    s.layout = printer.pageLayout();
    s.copies = printer.copyCount();
    s.duplex = printer.duplex();
    s.colorMode = printer.colorMode();
    s.outputFormat = printer.outputFormat();
    s.outputFileName = printer.outputFileName();
    return s;
}

void applyPrintSettings(QPrinter& printer, const PrintSettings& s)
{
    // PDF output needs a file name and no printer; an empty printer name leaves the printer
    // object's own choice in place.
    if (s.outputFormat == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.outputFileName);
    } else if (!s.printerName.isEmpty()) {
        printer.setPrinterName(s.printerName);
    }
    if (s.layout.isValid()) printer.setPageLayout(s.layout);
    printer.setCopyCount(std::max(s.copies, 1));
    printer.setDuplex(s.duplex);
    printer.setColorMode(s.colorMode);
}

PrintSettings& sharedPrintSettings()
{
    static PrintSettings s = [] {
        PrintSettings d;
        // Without a paper size in g, the page is 595 x 842 points, which is A4.
        const double w = g.paperWidth > 0 ? g.paperWidth : 595.0, h = g.paperHeight > 0 ? g.paperHeight : 842.0;
        d.layout = QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                               QPageLayout::Point);
        return d;
    }();
    return s;
}

PrintSettings& keptPrintSettings()
{
    static PrintSettings s;
    return s;
}

PrintSettings printSettingsForNextPrint()
{
    // The flag is used up by this call: after a page setup the first call answers the shared
    // settings, the following one the kept settings again if they are valid.
    if (!keptPrintSettings().valid || uiState().pageSetUp) {
        uiState().pageSetUp = false;
        return sharedPrintSettings();
    }
    return keptPrintSettings();
}

bool runPageSetup(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    applyPrintSettings(printer, sharedPrintSettings());
    // Cancelling returns before anything is stored, so the shared settings, g and the flag stay as
    // they were.
    if (!printPanels().pageSetup(printer, parent)) return false;
    sharedPrintSettings() = printSettingsOf(printer);
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size();
    if (!paper.isEmpty()) {
        g.paperWidth = paper.width();
        g.paperHeight = paper.height();
    }
    uiState().pageSetUp = true;
    return true;
}

bool printFormRows(QPrinter& printer, const FormRows& rows, bool withBackgrounds)
{
    FormPrintJob job(printer);
    // After a failed add, finish is skipped and the job's destructor ends the painter.
    return job.add(rows, withBackgrounds) && job.finish();
}

FormPrintJob::FormPrintJob(QPrinter& printer) : printer_(printer) { printer_.setFullPage(true); }

FormPrintJob::~FormPrintJob()
{
    // Reached with an active painter when the job was dropped without finish; the painter has to
    // end while the printer still exists.
    if (painter_ && painter_->isActive()) painter_->end();
}

bool FormPrintJob::add(const FormRows& rows, bool withBackgrounds)
{
    if (failed_) return false;
    // The painter starts with the first layout, so a job that gets none does not start printing.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_)) {
            failed_ = true;
            return false;
        }
    }
    QPainter& painter = *painter_;
    const double dpi = painterDpi(painter);
    const QSizeF paper = printer_.pageLayout().fullRect(QPageLayout::Point).size();
    const double w = rows.geometry.pageWidth(), h = rows.geometry.pageHeight();
    // The smaller ratio keeps the whole page on the paper in proportion: 595 x 842 points on paper
    // of 420 x 595 gives min(0.706, 0.707) = 0.706. Empty sizes print unscaled.
    const double fit = paper.isEmpty() || w <= 0 || h <= 0 ? 1.0 : std::min(paper.width() / w, paper.height() / h);
    const int pages = std::max(rows.pageCount(), 1);
    for (int p = 0; p < pages; ++p) {
        // Beginning the painter already opens the first page, so a new one is asked for from the
        // second on. pages_ counts across add calls, which also separates one layout from the
        // next.
        if (pages_ && !printer_.newPage()) {
            failed_ = true;
            return false;
        }
        painter.save();
        // Maps points to device dots: at 600 dpi and fit 1 a point is 8.33 dots. The save and
        // restore around it keep the scale from building up from page to page.
        painter.scale(dpi / 72.0 * fit, dpi / 72.0 * fit);
        drawFormPageWithBackground(painter, rows, p, QPointF(0, 0), dpi, withBackgrounds);
        painter.restore();
        ++pages_;
    }
    return true;
}

bool FormPrintJob::finish()
{
    // A job without any page counts as a success.
    if (!painter_) return !failed_;
    const bool ended = painter_->end();
    painter_.reset();
    return ended && !failed_;
}
