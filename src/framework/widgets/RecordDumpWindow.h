#pragma once
#include <QString>

class QWidget;

// Shows a text in a window of its own (the record dump, until the text
// editor takes it over); answers the window, which deletes itself on close.
QWidget* showRecordDump(const QString& title, const QString& text);
