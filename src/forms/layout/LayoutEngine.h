#pragma once
#include "forms/rows/FormRows.h"

#include <QString>
#include <cstdint>

class PreparedFormText;

// The layout engine: a caller starts a run with loadFormat, sets the record
// context, and places the lines of one line kind at a time with place_row. The
// engine breaks pages itself, with page heads, feet and carry-over rows, and
// appends every placed row to tavo.textOut while a text output runs. One run at
// a time, on the main thread; the rows belong to the caller.

// Missing-modes of place_row.
constexpr int missingSkip = 0;    // a missing kind is skipped silently
constexpr int missingReport = 1;  // a missing kind is reported
constexpr int missingProbe = 2;   // a missing kind answers -1 silently

struct LoadFormatResult {
    int result = 0;       // 0, or -1 when the run could not start
    QString chosenPath;   // the form file the user had to choose, for the caller to remember
};

// Starts a run into rows (emptied). With a form text the run uses a copy of it;
// without one the ".Form" file at formPath is read (the user is asked for
// another when it is missing). title and number name the form in messages.
// With masterOptionKey (the Option key held under the switch Master, which the
// window passes) every row shows its kind, index and height instead of its text.
LoadFormatResult loadFormat(FormRows& rows, const QString& formPath, const QString& title, int64_t number,
                            const RichText* formText, bool masterOptionKey);
// Places every line of the kind: 0, or -1.
int place_row(const QString& kind, int missingMode, int rowKind, int64_t rowIndex);
// Places a ready text as the content of the kind's line (its placeholder
// consumes lay.pendingText); "#I" when the form lacks the kind and the row index is -1.
int placeText(const RichText& text, const QString& kind, int rowKind, int64_t rowIndex);
// Lays out characters [start, start + length) of a form text into the line
// buffer and, with rowIndex >= 0, into that row of the run's rows. Answers the line.
QString layoutLine(const RichText& formText, int start, int length, QString& lineBuffer, int rowIndex);
// One row with the page-break rule: 0, or -1.
int placeLine(const RichText& formText, int start, int length, bool pageRow, int rowKind, int64_t rowIndex);
void addRow(double height, int rowKind, int64_t rowIndex);
void newPage();
// Pads the line buffer with blanks to column + length characters and puts the
// text there; answers column + length.
int putAtColumn(QString& lineBuffer, int column, int length, const QString& text);
// Appends an item to the row at rowIndex of the run's rows and lets it make the row taller.
void placeItem(const RichText& item, ItemType type, int rowIndex, double x, double y);
// The in-form settings changed the borders: the rows take the geometry now in force.
void layoutGeometryChanged();

// For the rest of the run the stem followed by digits ("#I1", "#I12") is a
// kind of its own: the stem and each numbered kind are found only where no
// further digit follows, so that "#I" does not find "#I1", nor "#I1" "#I12".
void setNumberedLineKind(const QString& stem);

// The run's position.
int aktPage();
double aktY();
double footerHeight();
bool layoutRunActive();
FormRows* layoutRows();
const PreparedFormText* layoutText();
