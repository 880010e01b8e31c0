/*
 * Binds the document list's menu keys and two of its filters to the functions that do the work.
 * Two factories build most of the handlers: onMarked() recalculates the display after the run,
 * while exportOf() also passes the document store and leaves the display alone. The handlers run
 * after this function has returned, so those that need the list hold a guarded pointer by value
 * and test it before use.
 */
#include "documents/widgets/DocumentListActions.h"

#include "documents/list/FaktListFilter.h"
#include "documents/store/Documents.h"
#include "documents/widgets/BatchCommands.h"
#include "documents/widgets/ClFaktur.h"
#include "documents/widgets/ClProjektBox.h"
#include "documents/widgets/DocumentExportCommands.h"

#include <QPointer>

void connectDocumentListActions(ClFaktur& list)
{
    // Turns null when the list is destroyed, which a captured reference could not show.
    QPointer<ClFaktur> l(&list);
    // Each entry works on the documents marked when it is chosen.
    auto onMarked = [l](int (*run)(const std::vector<int>&)) {
        return [l, run] {
            if (!l) return;
            run(l->markedDocuments());
            l->calcDisp(0);
        };
    };
    // The exit code of the command is dropped here, since the export commands show their errors
    // themselves.
    auto exportOf = [l](int (*run)(Documents&, const std::vector<int>&)) {
        return [l, run] {
            if (l) run(l->docs(), l->markedDocuments());
        };
    };
    list.setAction(QStringLiteral("stapeldruck"), onMarked(stapeldruck));
    list.setAction(QStringLiteral("savePDF"), onMarked(savePDF));
    list.setAction(QStringLiteral("emailPDF"), onMarked(emailPDF));
    list.setAction(QStringLiteral("emailText"), onMarked(emailText));
    list.setAction(QStringLiteral("erledigen"), onMarked(erledigen));
    list.setAction(QStringLiteral("zusammenfassen"), [l] {
        if (!l) return;
        zusammenfassen(l->markedDocuments());
        l->calcDisp(0);
    });
    list.setAction(QStringLiteral("forderungen"), [] { showForderungen(); });
    list.setAction(QStringLiteral("gruppe"), [l] {
        if (l) projektBox()->setGroupWithBox(l, QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
    });
    list.setAction(QStringLiteral("bankX"), [l] {
        if (l) l->sendBankX();
    });
    list.setAction(QStringLiteral("exportFaktur"), exportOf(exportFakturCommand));
    list.setAction(QStringLiteral("exportDHL"), exportOf(exportDHLCommand));
    list.setAction(QStringLiteral("exportDPD"), exportOf(exportDPDCommand));
    list.setAction(QStringLiteral("bag"), exportOf(bagAbrechnungCommand));
    list.setAction(QStringLiteral("vendrik"), exportOf(listeVendrikCommand));

    // False, after a cancelled panel or an unreadable file, leaves the list's present rows
    // untouched. An import without rows still counts as a result and is set.
    list.setFilterPreparation(FaktFilter::aufnaeher, [l] {
        const std::optional<Array> rows = importAufnaeherCommand();
        // The list is tested only after the import, because it could have gone while the file
        // panel was open.
        if (!rows || !l) return false;
        l->setAufnaeherArray(*rows);
        return true;
    });
    list.setFilterPreparation(FaktFilter::gruppenFilter, [] {
        // The box is one shared instance that the entry "gruppe" uses too, so the title is set
        // before each opening.
        projektBox()->setWindowTitle(QStringLiteral("Gruppen/Projekt-Filter auswählen"));
        return openProjektFilter(false) == 0;
    });
}
