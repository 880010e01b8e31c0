#pragma once
#include <QString>

// A message from a layout pass is shown once per run, however many rows meet
// the same fault; a message from drawing is only logged, never a box in a paint handler.
void layoutMessage(const QString& text);
void drawingMessage(const QString& text);
// Starts a new run: its messages may show again.
void resetLayoutMessages();
