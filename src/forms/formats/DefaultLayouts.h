#pragma once
#include "core/values/Values.h"

// The form layout a new company starts with ("Standard", Link 1): a form
// text for every document kind, so that offers, order confirmations,
// delivery notes, invoices, reminders, purchase orders, credit notes and
// letters print at once. It uses the company's common letterhead.
Dict defaultFormLayout();
// The form text of one document kind (0 to 12) of that layout.
RichText defaultFormText(int kind);
