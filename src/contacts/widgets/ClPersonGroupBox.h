#pragma once
#include "framework/widgets/ClListbox.h"

class Persons;
class QComboBox;

// The list of the person groups and projects: the chooser of the person
// list's group filter (with the status and firm filters and the preset of
// the choice), and the list that assigns groups to marked persons or to the
// person in an edit dialog. The filter controls are "filterStatusPopup" (0 any
// status, n: "RechStatus" n - 3) and "filterFirmaPopup" (0 all, 1 firms, 2 no firms).
class ClPersonGroupBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPersonGroupBox(Persons& pers, QWidget* parent = nullptr);

    // Opens the list; hide: to assign groups (no condition groups, no filter controls).
    int64_t openPersGroupBox(bool hide);
    // The groups of the marked persons of the list.
    void assignGroups(ClBase* personList, const QString& title);
    void ok() override;

protected:
    void didAwake() override;
    // With the condition item: person condition groups are made here.
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }

private:
    void changePreset();
    Persons* pers_;
    QComboBox* filterStatusPopup = nullptr;
    QComboBox* filterFirmaPopup = nullptr;
};
