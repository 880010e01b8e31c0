#pragma once
#include "framework/widgets/ClDialog.h"
#include "core/values/Date.h"

#include <optional>

class ClMyDatePicker;
class QCheckBox;

// The date question with a check box that deletes the date: while it is
// ticked the date picker is hidden.
class ClEditDatum : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditDatum(QWidget* parent = nullptr);
    ClMyDatePicker* datumField = nullptr;
    QCheckBox* deleteDateCheck = nullptr;
    // The chosen date (noon of the day) and whether it is to be deleted.
    struct Choice {
        Date date;
        bool deleteDate = false;
    };
    // The choice with OK; on Cancel nothing is chosen and nothing deleted. A missing date opens on today.
    DialogAnswer<Choice> open(const std::optional<Date>& date, const QString& title);
    void changeDeleteDate();

private:
    using ClDialog::open;  // QDialog's: this dialog opens through its own open
};
