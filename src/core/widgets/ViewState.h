#pragma once

class QWidget;

// Shows or hides a view; enables or disables a control. A missing widget is ignored.
void setViewVisible(QWidget* view, bool visible);
void setControlEnabled(QWidget* control, bool enabled);
