#pragma once
#include <QString>

// Text for XML content and attributes: & < > " ' as entities; the zero
// character and the other control characters XML forbids become a blank.
QString xmlEscape(const QString& text);
