/*
 * Runs the store-then-move cycle of a record dialog: the fields are checked with acceptFields,
 * stored with collectData, and then the dialog ends or steps to a neighbour. stepping_ tells a
 * step from a real close, and sortLater holds back the sorting of the list until the run is over.
 */
#include "contacts/widgets/ClRecordDialog.h"

#include "core/access/PrefAccess.h"
#include "core/app/SignalQuit.h"
#include "framework/store/RecordStore.h"

namespace {
constexpr int64_t resortDelay_ms = 250;
}

void ClRecordDialog::sortNow()
{
    // The flag is cleared afterwards, so a second call starts no further timer until another
    // record has been stored.
    if (sortLater) sortedStore().setSortTimer(resortDelay_ms);
    sortLater = false;
}

void ClRecordDialog::ok()
{
    if (acceptFields() && collectData(false) == 0) ClDialog::ok();
    sortNow();
}

bool ClRecordDialog::step(uint8_t exitCode, int delta, bool wasNew)
{
    const bool modal = session().modal();
    // The target row is fixed before the session steps: from position 4, Next asks for row 5 and
    // Previous for row 3.
    const int64_t row = session().disp_pos + delta;
    stepping_ = true;
    const bool more = session().step(exitCode, [&] { return openNeighbour(row, delta, wasNew, modal); });
    stepping_ = false;
    if (!more) {
        sortNow();
        if (!dialogIsOpen()) emit closed(this);
    }
    return more;
}

void ClRecordDialog::next()
{
    // Read before collectData, so that the step knows whether the record was new when the button
    // was pressed, whatever storing does to the flag.
    const bool wasNew = session().newEntry;
    if (acceptFields() && collectData(false) == 0) step(ExitNext, 1, wasNew);
}

void ClRecordDialog::previous()
{
    const bool wasNew = session().newEntry;
    if (acceptFields() && collectData(false) == 0) step(ExitPrevious, -1, wasNew);
}

bool ClRecordDialog::windowShouldClose()
{
    if (!session().record().hasRecord() || !dialogIsOpen()) return true;
    const int64_t mode = prefLong(KEY("EditCloseMode"), 0);
    if (mode == 2) return true;
    // Quitting on a signal nobody can be asked: the input is stored as the
    // question's default answer would store it; what cannot be read or stored is dropped.
    if (quittingOnSignal()) {
        if (acceptFields()) collectData(false);
        return true;
    }
    // A field that cannot be read keeps the window open, and so does -1 from collectData. Mode 0
    // passes true and asks; mode 1 stores without a question.
    return acceptFields() && collectData(mode == 0) != -1;
}

void ClRecordDialog::hideDialog()
{
    ClDialog::hideDialog();
    if (!stepping_) emit closed(this);
}
