#pragma once
#include <QByteArray>
#include <QString>

// The text of a zero-terminated byte string in Mac Roman; empty for nullptr.
QString cStringToString(const char* text);
// The same for bytes of a known length (a zero byte ends the text early).
QString macRomanToString(const QByteArray& bytes);
