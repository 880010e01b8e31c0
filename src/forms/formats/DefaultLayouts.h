#pragma once
#include "core/values/Values.h"

#include <QStringList>

// The form layout a new company starts with ("Standard", Link 1): a form
// text for every document kind, so that offers, order confirmations,
// delivery notes, invoices, reminders, purchase orders, credit notes and
// letters print at once. It uses the company's common letterhead.
Dict defaultFormLayout();
// The form text of one document kind (0 to 12) of that layout.
RichText defaultFormText(int kind);
// A form text of lines in Helvetica; a line beginning with "!" has its text
// after the line kind in bold and larger (a title).
RichText formTextOfLines(const QStringList& lines, double bodySize, double titleSize);
