/*
 * Shows the person groups in a list window with two extra filter pop-ups and a preset box. The
 * constructor builds the controls, didAwake puts the pop-ups beside the filter mode, and
 * openPersGroupBox, when it opens for choosing, fills them from the preferences before it runs the
 * list. ok() writes the pop-up positions back if they are on screen. The same window also assigns
 * groups; the pop-ups are then hidden, which is how ok() knows to leave the filter settings alone.
 */
#include "contacts/widgets/ClPersonGroupBox.h"

#include "contacts/list/PersonCells.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClEditPersCondition.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

ClPersonGroupBox::ClPersonGroupBox(Persons& pers, QWidget* parent) : ClListbox(pers.groups(), parent), pers_(&pers)
{
    setProperty("modulName", QStringLiteral("Personengruppe"));
    addColumn(QStringLiteral("Activ"), QString(), true, 30);
    addColumn(QStringLiteral("Name"), QStringLiteral("Gruppe/Projekt"), true, 220);
    addColumn(QStringLiteral("Member"), QStringLiteral("Mitglieder"), true, 80);
    addFilterItem(QStringLiteral("Alle"), 0);
    addFilterItem(QStringLiteral("Gelöschte"), 5);
    filterStatusPopup = new QComboBox;
    filterStatusPopup->addItem(QStringLiteral("Jeder Status"));
    // Index 0 is "Jeder Status", so the statuses land on indexes 1 to 11 with status = index - 3:
    // -2 stands at 1, 0 at 3 and 8 at 11. The clamp to 0..11 in openPersGroupBox depends on these
    // bounds.
    for (int64_t status = -2; status <= 8; ++status) {
        const QString text = rechStatusText(status);
        filterStatusPopup->addItem(text.isEmpty() ? QStringLiteral("Ohne Status") : text);
    }
    filterFirmaPopup = new QComboBox;
    filterFirmaPopup->addItems({QStringLiteral("Firmen und Personen"), QStringLiteral("Nur Firmen"),
                                QStringLiteral("Keine Firmen")});
    filterStatusPopup->setObjectName(QStringLiteral("filterStatusPopup"));
    filterFirmaPopup->setObjectName(QStringLiteral("filterFirmaPopup"));
    // Qt sends clicked for a click but not for setChecked(), so restoring the box in
    // openPersGroupBox does not write the preset again.
    connect(presetCheck(), &QCheckBox::clicked, this, [this] { changePreset(); });
    setConditionEditor(new ClEditPersCondition(this));  // a window of its own, owned by the list
    setBaseDic(pers_->personenDic());
    resize(460, 420);
}

void ClPersonGroupBox::didAwake()
{
    ClListbox::didAwake();
    // Beside the filter mode under the list.
    if (auto* layout = centralWidget() ? qobject_cast<QVBoxLayout*>(centralWidget()->layout()) : nullptr)
        for (int i = 0; i < layout->count(); ++i)
            if (auto* row = qobject_cast<QHBoxLayout*>(layout->itemAt(i)->layout()); row && row->indexOf(filterModePopup()) >= 0) {
                // Each pop-up goes in right after the one before it, which gives the order mode,
                // status, firm. Until here the two pop-ups have no parent; the layout gives them
                // one.
                row->insertWidget(row->indexOf(filterModePopup()) + 1, filterStatusPopup);
                row->insertWidget(row->indexOf(filterStatusPopup) + 1, filterFirmaPopup);
            }
}

int64_t ClPersonGroupBox::openPersGroupBox(bool hide)
{
    setBaseDic(pers_->personenDic());
    setHideConditions(hide);
    presetCheck()->setChecked(prefHas(KEY("PersGroupPreset")));
    // The casts give the braced list one element type; with different pointer types the loop would
    // not compile.
    for (QWidget* w : {static_cast<QWidget*>(filterModePopup()), static_cast<QWidget*>(presetCheck()),
                       static_cast<QWidget*>(filterStatusPopup), static_cast<QWidget*>(filterFirmaPopup)})
        w->setVisible(!hide);
    if (!hide) {
        // findData gives -1 for a mode without an item, and the first item is selected instead.
        const int m = filterModePopup()->findData(qlonglong(dicLong(pers_->personenDic(), KEY("GroupFiltMode"))));
        filterModePopup()->setCurrentIndex(m >= 0 ? m : 0);
        filterStatusPopup->setCurrentIndex(int(std::clamp<int64_t>(prefLong(KEY("PersGroupFiltStat"), 0), 0, 11)));
        filterFirmaPopup->setCurrentIndex(int(std::clamp<int64_t>(prefLong(KEY("PersGroupFiltFirma"), 0), 0, 2)));
    }
    for (const Value& v : pers_->groupArray())
        if (v.isDict()) v.toDict().remove(KEY("AABRecord"));
    const int64_t code = openListbox(pers_->groupArray());
    // The hiding holds for this one run; the next use of the window starts with the condition
    // groups again.
    setHideConditions(false);
    return code;
}

void ClPersonGroupBox::assignGroups(ClBase* personList, const QString& title)
{
    for (QWidget* w : {filterStatusPopup, filterFirmaPopup}) w->hide();
    setGroupWithBox(personList, title);
}

void ClPersonGroupBox::ok()
{
    // isVisible() turns false once the window is hidden, so the test comes before the base class
    // ends the dialog.
    if (filterStatusPopup->isVisible() || filterFirmaPopup->isVisible()) {
        prefSetLong(KEY("PersGroupFiltStat"), filterStatusPopup->currentIndex());
        prefSetLong(KEY("PersGroupFiltFirma"), filterFirmaPopup->currentIndex());
    }
    ClListbox::ok();
}

QStringList ClPersonGroupBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),           QStringLiteral("NewCondition"), QStringLiteral("NewCombination"),
            QStringLiteral("Delete"),        QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"),
            QStringLiteral("SetNoneActive"), QStringLiteral("Searchfield"),  QStringLiteral("Font"),
            QStringLiteral("Color")};
}

void ClPersonGroupBox::changePreset()
{
    // The person list opens with this choice of groups (its own setting, read when the window opens).
    prefSetOrRemove(KEY("PersGroupPreset"), presetCheck()->isChecked() ? Value(getIndexSet(false)) : Value());
}
