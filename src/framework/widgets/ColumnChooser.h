#pragma once
#include "core/values/Values.h"

#include <QString>

class QWidget;

// Where a list's columns are chosen (shown, titled, coloured): a modal
// choice on the list's column array; true when it was confirmed. The
// program's column chooser is set at start; tests set their own.
class ColumnChooser {
public:
    virtual ~ColumnChooser() = default;
    virtual bool chooseColumns(QWidget* parent, const QString& moduleName, Array& columnArray) = 0;
};

ColumnChooser& columnChooser();
void setColumnChooser(ColumnChooser* chooser);  // nullptr restores the plain one

// The program's chooser: the column pick list (ClColumnBox) on the array.
class QtColumnChooser : public ColumnChooser {
public:
    bool chooseColumns(QWidget* parent, const QString& moduleName, Array& columnArray) override;
};
