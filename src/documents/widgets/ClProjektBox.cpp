/*
 * Manages the person store's groups and projects from the documents side, with an extra pop-up for
 * the document kind beside the usual filter. Opening restores both filters, the kind from the
 * preferences and the filter mode from the documents file's root; OK stores them again. If the
 * groups were changed, OK also flags the person store's list and lets the document windows
 * refresh.
 */
#include "documents/widgets/ClProjektBox.h"

#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// The box works on the groups of the given Persons and keeps a pointer to it, so that object must
// outlive the box.
ClProjektBox::ClProjektBox(Persons& pers, QWidget* parent) : ClListbox(pers.groups(), parent), pers_(&pers)
{
    setProperty("modulName", QStringLiteral("ProjektBox"));
    setWindowTitle(QStringLiteral("Gruppen und Projekte"));
    addColumn(QStringLiteral("Activ"), QString(), true, 30);
    addColumn(QStringLiteral("Name"), QStringLiteral("Gruppe/Projekt"), true, 240);
    addColumn(QStringLiteral("Member"), QStringLiteral("Mitglieder"), true, 80);
    addFilterItem(QStringLiteral("Alle"), 0);
    addFilterItem(QStringLiteral("Gelöschte"), 5);
    formularPopup = new QComboBox;
    formularPopup->setObjectName(QStringLiteral("formularPopup"));
    resize(480, 420);
}

void ClProjektBox::didAwake()
{
    ClListbox::didAwake();
    // Looks for the row that holds the filter pop-up and puts the kind pop-up right after it: with
    // the filter at position 2 it lands at 3. It has no place in the window until then.
    if (auto* layout = centralWidget() ? qobject_cast<QVBoxLayout*>(centralWidget()->layout()) : nullptr)
        for (int i = 0; i < layout->count(); ++i)
            if (auto* row = qobject_cast<QHBoxLayout*>(layout->itemAt(i)->layout());
                row && row->indexOf(filterModePopup()) >= 0)
                row->insertWidget(row->indexOf(filterModePopup()) + 1, formularPopup);
}

int64_t ClProjektBox::openProjektBox(const Array& groups, bool hide)
{
    // The shared box is opened repeatedly, so the entries are cleared first or they would pile up.
    // "Jede Art" takes index 0, which moves kind k to index k + 1.
    formularPopup->clear();
    formularPopup->addItem(QStringLiteral("Jede Art"));
    for (int k = 0; k < FaktKind::count; ++k) formularPopup->addItem(documents().kindName(k));
    setBaseDic(documents().root());
    for (QWidget* w : {static_cast<QWidget*>(formularPopup), static_cast<QWidget*>(filterModePopup())})
        w->setVisible(!hide);
    presetCheck()->setVisible(false);
    const int64_t kind = prefLong(KEY("FaktGroupFiltFormular"), 0);
    // The preference holds the pop-up index, not the kind: 1 stands for kind 0. A stored value
    // outside the list falls back to "Jede Art".
    formularPopup->setCurrentIndex(kind >= 0 && kind < formularPopup->count() ? int(kind) : 0);
    const int m = filterModePopup()->findData(qlonglong(dicLong(documents().root(), KEY("GroupFiltMode"))));
    filterModePopup()->setCurrentIndex(m >= 0 ? m : 0);
    return openListbox(groups);
}

void ClProjektBox::ok()
{
    prefSetLong(KEY("FaktGroupFiltFormular"), formularPopup->currentIndex());
    // Read before the base class finishes the box, so it reflects the edits made while it was
    // open.
    const bool changed = session().changed();
    ClListbox::ok();  // "GroupFiltMode" into the documents file's root
    if (changed) {
        // The groups are the person store's: its file is saved, the lists filter anew.
        pers_->groups().setListChanged(true);
        documentWindows().documentListChanged();
    }
}

QStringList ClProjektBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),           QStringLiteral("NewCombination"), QStringLiteral("Delete"),
            QStringLiteral("SetAllActive"),  QStringLiteral("SetAllMixed"),    QStringLiteral("SetNoneActive"),
            QStringLiteral("Searchfield"),   QStringLiteral("Font"),           QStringLiteral("Color")};
}

QStringList ClProjektBox::toolbarAllowedItemIdentifiers()
{
    return toolbarDefaultItemIdentifiers();
}

namespace {
QPointer<ClProjektBox>& shared()
{
    static QPointer<ClProjektBox> box;
    return box;
}
} // namespace

ClProjektBox* projektBox()
{
    if (!shared()) {
        // The box stays bound to the persons() of this moment; after resetProjektBox the next call
        // fetches them anew.
        shared() = new ClProjektBox(persons());
        shared()->awakeFromNib();
    }
    return shared();
}

void resetProjektBox() { delete shared().data(); }
