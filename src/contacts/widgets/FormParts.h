#pragma once
#include "core/values/Values.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <optional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

// The small pieces the record dialogs lay their fields out with, and the
// setters that take a field into the working copy only when it shows
// something else than the copy holds (showing a record never edits it).

QLineEdit* formField(QWidget* parent = nullptr);
// Widgets side by side; without a stretch they stand at the start of the row.
QWidget* formRow(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches = {});
// A form with right-aligned labels and growing fields.
QFormLayout* formLayout(QWidget* owner);

// Line breaks become "|" unless lineBreaks is off.
void takeText(Dict& d, Key k, const QString& text, bool lineBreaks = true);
void takeLong(Dict& d, Key k, int64_t v);
void takeBool(Dict& d, Key k, bool v);
// A rich text; an empty one removes the key.
void takeRichText(Dict& d, Key k, const RichText& text);
// A reminder shown to the minute: a stored time within the same minute is
// what the field shows and stays; none removes the key.
void takeRemindTime(Dict& d, Key k, const std::optional<QDateTime>& shown);

// Pop-ups whose items carry a tag as their data.
void selectTag(QComboBox* popup, int64_t tag);  // the first item when no item has it
int64_t tagOf(const QComboBox* popup);
