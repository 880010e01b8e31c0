/*
 * Imports persons and firms from a text file in steps that can each be cancelled: the question
 * about customer numbers, the file panel, and a preview of the planned import. The plan is
 * computed first and applied after the preview is confirmed, so the user accepts the same plan
 * that is carried out.
 */
#include "contacts/import/PersonImport.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClImportPreview.h"
#include "contacts/widgets/ClPerson.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/ui/FilePanels.h"
#include "framework/dialog/DialogExit.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/SharedDialogs.h"

#include <QFileInfo>

void ClPerson::import()
{
    // own is set only when there is no shared dialog, so the delete below removes a dialog made
    // here and does nothing to the shared one.
    ClTrennfeld* own = nullptr;
    ClTrennfeld* ask = sharedDialogs().trennfeld;
    if (!ask) ask = own = new ClTrennfeld(this);
    const int exit = ask->openTrennfeld(QStringLiteral("Neue Kundennummern vergeben?"), QStringLiteral("Neue"),
                                        QStringLiteral("Alte"));
    delete own;
    // Closing the question in another way than with one of the two answers ends the import before
    // a file is asked for.
    if (exit != ExitNewNumbers && exit != ExitOldNumbers) return;
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Personen/Firmen importieren"),
                                             {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("TEXT"),
                                              QStringLiteral("csv")});
    if (paths.isEmpty()) return;
    QString why;
    const std::optional<QByteArray> bytes = readImportBytes(paths.front(), &why);
    if (!bytes) {
        errBox(QStringLiteral("„%1“ kann nicht gelesen werden:||%2").arg(QFileInfo(paths.front()).fileName(), why));
        return;
    }
    const QString separators = g.listSeparator.isEmpty() ? QStringLiteral(",") : g.listSeparator;
    const bool newNumbers = exit == ExitNewNumbers;
    PersonImportPlan plan = planPersonImport(*pers_, *bytes, ImportCharset::Detect, separators, newNumbers);
    ClImportPreview preview(QStringLiteral("Personen/Firmen importieren"), QFileInfo(paths.front()).fileName(), this);
    // A change of charset in the preview plans the same bytes again and replaces plan by
    // reference. So applyPersonImport gets the plan of the last summary shown, not the first one
    // made with Detect.
    const int answer = preview.openPreview(plan.summary, plan.charset, [&](ImportCharset charset) {
        plan = planPersonImport(*pers_, *bytes, charset, separators, newNumbers);
        return std::optional<ImportSummary>(plan.summary);
    });
    if (answer != ExitOk) return;
    applyPersonImport(*pers_, plan);
    setListChanged(true);
    calcDisp(0);
}
