#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class Persons;

// The person window's title: "* " while the list has unsaved changes, the
// program name and version, "/ Personen/Firmen".
QString personWindowTitle(bool unsaved);
// Its info line: turnover and profit of the marked persons shown (in the
// main currency), the selected rows, the persons shown and those not
// deleted; with the Debug switch the deleted ones, the Link index and the
// size of the marked ones.
QString personInfoLine(const Persons& pers, const std::vector<int>& markedShown, int64_t selectedRows,
                       int64_t displayed);
