#include "forms/layout/LayState.h"

LayState lay;

void resetRunState()
{
    // Kept: the flags the caller sets before the run (mail text, mailing, the
    // window) and the values it owns (picture list, page count request).
    LayState fresh;
    fresh.mailTextMode = lay.mailTextMode;
    fresh.mailing = lay.mailing;
    fresh.window = lay.window;
    fresh.pictureList = lay.pictureList;
    fresh.pageCountRequest = lay.pageCountRequest;
    fresh.suppressOutput = lay.suppressOutput;
    fresh.textOnly = lay.textOnly;
    fresh.csvQuoting = lay.csvQuoting;
    fresh.listSum = lay.listSum;
    fresh.listSumNeg = lay.listSumNeg;
    fresh.listPos = lay.listPos;
    lay = fresh;
}
