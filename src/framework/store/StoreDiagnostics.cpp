/*
 * Passes the text to errList with red as its colour.
 */
#include "framework/store/StoreDiagnostics.h"

#include "core/shell/MessageWindow.h"

#include <QColor>

void redLine(const QString& text) { errList(text, QColor(Qt::red)); }
