#pragma once
#include "core/values/Date.h"

class RecordStore;

// Whether a record of the store that is not deleted has a reminder
// ("RemindTime") before today: a list window then opens on its due reminders.
bool hasDueReminder(const RecordStore& store, const Date& today);
