/*
 * Settles a list period at once for the Option key, otherwise through the period dialog, working
 * on the caller's values or on the stored settings. The dialog edits a copy, which then goes back
 * to where it came from. Dialog and redisplay are reached through a replaceable service pointer
 * that is never null.
 */
#include "core/units/PeriodChoice.h"

#include "core/access/PrefAccess.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"

namespace {
class InertPeriodServices : public PeriodServices {
public:
    int openPeriodDialog(PeriodValues&, bool, bool) override { return 1; }
    void periodChanged() override {}
};

InertPeriodServices inert;
PeriodServices* current = &inert;
} // namespace

PeriodServices& periodServices() { return *current; }
void setPeriodServices(PeriodServices* s) { current = s ? s : &inert; }

bool chooseZeitraum(PeriodValues* values, bool hideMonat, bool gewinnPopup, bool optionKey)
{
    // The year stays as it was, and periodChanged runs here even for a caller's own values.
    if (optionKey) {
        if (values) {
            values->start = 0;
            values->end = maxDayNumber;
            values->code = periodDefined;
        } else {
            prefSetLong(KEY("TimeStart"), 0);
            prefSetLong(KEY("TimeEnd"), maxDayNumber);
            prefSetLong(KEY("Zeitraum"), periodDefined);
        }
        periodServices().periodChanged();
        return true;
    }
    PeriodValues v;
    if (values) {
        v = *values;
    } else {
        v.start = prefLong(KEY("TimeStart"), 0);
        v.end = prefLong(KEY("TimeEnd"), 0);
        v.code = prefLong(KEY("Zeitraum"), 0);
        v.year = prefLong(KEY("AktJahr"), 0);
    }
    int exitCode = periodServices().openPeriodDialog(v, hideMonat, gewinnPopup);
    // Written back whatever the exit code, so a cancelled dialog keeps the old period only if it
    // left v untouched.
    if (values) {
        *values = v;
    } else {
        prefSetLong(KEY("TimeStart"), v.start);
        prefSetLong(KEY("TimeEnd"), v.end);
        prefSetLong(KEY("Zeitraum"), v.code);
        prefSetLong(KEY("AktJahr"), v.year);
        periodServices().periodChanged();
    }
    return exitCode == 0;
}
