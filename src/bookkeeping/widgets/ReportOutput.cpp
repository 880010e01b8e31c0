/*
 * Produces the bookkeeping reports as rows and sends them to the printer or into a text file. The
 * account reports and the statements look up their form by tag or code and share outputReport,
 * which starts the run, asks for the destination, places the rows through a callback and then
 * prints them or writes the text. The depreciation table has its own layout function and goes to
 * the print panel without that question.
 */
#include "bookkeeping/widgets/ReportOutput.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/reports/ReportNames.h"
#include "bookkeeping/reports/ReportRows.h"
#include "bookkeeping/reports/ReportRun.h"
#include "core/messages/MessageBoxes.h"
#include "core/ui/FilePanels.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/ClGraphic.h"

#include <QWidget>
#include <functional>

namespace {

enum class Output { Cancel, File, Print };

// The first button changes its meaning: with withCancel it cancels, without it it stands for the
// file. The two cases therefore map the answers separately.
Output askOutput(bool withCancel)
{
    const QString question = QStringLiteral("Drucken oder in Datei ausgeben?");
    const QString toFile = QStringLiteral("In Datei"), print = QStringLiteral("Drucken");
    // Return prints; Escape cancels where the question can be cancelled.
    if (!withCancel) return askBox(question, toFile, QString(), print) == BoxAnswer::First ? Output::File : Output::Print;
    switch (askBox(question, QStringLiteral("Abbrechen"), toFile, print)) {
    case BoxAnswer::Middle: return Output::File;
    case BoxAnswer::Last: return Output::Print;
    case BoxAnswer::First: break;
    }
    return Output::Cancel;
}

// The rows to the printer through the preview window's print panel.
void printRows(const FormRows& rows, const QString& header)
{
    if (rows.isEmpty()) return;
    ClGraphic graphic;
    graphic.setData(rows, header, false);
    graphic.printView(true);
}

// The question, the file, the rows and their output; a report whose form
// lacks a required line still puts out the rows placed before it.
int outputReport(Books& books, const ReportForm& report, bool withCancel, const std::function<int()>& place)
{
    ReportRun run(books);
    FormRows rows;
    // Started before the question, so a form that cannot be loaded ends with -1 and the user is
    // not asked. The rows are still to be placed at this point; place() does that below.
    if (run.start(report, rows) < 0) return -1;
    const Output output = askOutput(withCancel);
    if (output == Output::Cancel) return 0;
    QString path;
    if (output == Output::File) {
        path = saveFilePanel(KEY("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"),
                             report.name + QStringLiteral(".txt"), QStringLiteral("txt"), QString());
        if (path.isEmpty()) return -1;
        // Has to come before place(), because the text read from run.text() afterwards arises
        // while the rows are placed.
        run.startTextOutput();
    }
    place();
    if (output == Output::Print) {
        printRows(rows, report.name);
        return 0;
    }
    const IoResult written = writeReportText(run.text(), path);
    // A failed write is reported in a box here and still answers 0; callers see -1 only for a
    // missing form or a cancelled save panel.
    if (!written.ok()) errBox(QStringLiteral("Die Datei konnte nicht geschrieben werden.|%1|%2").arg(path, written.failureText()));
    return 0;
}

} // namespace

int printKontoReport(Books& books, int tag, QWidget* /*parent*/)
{
    const std::optional<ReportForm> report = kontoReportForm(tag);
    if (!report) return -1;
    return outputReport(books, *report, true, [&] { return putKontoReport(books, tag); });
}

int printStatement(Books& books, uint32_t code, QWidget* /*parent*/)
{
    const std::optional<ReportForm> report = statementForm(code);
    if (!report) return -1;
    return outputReport(books, *report, false, [&] { return putStatement(books, code); });
}

int printAfaTable(Books& books, const QList<int>& markedShownIndexes, QWidget* /*parent*/)
{
    FormRows rows;
    if (layoutAfaTabelle(books, markedShownIndexes, rows) < 0) return -1;
    printRows(rows, afaTabelleTitle());
    return 0;
}
