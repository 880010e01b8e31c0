#pragma once
#include "framework/conditions/Condition.h"
#include "framework/widgets/ClDialog.h"

class ClMyDatePicker;
class QComboBox;
class QLineEdit;

// The editor of one condition group: a field of the module's records, an
// operator, and a number (typed the German way, "1.000,50") or a date. The
// modules say which fields there are (fieldTab, typeTab) in their subclass.
class ClEditCondition : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditCondition(QWidget* parent = nullptr);

    QComboBox* fieldPopup = nullptr;     // item data: the field index
    QComboBox* operatorPopup = nullptr;  // item data: the operator code
    QLineEdit* valueField = nullptr;
    ClMyDatePicker* refDate = nullptr;
    // Field names and types (0 number, 2 date) by field index; set before open.
    QStringList fieldTab;
    std::vector<int> typeTab;

    // Edits the group modally; true when closed with OK (the group then holds
    // the input and its name), the group unchanged otherwise.
    virtual bool open(Dict group);
    void chooseField();
    // The fields beyond the list: back to the first field.
    void showMoreBox();
    // Refuses a value that is no number for a number field.
    void ok() override;

    ConditionFields fields() const;
    ConditionInput input() const;

private:
    Dict groupDic;
    using ClDialog::open;  // QDialog's: this dialog opens through its own open
    void fillFields();
};
