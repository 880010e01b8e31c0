/*
 * Lists the company's mail texts in a modal box and passes the selected one to the shared
 * ClOskerEmailBox for editing, on this list's own store.
 */
#include "documents/widgets/ClOskerEmailListbox.h"

#include "core/access/RecordAccess.h"
#include "documents/store/Documents.h"
#include "documents/widgets/ClOskerEmailBox.h"

#include <QPointer>

Array oskerEmailArray()
{
    Dict& root = documents().root();
    return dicArray(root, KEY("OskerEmailArray"));
}

ClOskerEmailListbox::ClOskerEmailListbox(QWidget* parent) : ClListbox(QStringLiteral("OskerEmailListbox"), parent)
{
    // The same two flags as on the temporary store in ClOskerEmailBox, so an entry is marked alike
    // whichever way it is edited.
    listStore().setChangeFlag(QStringLiteral("Faktur"));
    listStore().setSetDeleteFlag(true);
    setWindowTitle(QStringLiteral("E-Mail-Texte"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 200);
    addColumn(QStringLiteral("EmailSubject"), QStringLiteral("Betreff"), true, 260);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(520, 360);
}

// As with the delivery times, true means cancelled: openListbox gives 0 for OK.
bool ClOskerEmailListbox::openOskerEmailListbox() { return openListbox(oskerEmailArray()) != 0; }

void ClOskerEmailListbox::editEntry()
{
    const std::vector<int> rows = selectedRows();
    // Nothing happens without a selection; with several rows selected only the first is edited.
    // The session is told of a change only after OK in the text dialog.
    if (rows.empty()) return;
    const Dict entry = state().recordAt(rows.front());
    if (oskerEmailBox()->openEmailTextBox(listStore(), entry)) session().noteChanged();
}

QStringList ClOskerEmailListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Searchfield"), QStringLiteral("Font"),
            QStringLiteral("Color")};
}

namespace {
QPointer<ClOskerEmailListbox>& shared()
{
    static QPointer<ClOskerEmailListbox> box;
    return box;
}
} // namespace

ClOskerEmailListbox* oskerEmailListbox()
{
    if (!shared()) {
        shared() = new ClOskerEmailListbox;
        shared()->awakeFromNib();
    }
    return shared();
}

void resetOskerEmailListbox() { delete shared().data(); }
