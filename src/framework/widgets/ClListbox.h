#pragma once
#include "framework/picklist/PickListSession.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClBase.h"
#include "platform/ModalRun.h"

#include <QPointer>
#include <memory>

class ClEditCondition;
class QCheckBox;
class QComboBox;

// The pick list and small record list: an array its caller owns, shown and
// edited in place (new, duplicate, delete, cells), ended with OK (0) or
// Cancel (1). A modal list runs through the prompter and keeps a copy, so
// that Cancel and the close box give the caller's array back as it was; a
// list marked noModal is an ordinary window that edits its array directly.
//
// A group list adds the three-state check boxes "Activ": as the chooser of
// the chosen-groups filter (100) of the list it belongs to, and to assign
// groups to the marked records of a list; it knows condition groups
// (edited in EditConditionBox) and combinations (a stored choice of groups
// and mode, picked in the filter pop-up like a group).
class ClListbox : public ClBase, public ModalRun {
    Q_OBJECT
public:
    // Over a store of the caller's (a module's group store) ...
    explicit ClListbox(DictStore& store, QWidget* parent = nullptr);
    // ... or over a store of its own, named so.
    explicit ClListbox(const QString& modulName, QWidget* parent = nullptr);
    ~ClListbox() override;

    // ---- Set-up
    // The editor of condition groups (a group list offers "Bedingung" with one).
    void setConditionEditor(ClEditCondition* editor);
    ClEditCondition* conditionEditor() const;
    // The group list of this list: the chooser of filter 100.
    void setGroupList(ClListbox* groups) { groupList_ = groups; }

    // ---- State
    DictStore& listStore() const { return *listStore_; }
    bool mixedState() const { return mixedState_; }

    // ---- Display and filters
    void setFilterMenu(bool apply);

    // ---- Records
    void newEntry() override;
    void duplizieren() override;
    void deleteEntry() override;
    void takeEntry() override { ok(); }
    void editEntry() override;
    void singleClick() override;

    // ---- Opening and closing
    // Shows the list on the array; a modal list answers after it closed: 0 OK, 1 Cancel.
    int64_t openListbox(const Array& array);
    virtual void ok();
    virtual void cancel();
    // Closes the list without OK's or Cancel's work (the window's close box is Cancel).
    void closeListbox();

    // ---- Groups
    void newCombination();
    void newCondition();
    void useMixedState(bool on);
    void clearAllActive(const Array& groups);
    void setAllActive();
    void setAllMixed();
    void setNoneActive();
    void setIndexSet(const IndexSet& links, bool neg);
    void add1State(Link link);
    void setActivState(Link link, bool neg);
    void calcState(int64_t n);
    IndexSet getIndexSet(bool neg) const;
    // Opens this group list as chooser (filter 100) or, with assign, to assign
    // groups; 0 OK, 1 Cancel.
    int64_t openGroupBox(bool assign);
    // Lets the user set the groups of the records marked in `recordList`.
    void setGroupWithBox(ClBase* recordList, const QString& title);
    // See groups/GroupAssignment.h; this list's store is the group store.
    Link setNewGroup(RecordStore& records, int recordIndex, const QString& key, const QString& name, bool remove);

    // ---- ModalRun
    QObject* modalWindow() const override { return const_cast<ClListbox*>(this); }
    QString modalName() const override;
    void closeBox() override;

protected:
    // The group chooser's controls under the list ("filterModePopup": tags 0
    // and 1 of "GroupFiltMode"; "presetCheck").
    QComboBox* filterModePopup() const { return filterModePopup_; }
    QCheckBox* presetCheck() const { return presetCheck_; }
    PickListSession& session() { return session_; }
    // The record this list created last.
    const Value& aktDic() const { return aktDic_; }
    void setAktDic(const Value& record) { aktDic_ = record; }
    // The next opening edits the name of the last row.
    void setEditLastName(bool on) { editLastName_ = on; }
    // Condition groups are not shown (while assigning groups).
    void setHideConditions(bool on) { hideConditions_ = on; }

    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    bool prepareFilter(int64_t filterNumber) override;
    // Whether a record is shown at all (before filter and search).
    virtual bool isShow(const Dict& record);
    void fillDisp() override;

    // ---- Cells: an "Activ" box can be clicked unless it is a combination's;
    // other cells are edited through the session (PickListSession::cellEditable).
    bool shouldEdit(const ListColumn& column, int row) override;
    bool cellCheckTristate(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

    void closeEvent(QCloseEvent* event) override;

private:
    ClListbox(std::unique_ptr<DictStore> own, QWidget* parent);
    void construct();
    void editNameOfLastRow();
    void endCellEditing();
    void changePreset();
    int storeIndexOfRow(int row) const;
    int64_t filterMode() const;

    std::unique_ptr<DictStore> ownStore_;
    DictStore* listStore_;
    PickListSession session_;
    QPointer<ClEditCondition> conditionEditor_;
    QPointer<ClListbox> groupList_;
    QComboBox* filterModePopup_ = nullptr;
    QCheckBox* presetCheck_ = nullptr;
    Value aktDic_;
    bool editLastName_ = false;
    bool hideConditions_ = false;
    int64_t exitButton_ = 0;
    bool mixedState_ = false;
};
