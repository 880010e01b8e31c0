#pragma once
#include "framework/widgets/ClDialog.h"
#include "core/values/Date.h"

#include <optional>

class QCalendarWidget;

// The graphical date question: a month calendar.
class ClEditDatumGrafik : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditDatumGrafik(QWidget* parent = nullptr);
    QCalendarWidget* datumField = nullptr;
    // The chosen date (noon of the day); nil on Cancel. A missing date opens on today.
    std::optional<Date> open(const std::optional<Date>& date, const QString& title);

private:
    using ClDialog::open;  // QDialog's: this dialog opens through its own open
};
