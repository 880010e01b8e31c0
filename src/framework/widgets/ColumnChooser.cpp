/*
 * Hands out the current column chooser through one shared pointer, which starts at the plain
 * chooser and returns to it on nullptr, so it is never null.
 */
#include "framework/widgets/ColumnChooser.h"

#include "framework/widgets/ClColumnBox.h"

namespace {
QtColumnChooser plain;
ColumnChooser* current = &plain;
} // namespace

ColumnChooser& columnChooser() { return *current; }
// The chooser is not owned and must outlive its use here.
void setColumnChooser(ColumnChooser* chooser) { current = chooser ? chooser : &plain; }

bool QtColumnChooser::chooseColumns(QWidget*, const QString&, Array& columnArray)
{
    ClColumnBox box;
    box.awakeFromNib();
    return box.openListbox(columnArray) == 0;
}
