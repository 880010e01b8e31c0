#pragma once
#include "framework/widgets/ClEditCondition.h"

// The condition of a person condition group: turnover, profit and postcode
// as numbers, the last invoice and the reminder as dates.
class ClEditPersCondition : public ClEditCondition {
    Q_OBJECT
public:
    explicit ClEditPersCondition(QWidget* parent = nullptr);
};
