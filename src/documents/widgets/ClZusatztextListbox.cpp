/*
 * Runs a one-column list over the document store's additional texts and adds new ones to it.
 * saveText() adds the text through the list store and then goes through openZusatztextBox() like a
 * plain opening, but with the name of the last entry to be edited.
 */
#include "documents/widgets/ClZusatztextListbox.h"

#include "documents/store/Documents.h"
#include "documents/texts/ZusatztextEdit.h"

#include <QPointer>

ClZusatztextListbox::ClZusatztextListbox(QWidget* parent) : ClListbox(QStringLiteral("ZusatztextBox"), parent)
{
    setUpZusatztextStore(listStore());
    setWindowTitle(QStringLiteral("Zusatztexte"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Zusatztext"), true, 300);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(400, 320);
}

bool ClZusatztextListbox::openZusatztextBox(bool editLastName)
{
    // Set at every opening, since the one instance is reused and the true from saveText() must not
    // carry over to a plain opening.
    setEditLastName(editLastName);
    return openListbox(documents().zusatztextArray()) != 0;
}

void ClZusatztextListbox::saveText(const RichText& text)
{
    // The list may not have been opened yet, so its store is given the current array before the
    // text is added.
    listStore().setData(documents().zusatztextArray());
    // A negative result means that nothing was added, and the list stays closed.
    if (addStoredZusatztext(listStore(), text) < 0) return;
    openZusatztextBox(true);
}

QStringList ClZusatztextListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClZusatztextListbox::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

namespace {
QPointer<ClZusatztextListbox>& shared()
{
    static QPointer<ClZusatztextListbox> box;
    return box;
}
} // namespace

ClZusatztextListbox* zusatztextListbox()
{
    if (!shared()) {
        shared() = new ClZusatztextListbox;
        shared()->awakeFromNib();
    }
    return shared();
}

void resetZusatztextListbox() { delete shared().data(); }
