/*
 * Brings articles from a file into the store, in three variants that differ in their questions and
 * options but share importFile. That function loads the bytes, has readPlan turn them into a plan,
 * shows the plan's summary, and stores the articles once the preview is confirmed. Until then the
 * articles exist just in the plan, so leaving early stores none of them. Reading and storing both
 * run in slices with a progress display, and a finished import marks the list changed and rebuilds
 * its display.
 */
#include "articles/import/ArticleImport.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClImportPreview.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/ui/FilePanels.h"
#include "framework/dialog/DialogExit.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/SharedDialogs.h"

#include <QFileInfo>

namespace {
const QString progressTitle = QStringLiteral("Importiere Artikel");

// Reads the file into a plan with the progress window; nil when the user stopped it.
std::optional<ArticleImportPlan> readPlan(QWidget* parent, Articles& arts, const QByteArray& bytes,
                                          const ArticleImportOptions& options)
{
    ArticleImportReader reader(arts, persons(), bytes, options);
    // Each slice calls step with a budget, so the reader object carries the position from one
    // slice to the next. The second lambda supplies the progress value and the line number, padded
    // to four characters.
    const bool read = runImportSlices(parent, progressTitle, true, [&](int budget) { return reader.step(budget); }, [&] {
        return std::pair{reader.progress(), QStringLiteral("%1. Zeile ").arg(reader.lineNumber(), 4)};
    });
    if (!read) return std::nullopt;
    return reader.takePlan();
}

// The whole import after the questions: read, show, and on "Importieren" store.
bool importFile(QWidget* parent, Articles& arts, const QString& title, const QString& path, ArticleImportOptions options)
{
    QString why;
    // The bytes are loaded once and kept, so a later change of character set can read them again
    // without opening the file.
    const std::optional<QByteArray> bytes = readImportBytes(path, &why);
    if (!bytes) {
        errBox(QStringLiteral("„%1“ kann nicht gelesen werden:||%2").arg(QFileInfo(path).fileName(), why));
        return false;
    }
    std::optional<ArticleImportPlan> plan = readPlan(parent, arts, *bytes, options);
    if (!plan) return false;
    ClImportPreview preview(title, QFileInfo(path).fileName(), parent);
    // Choosing another character set in the preview reads the same bytes into a new plan. If that
    // reading is stopped, the empty result leaves the earlier plan in place; otherwise the new
    // plan replaces it and is the one stored later.
    const int answer = preview.openPreview(plan->summary, plan->charset, [&](ImportCharset charset) -> std::optional<ImportSummary> {
        options.charset = charset;
        std::optional<ArticleImportPlan> again = readPlan(parent, arts, *bytes, options);
        if (!again) return std::nullopt;
        plan = std::move(again);
        return plan->summary;
    });
    if (answer != ExitOk) return false;
    // Shared by the storing step and the progress text: it counts the articles done and tells the
    // next slice where to go on.
    size_t next = 0;
    const size_t total = plan->articles.size();
    runImportSlices(parent, progressTitle, false, [&](int budget) { return applyArticleImport(arts, *plan, next, budget); },
                    [&] {
                        // The progress scale ends at 1024: 50 of 200 articles give 50 * 1024 / 200
                        // = 256. An empty plan reports 1024 at once, which avoids dividing by
                        // zero.
                        return std::pair{total ? double(next) * 1024.0 / double(total) : 1024.0,
                                         QStringLiteral("%1 von %2 Artikeln").arg(next).arg(total)};
                    });
    return true;
}

const QStringList textTypes = {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("csv")};
} // namespace

void ClArtikel::import()
{
    ClTrennfeld* own = nullptr;
    // The shared dialog is used when there is one. Otherwise a temporary one is made, and own
    // stays null in the first case so that the delete below leaves the shared dialog alone.
    ClTrennfeld* ask = sharedDialogs().trennfeld;
    if (!ask) ask = own = new ClTrennfeld(this);
    const int exit = ask->openTrennfeld(QStringLiteral("Neue Artikelnummern vergeben?"), QStringLiteral("Neue"),
                                        QStringLiteral("Alte"));
    delete own;
    if (exit != ExitNewNumbers && exit != ExitOldNumbers) return;
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Artikel importieren"), textTypes);
    if (paths.isEmpty()) return;
    ArticleImportOptions options;
    // Taken after the dialog has closed; an empty separator setting falls back to the comma.
    options.separators = g.listSeparator.isEmpty() ? QStringLiteral(",") : g.listSeparator;
    options.newNumbers = exit == ExitNewNumbers;
    if (!importFile(this, *arts_, QStringLiteral("Artikel importieren"), paths.front(), options)) return;
    setListChanged(true);
    calcDisp(0);
}

void ClArtikel::importNumberNamePrice()
{
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Artikel importieren"), textTypes);
    if (paths.isEmpty()) return;
    ArticleImportOptions options;
    options.kind = ArticleImportKind::NumberNamePrice;
    if (!importFile(this, *arts_, QStringLiteral("Artikel importieren"), paths.front(), options)) return;
    setListChanged(true);
    calcDisp(0);
}

void ClArtikel::importDatanorm()
{
    // The supplier must be known before a file is chosen, because the reader gets it through the
    // options. A Link of 0 means that none is set.
    const Link supplier = arts_->context().supplierFilter;
    if (supplier == 0) {
        errBox(QStringLiteral("Bitte erst in der Personen-Liste einen Lieferanten markieren"));
        return;
    }
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Datanorm importieren"),
                                             {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("txt"),
                                              QStringLiteral("TXT"), QStringLiteral("TEXT")});
    if (paths.isEmpty()) return;
    ArticleImportOptions options;
    options.kind = ArticleImportKind::Datanorm;
    options.supplier = supplier;
    // A supplier Link without a matching person leaves the name at its default, and the import
    // still goes on.
    if (std::optional<Dict> p = pers4Link(persons(), supplier)) options.supplierName = persAdrName1Disp(*p, 0);
    if (!importFile(this, *arts_, QStringLiteral("Datanorm importieren"), paths.front(), options)) return;
    setListChanged(true);
    calcDisp(0);
}
