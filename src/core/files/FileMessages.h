#pragma once
#include <QString>

// Helpers for the file layer's messages.

// The reason of a system error number in German ("Kein Speicherplatz auf dem
// Datenträger"); an uncommon one as the system's text with its number.
QString systemErrorText(int err);
