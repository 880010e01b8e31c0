#pragma once
#include "framework/widgets/ClEditCondition.h"

// The condition of an article condition group: the figures as numbers, the reminder as a date.
class ClEditArtklCondition : public ClEditCondition {
    Q_OBJECT
public:
    explicit ClEditArtklCondition(QWidget* parent = nullptr);
};
