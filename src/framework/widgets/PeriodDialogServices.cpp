/*
 * Forwards the period choice to the dialog; with no dialog the answer is 1 and the values stay
 * untouched.
 */
#include "framework/widgets/PeriodDialogServices.h"

#include "framework/widgets/ClZeitraum.h"

int PeriodDialogServices::openPeriodDialog(PeriodValues& v, bool hideMonat, bool gewinnPopup)
{
    if (!dialog_) return 1;
    return dialog_->openZeitraum(v.start, v.end, v.code, v.year, hideMonat, gewinnPopup);
}

void PeriodDialogServices::periodChanged()
{
    if (changed_) changed_();
}
