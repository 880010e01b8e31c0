#pragma once
#include <QString>

// A red line in the message window, and always in the protocol.
void redLine(const QString& text);
