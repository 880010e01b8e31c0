#pragma once
#include "core/ui/RecordMenuItem.h"
#include "framework/store/Link.h"

#include <vector>

class Persons;

// The items of the payment-method pop-up of the person dialog and the
// document dialogs: one per payment method that is not deleted, in list order,
// titled "Name/N or B/Zahlfrist/Skontofrist/Skonto%", tag its Link, marked
// when it is `selected`. position receives the place of the marked item, 0 when none.
std::vector<RecordMenuItem> zahlartMenuItems(const Persons& pers, Link selected, int* position = nullptr);

// The items of the form-layout pop-up: one per layout that is not deleted,
// titled with its "Name", tag its Link. position as above.
std::vector<RecordMenuItem> formatMenuItems(const Array& formats, Link selected, int* position = nullptr);
