#pragma once
#include <QString>

// The remainder modulo 97 of a text read as one number, letters counting
// A = 10 ... Z = 35 (the check of IBANs and creditor ids); -1 when the text
// holds anything else.
int mod97(const QString& text);
