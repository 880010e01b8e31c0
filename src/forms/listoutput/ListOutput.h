#pragma once
#include "core/values/Values.h"
#include "forms/layout/RunGuards.h"

#include <QString>
#include <cstdint>
#include <optional>

class FormRows;
class ListOutputSource;

// Which rows of the list go out: the marked ones, or the rows von to bis
// (from 1) whether marked or not; the first label field (1 to 24) of a label format.
struct ListOutputChoice {
    bool range = false;
    int64_t von = 1, bis = 0;
    int64_t startField = 1;
};

// Whether the output file is a CSV file (by its extension).
bool isCsvPath(const QString& path);

// One output of a list through a format: the choice is checked and the
// layout run started (start), then the entries are placed (draw). The run
// lays out at zoom 1 while the object lives. Messages go through errBox.
class ListOutput {
public:
    ListOutput(ListOutputSource& source, const Dict& format);

    // Checks the choice and starts the run into rows; false (after a message) when it cannot.
    bool start(FormRows& rows, const ListOutputChoice& choice);
    // Places head, entries and end; the number of entries (0 also when the
    // form has no "#D" line, which the engine reported: stopped() is then set).
    int draw();
    bool stopped() const { return stopped_; }
    // draw() as plain text into the file in the format's encoding; the file is
    // written also without entries. Into a ".csv" file a value inside a quoted
    // field has its quotes doubled. The entries, or -1 when the file could not
    // be written (after a message).
    int drawToFile(const QString& path);

    bool labels() const { return labels_; }

private:
    bool placeEntry(int row);
    bool placeLabelRow(int& row, bool first);

    ListOutputSource& source_;
    Dict format_;
    bool range_ = false, labels_ = false, newPage_ = false, stopped_ = false;
    int64_t von_ = 1, bis_ = 0, startFeld_ = 0;
    std::optional<FormZoomGuard> zoom_;
};
