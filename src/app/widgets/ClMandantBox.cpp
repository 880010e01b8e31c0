/*
 * Shows the company list and edits it in place. newEntry adds a record first and then lets the
 * company dialog find its folder, taking the record out again if that fails; deleteEntry only
 * takes a record off the list. Folders made on the way are collected in madeFolders_, and both
 * ok() and cancel() hand them over for clearing up after the base class has closed the list.
 */
#include "app/widgets/ClMandantBox.h"

#include "app/widgets/ClMandant.h"
#include "core/access/RecordAccess.h"
#include "core/company/CompanyList.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/MandantList.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "framework/dialog/DialogExit.h"
#include "framework/widgets/RecordTableModel.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <utility>

ClMandantBox::ClMandantBox(QWidget* parent) : ClListbox(QStringLiteral("MandantBox"), parent)
{
    setWindowTitle(QStringLiteral("Mandanten"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Mandant"), true, 200);
    addColumn(QStringLiteral("Path"), QStringLiteral("Daten-Ordner"), true, 360);
    addFilterItem(QStringLiteral("Alle"), 0);
    // The order is the menu's; sorting by a header would not be kept.
    setNoSort(true);
    resize(620, 320);
}

void ClMandantBox::setMandantWindow(ClMandant* dialog) { MandantWin = dialog; }

ClMandant* ClMandantBox::mandantWindow() const { return MandantWin.data(); }

QStringList ClMandantBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClMandantBox::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

bool ClMandantBox::shouldEdit(const ListColumn& column, int row)
{
    // The folder is chosen in the company dialog, never typed.
    if (column.key == KEY("Path")) return false;
    return ClListbox::shouldEdit(column, row);
}

bool ClMandantBox::openMandantBox()
{
    // Folders of an earlier opening must not be cleared up with this one.
    madeFolders_.clear();
    return openListbox(companyState().mandantArray) == 0;
}

void ClMandantBox::newEntry()
{
    if (!MandantWin) return;
    // The search is emptied first, so that it cannot hide the new row, which is edited at the end
    // as the last one shown.
    searchField()->clear();
    state().setSearchString(QString());
    Value v = session().newRecord();
    if (v.isNull()) return;
    Dict entry = v.toDict();
    // Companies are numbered by the machine's own counter, not by a list's station.
    dicSetLong(entry, KEY("Link"), newMandantLink());
    listStore().reset();
    setAktDic(v);
    const DialogAnswer<ClMandant::Folder> answer = MandantWin->openMandant(entry);
    // Noted before the answer is checked, so a folder made in a run that did not end with OK is
    // cleared up too.
    if (answer.value.made) madeFolders_ << answer.value.path;
    if (!answer.ok()) {
        // Without a folder there is no company: the entry goes again.
        const int i = listStore().indexOfLink(dicLong(entry, KEY("Link")));
        if (i >= 0) listStore().removeAt(i);
        calcDisp(0);
        return;
    }
    session().noteChanged();
    calcDisp(0);
    editNameOf(numberOfRows() - 1);
}

// Starts editing the name in the given row. The column is looked up by its ident instead of a
// fixed position, and a negative row, as an empty list gives (0 - 1), does nothing.
void ClMandantBox::editNameOf(int row)
{
    if (row < 0) return;
    markRow(row, false);
    scrollToButtom();
    const auto& cols = columns();
    for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c].ident == QLatin1String("Name") && view() && model()) {
            const QModelIndex index = model()->index(row, int(c));
            view()->setCurrentIndex(index);
            view()->edit(index);
            return;
        }
}

void ClMandantBox::deleteEntry()
{
    // Only the first of the selected rows is deleted.
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    // The row names a record of the list as it is shown, sorted or searched.
    const int i = disp().indexAt(rows.front());
    if (i < 0) return;
    const Dict entry = listStore().dict(i);
    if (!mayRemoveCompany(dicLong(entry, KEY("Link")))) return;
    if (askBox(fmt(QStringLiteral("Möchten Sie wirklich den Mandanten \"%@\" aus der Liste löschen?|Der Daten-Ordner "
                                  "bleibt erhalten."),
                   dicString(entry, KEY("Name"))),
               QStringLiteral("Nicht löschen"), QString(), QStringLiteral("Löschen"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    listStore().removeAt(i);
    session().noteChanged();
    calcDisp(1);
}

// A company can be added and deleted again before OK, so its folder needs clearing up here as
// well. The menu is rebuilt last, from the finished list.
void ClMandantBox::ok()
{
    ClListbox::ok();
    removeUnusedNewCompanyFolders(std::exchange(madeFolders_, {}));
    fillMandantMenu(true);
}

void ClMandantBox::cancel()
{
    ClListbox::cancel();
    // The exchange empties madeFolders_, so a second call has nothing left to clear up.
    removeUnusedNewCompanyFolders(std::exchange(madeFolders_, {}));
}
