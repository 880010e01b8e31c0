#pragma once
#include "framework/widgets/ClDialog.h"
#include "core/values/Date.h"

#include <optional>

class ClMyDatePicker;
class QCheckBox;

// The date question with a check box that deletes the date: while it is
// ticked the date picker is hidden; the caller asks deleteDate() afterwards.
class ClEditDatum : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditDatum(QWidget* parent = nullptr);
    ClMyDatePicker* datumField = nullptr;
    QCheckBox* deleteDateCheck = nullptr;
    // The chosen date (noon of the day); nil on Cancel. A missing date opens on today.
    std::optional<Date> open(const std::optional<Date>& date, const QString& title);
    void changeDeleteDate();
    bool deleteDate() const;

private:
    using ClDialog::open;  // QDialog's: this dialog opens through its own open
};
