#pragma once
#include <QString>

// Helpers for the file layer's messages.

// The system's description of an error number, in German where it is a common one.
QString systemErrorText(int err);
