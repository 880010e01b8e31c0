#pragma once
#include <QString>

// A name line of an address is entered either as one text (a company, a
// single line) or as first and last name, stored as last name, "<", first
// name. A firm's first line is its company and its second the contact's
// name; a private person's first line is the name.
struct NameLine {
    bool split = false;  // entered as first and last name
    QString single;      // the whole text, for the single field
    QString first, last;
};

// Whether a stored line is entered split: it holds "<", or it is empty and
// the address is no firm (first line) or a firm (second line).
bool nameLineSplit(const QString& stored, bool firm, bool secondLine);
// The fields of a stored line: first name after the first "<", last name
// before it (no "<": the whole text is the last name).
NameLine nameLineOf(const QString& stored, bool split);
// The text to store: split, "last<first" (nothing when both are empty);
// single, the text as typed.
QString storedNameLine(const NameLine& line);
// The other form of the same line, without losing its text.
NameLine switchedNameLine(const NameLine& line);
