/*
 * Carries out the document list's export entries. The file exports ask for a path, give up with -1
 * if it is empty, run the exporter on the marked documents and let finished() show the message and
 * form the exit code. The three CSV commands share exportList() and differ only in the CsvList
 * value. The article overview is laid out and printed instead, and the patch-number import goes
 * the other way, from a chosen file to rows.
 */
#include "documents/widgets/DocumentExportCommands.h"

#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "documents/export/ArticleOverview.h"
#include "documents/export/Aufnaeher.h"
#include "documents/export/BagExport.h"
#include "documents/export/CsvExport.h"
#include "documents/export/ExportFirm.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/ClGraphic.h"

namespace {
int finished(const ExportResult& r)
{
    // Message and exit code are independent: a result can carry a message and still count as
    // written.
    if (!r.message.isEmpty()) errBox(r.message);
    return r.written ? 0 : -1;
}

int exportList(Documents& docs, const std::vector<int>& marked, CsvList list)
{
    const QString path = saveFilePanel(KEY("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"),
                                       fmt(QStringLiteral("%@ %@.csv"), csvListName(list), dayNumberText(todayDayNumber(), 2)),
                                       QStringLiteral("csv"), QStringLiteral("txt"));
    if (path.isEmpty()) return -1;
    return finished(exportCsvList(docs, marked, list, exportFirmOfInstallation(), path));
}

// The first article of the article list that is marked and not deleted.
std::optional<Dict> firstMarkedArticle()
{
    // The lowest index wins: with articles 2 and 5 marked and 2 deleted, article 5 is returned.
    const RecordStore& store = articles().store();
    for (int i = 0; i < store.count(); ++i)
        if (store.isMarked(i) && !dicBool(store.dict(i), KEY("Deleted"))) return store.dict(i);
    return std::nullopt;
}
} // namespace

int exportFakturCommand(Documents& docs, const std::vector<int>& marked) { return exportList(docs, marked, CsvList::faktur); }
int exportDHLCommand(Documents& docs, const std::vector<int>& marked) { return exportList(docs, marked, CsvList::dhl); }
int exportDPDCommand(Documents& docs, const std::vector<int>& marked) { return exportList(docs, marked, CsvList::dpd); }

int bagAbrechnungCommand(Documents& docs, const std::vector<int>& marked)
{
    const QString path = saveFilePanel(KEY("LastTabelleDirectory"), QStringLiteral("Exportdatei für BAG-Abrechnung"),
                                       QStringLiteral("BAG-Abrechnung"), QStringLiteral("txt"), QString());
    if (path.isEmpty()) return -1;
    return finished(exportBag(docs, marked, exportFirmOfInstallation(), path));
}

int listeVendrikCommand(Documents& docs, const std::vector<int>& marked)
{
    const std::optional<Dict> article = firstMarkedArticle();
    if (!article) {
        errBox(QStringLiteral("Es ist kein Artikel in den Stammdaten markiert"));
        return -1;
    }
    // Declared before the preview and so destroyed after it; the rows stay valid for the preview's
    // whole life.
    FormRows rows;
    if (layoutArticleOverview(docs, marked, *article, rows) < 0) return -1;
    ClGraphic preview;
    preview.setData(rows, QStringLiteral("Vendrik Ausgabe"), false);
    return preview.printView(true) ? 0 : -1;
}

std::optional<Array> importAufnaeherCommand()
{
    const QStringList chosen = openFilesPanel(KEY("LastEmailDirectory"), QStringLiteral("Aufnäher-Nummern importieren"),
                                              {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("csv"), QStringLiteral("CSV")});
    if (chosen.isEmpty()) return std::nullopt;
    QString error;
    // Only the first chosen file is read, even if the panel returns several.
    std::optional<Array> rows = importAufnaeher(chosen.first(), &error);
    // Only a missing result shows the error; an empty array is a result like any other and goes to
    // the caller.
    if (!rows) errBox(error);
    return rows;
}
