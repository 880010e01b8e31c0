#pragma once
#include <QString>

// Helpers for the file layer's messages.

// A path as shown in messages: without a leading "/Volumes/".
QString messagePath(const QString& path);
// The system's description of an error number, in German where it is a common one.
QString systemErrorText(int err);
