/*
 * Shows the company's delivery times in a modal list whose changes are flagged for the documents
 * file, using one shared box that is built on first use.
 */
#include "documents/widgets/ClLieferzeit.h"

#include "documents/store/Documents.h"

#include <QPointer>

ClLieferzeit::ClLieferzeit(QWidget* parent) : ClListbox(QStringLiteral("LieferzeitBox"), parent)
{
    listStore().setChangeFlag(QStringLiteral("Faktur"));
    setWindowTitle(QStringLiteral("Lieferzeiten"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Lieferzeit"), true, 300);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(400, 360);
}

bool ClLieferzeit::openLieferzeitBox()
{
    // openListbox returns 0 for OK, so true here means cancelled, the reverse of what a bool from
    // a dialog suggests.
    const bool cancelled = openListbox(documents().lieferzeitArray()) != 0;
    return cancelled;
}

QStringList ClLieferzeit::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Searchfield"), QStringLiteral("Font"),
            QStringLiteral("Color")};
}

namespace {
QPointer<ClLieferzeit>& shared()
{
    static QPointer<ClLieferzeit> box;
    return box;
}
} // namespace

ClLieferzeit* lieferzeitListbox()
{
    if (!shared()) {
        shared() = new ClLieferzeit;
        shared()->awakeFromNib();
    }
    return shared();
}

// Deleting the box empties the QPointer by itself, so the next lieferzeitListbox() builds a new
// one; without a box this does nothing.
void resetLieferzeitListbox() { delete shared().data(); }
