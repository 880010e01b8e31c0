/*
 * Sets a widget's visibility or enabled state, doing nothing for a null pointer.
 */
#include "core/widgets/ViewState.h"

#include <QWidget>

void setViewVisible(QWidget* view, bool visible)
{
    if (view) view->setHidden(!visible);
}

void setControlEnabled(QWidget* control, bool enabled)
{
    if (control) control->setEnabled(enabled);
}
