/*
 * Lists the templates of serial e-mails by name and subject, without a filter beyond "Alle". One
 * shared window is built at the first request and held in a QPointer, so deleting it clears the
 * pointer and the next request builds a new one.
 */
#include "contacts/widgets/ClMailTextListbox.h"

#include "contacts/serial/SerialMails.h"

#include <QPointer>

ClMailTextListbox::ClMailTextListbox(QWidget* parent) : ClListbox(mailTextStore(), parent)
{
    setWindowTitle(QStringLiteral("Serien-E-Mail-Texte"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 200);
    addColumn(QStringLiteral("EmailSubject"), QStringLiteral("Betreff"), true, 260);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(520, 360);
}

// An openListbox result of 0 gives false, anything else true.
bool ClMailTextListbox::openMailTextListbox(const Array& templates) { return openListbox(templates) != 0; }

QStringList ClMailTextListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("Delete"), QStringLiteral("Searchfield"), QStringLiteral("Font"), QStringLiteral("Color")};
}

namespace {
QPointer<ClMailTextListbox>& shared()
{
    static QPointer<ClMailTextListbox> box;
    return box;
}
} // namespace

ClMailTextListbox* mailTextListbox()
{
    if (!shared()) {
        shared() = new ClMailTextListbox;
        shared()->awakeFromNib();
    }
    return shared();
}

void resetMailTextListbox() { delete shared().data(); }
