/*
 * Lists the units from the article store in a single name column under one filter item;
 * openEinheitBox hands the store's current data to the listbox and passes on its exit code.
 */
#include "articles/widgets/ClArtikelEinheit.h"

#include "articles/store/Articles.h"

ClArtikelEinheit::ClArtikelEinheit(Articles& arts, QWidget* parent) : ClListbox(arts.units(), parent)
{
    setWindowTitle(QStringLiteral("Einheiten"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Einheit"), true, 200);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(300, 340);
}

int64_t ClArtikelEinheit::openEinheitBox() { return openListbox(listStore().data()); }

QStringList ClArtikelEinheit::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Searchfield")};
}
