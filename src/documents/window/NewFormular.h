#pragma once
#include "core/values/Values.h"

#include <functional>
#include <optional>

class Documents;

// A new document (a letter with `letter`) of the start kind for the person
// (the first one marked in the person list, when there is one): it is
// appended, the person becomes its customer, openWindow shows it, and the
// table is sorted again. Answers its index after the sort, or -1.
int openFormular(Documents& docs, bool letter, const std::optional<Dict>& person,
                 const std::function<void(int)>& openWindow);
