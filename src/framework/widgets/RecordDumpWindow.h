#pragma once
#include <QString>

class QWidget;

// Shows a text in a new text editor window (the record dump); answers the
// window, which deletes itself on close.
QWidget* showRecordDump(const QString& title, const QString& text);
