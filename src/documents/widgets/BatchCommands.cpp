/*
 * Turns the document list's batch actions into calls on the document store, asking through panels
 * and dialogs where the action needs an answer. The four output actions meet in batch(), which
 * hands stapelausgabe the steps for its mode and lets it walk the marked documents. Printing
 * differs from saving in that its pages gather in one job shared between the steps, so the job has
 * to be ended once the walk is over. The remaining functions pass on to completion, merging, the
 * receivables dialog and the filter's project choice.
 */
#include "documents/widgets/BatchCommands.h"

#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/ui/FilePanels.h"
#include "documents/batch/BatchOutput.h"
#include "documents/batch/FaktMerge.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/output/FaktOutput.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktLayout.h"
#include "documents/widgets/ClEMailBetreff.h"
#include "documents/widgets/ClForderungen.h"
#include "documents/widgets/ClProjektBox.h"
#include "documents/widgets/ClZusammenfassen.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/PrintPanels.h"
#include "forms/widgets/PrintSettings.h"

#include <QPrinter>
#include <memory>

namespace {
QString pdfFileName(const QString& title)
{
    // A slash would be read as a folder separator in the path, so a title such as "Rechnung 12/7"
    // becomes "Rechnung 12-7.pdf".
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QStringLiteral(".pdf");
}

bool askSubject(bool* sendNow) { return eMailBetreff()->open(sendNow) == 0; }

// The batch's print job: the print panel before the first document, then every
// document's pages into the same job, so that a batch printed into a file is
// one file.
struct BatchPrint {
    // The job is built on a reference to this printer. Members are destroyed in reverse order, so
    // the printer has to stay declared before the job to outlive it.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<FormPrintJob> job;
};
BatchPrint& batchPrint()
{
    static BatchPrint p;
    return p;
}

// The copy in the PDF folder comes first, as for one document: without it nothing goes out.
bool printOne(int at, const QString&, int batchPos)
{
    Documents& docs = documents();
    if (!writeFaktPdfCopy(docs, at)) return false;
    FormRows rows;
    if (layoutFaktur(docs, at, rows, false) < 0) return false;
    BatchPrint& run = batchPrint();
    // A position below 2 starts a new job even when an earlier one is still open; later positions
    // join the open job. The old job is dropped before its printer is replaced, because it still
    // refers to that printer.
    if (batchPos < 2 || !run.job) {
        run.job.reset();
        run.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        applyPrintSettings(*run.printer, printSettingsForNextPrint());
        // A cancelled panel leaves the kept settings as they were.
        if (!printPanels().print(*run.printer, nullptr)) {
            run.printer.reset();
            return false;
        }
        run.job = std::make_unique<FormPrintJob>(*run.printer);
    }
    if (run.job->add(rows, !prefBool(KEY("NoPrintLogo"), false))) return true;
    errBox(QStringLiteral("Der Druck konnte nicht ausgeführt werden"));
    return false;
}

// Ends the batch's print job; false when its end failed.
bool finishBatchPrint()
{
    // Without an open job, for instance after a cancelled panel, there is nothing to end and the
    // result is true. The printer's settings are kept for the next print only after a successful
    // end, and are read before the printer is released.
    BatchPrint& run = batchPrint();
    bool ok = true;
    if (run.job) {
        ok = run.job->finish();
        if (ok) keptPrintSettings() = printSettingsOf(*run.printer);
        else errBox(QStringLiteral("Der Druck konnte nicht ausgeführt werden"));
    }
    run.job.reset();
    run.printer.reset();
    return ok;
}

bool saveOne(int at, const QString& title, int)
{
    Documents& docs = documents();
    // The copy step has already run when the save panel opens, so cancelling the panel ends this
    // document with false but does not take the copy back.
    if (!writeFaktPdfCopy(docs, at)) return false;
    const QString path = saveFilePanel(KEY("LastPDFDirectory"), QStringLiteral("Als PDF sichern"), pdfFileName(title),
                                       QStringLiteral("pdf"), QString());
    if (path.isEmpty()) return false;
    QString why;
    if (writeFaktPdf(docs, at, path, &why)) return true;
    errBox(QStringLiteral("Das PDF konnte nicht gesichert werden.|%1|%2").arg(path, why));
    return false;
}

int batch(const std::vector<int>& marked, OutputMode mode)
{
    BatchSteps steps;
    steps.askSubject = askSubject;
    // The two mail modes set no deliver step here and leave the sending to stapelausgabe.
    if (mode == OutputMode::print) steps.deliver = printOne;
    if (mode == OutputMode::savePdf) steps.deliver = saveOne;
    const int result = stapelausgabe(documents(), marked, mode, steps);
    // The job is ended whatever the walk returned, so pages added before a stop are still
    // finished. A failed end replaces the result with -1.
    if (mode == OutputMode::print && !finishBatchPrint()) return -1;
    return result;
}
} // namespace

int stapeldruck(const std::vector<int>& marked) { return batch(marked, OutputMode::print); }
int savePDF(const std::vector<int>& marked) { return batch(marked, OutputMode::savePdf); }
int emailPDF(const std::vector<int>& marked) { return batch(marked, OutputMode::mailPdf); }
int emailText(const std::vector<int>& marked) { return batch(marked, OutputMode::mailText); }

int erledigen(const std::vector<int>& marked) { return erledigeFakturen(documents(), marked); }

Link zusammenfassen(const std::vector<int>& marked)
{
    if (marked.empty() || zusammenfassenDialog()->openZusammenfassen() != 0) return 0;
    const Link merged = ::zusammenfassen(documents(), marked);
    if (merged == 0) return 0;
    // The merge returns a Link, while windows open by table index, hence the lookup. The Link is
    // returned even if no index is found.
    const int at = findFakturByLink(documents(), merged);
    if (at >= 0) documentWindows().openDocument(at);
    return merged;
}

int showForderungen(const std::vector<int>&) { return forderungenDialog()->openForderungen(); }

int64_t openProjektFilter(bool hide) { return projektBox()->openProjektBox(persons().groupArray(), hide); }
