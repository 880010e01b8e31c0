#pragma once
#include <QString>
#include <cstdint>

// The info line of a list: selected rows, displayed records and the records
// that are not deleted; with the Debug switch also the deleted ones.
QString infoLineText(int64_t marked, int64_t displayed, int64_t all, int64_t deleted, bool debug);
