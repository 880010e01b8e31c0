#pragma once
#include "core/values/Values.h"
#include "core/widgets/TextFields.h"

#include <QString>
#include <initializer_list>

class ClMyDatePicker;
class QAbstractButton;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;
class RichTextField;

// The small pieces the record dialogs lay their fields out with, and the
// setters that take a field into the working copy only when the user changed it.

QLineEdit* formField(QWidget* parent = nullptr);
// A right-aligned field of that width for a number, amount, percentage or date
// of that kind; `name` names it in the message when it cannot be read.
QLineEdit* numberField(int width, FieldKind kind, const QString& name = QString());
// Widgets side by side; without a stretch they stand at the start of the row.
QWidget* formRow(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches = {});
// A form with right-aligned labels and growing fields.
QFormLayout* formLayout(QWidget* owner);

// ---- What a field showed
// A field remembers what it showed of the record when the dialog put the
// record on screen (markShown); reading it back stores its value only when
// it shows something else now. So a value that its field cannot show exactly
// (an untrimmed number, a double with a long fraction, a Link that no pop-up
// item has) is never rewritten by a dialog that was not edited there. A field
// that was never marked counts as changed: its value is compared with the
// record's. Line edits (and date fields) remember their text, pop-ups their
// item (editable ones their text), check boxes their state; a rich text field
// counts what the user did since it was given its text.
void markShown(QWidget* field);
void markShownWithin(QWidget* root);  // every field inside
bool fieldEdited(const QWidget* field);

// ---- Taking a changed field into the record
// Each stores only when the field was changed and its value differs from the
// record's; the setters of the record accessors remove 0, NO and empty values.
void takeText(Dict& d, Key k, const QLineEdit* field);         // line breaks become "|"
void takePlainText(Dict& d, Key k, const QLineEdit* field);    // as typed
void takeNumberText(Dict& d, Key k, const QLineEdit* field);   // a number's text: blanks around it go
void takeText(Dict& d, Key k, const QComboBox* editable, bool lineBreaks = true);
void takeLong(Dict& d, Key k, const QLineEdit* field);         // a whole number
void takeHundredths(Dict& d, Key k, const QLineEdit* field);
void takeDouble(Dict& d, Key k, const QLineEdit* field);
void takeBool(Dict& d, Key k, const QAbstractButton* box);
void takeTag(Dict& d, Key k, const QComboBox* popup);
// A rich text; an empty one removes the key.
void takeRichText(Dict& d, Key k, const RichTextField* field);
// A date, compared by its day; no date removes it.
void takeDay(Dict& d, Key k, const ClMyDatePicker* picker);
// A 16-bit day number (0: none).
void takeDayNumber(Dict& d, Key k, const ClMyDatePicker* picker);
// A reminder shown to the minute while its box is on: a stored time within the
// same minute is what the field shows and stays; the box off removes the key.
void takeRemindTime(Dict& d, Key k, const QAbstractButton* on, const ClMyDatePicker* picker);

// Values the dialog's actions set at once: stored when they differ.
void storeText(Dict& d, Key k, const QString& text, bool lineBreaks = true);
void storeLong(Dict& d, Key k, int64_t v);
void storeBool(Dict& d, Key k, bool v);

// ---- Pop-ups whose items carry a tag as their data
// Selects the item of the tag. A tag no item has gets an item of its own at
// the end (titled `missingTitle`, else "(nicht in der Liste)"), so that the
// record keeps its value until the user chooses another item.
void selectTag(QComboBox* popup, int64_t tag, const QString& missingTitle = QString());
int64_t tagOf(const QComboBox* popup);
