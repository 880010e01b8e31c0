/*
 * Sets up a one-column list box for the document store's additional states and runs it over that
 * store's array. The constructor configures the list store, and subStatusListbox() completes the
 * single instance with awakeFromNib() before handing it out.
 */
#include "documents/widgets/ClSubStatusListbox.h"

#include "documents/store/Documents.h"

#include <QPointer>

ClSubStatusListbox::ClSubStatusListbox(QWidget* parent) : ClListbox(QStringLiteral("SubStatusBox"), parent)
{
    listStore().setChangeFlag(QStringLiteral("Faktur"));
    listStore().setSetDeleteFlag(true);
    listStore().setSyncOrder(true);
    setWindowTitle(QStringLiteral("Zusatzstatus"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Zusatzstatus"), true, 300);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(400, 360);
}

bool ClSubStatusListbox::openSubStatusBox()
{
    // Any exit code but 0 counts as cancelled.
    const bool cancelled = openListbox(documents().subStatusArray()) != 0;
    return cancelled;
}

QStringList ClSubStatusListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Searchfield"), QStringLiteral("Font"),
            QStringLiteral("Color")};
}

namespace {
QPointer<ClSubStatusListbox>& shared()
{
    static QPointer<ClSubStatusListbox> box;
    return box;
}
} // namespace

ClSubStatusListbox* subStatusListbox()
{
    if (!shared()) {
        shared() = new ClSubStatusListbox;
        // Called on the finished object, because virtual calls from a base constructor would not
        // reach this class's overrides.
        shared()->awakeFromNib();
    }
    return shared();
}

void resetSubStatusListbox() { delete shared().data(); }
