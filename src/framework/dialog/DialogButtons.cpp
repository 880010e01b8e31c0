/*
 * Settles which exit buttons show before it picks Return's target, so ExitPrevious at dispPos 0
 * leaves Ok as the target.
 */
#include "framework/dialog/DialogButtons.h"

#include "framework/dialog/DialogExit.h"

DialogButtons dialogButtons(uint8_t lastExit, bool showNextButton, int64_t dispPos)
{
    DialogButtons b;
    b.nextShown = showNextButton;
    b.previousShown = dispPos >= 1;
    if (lastExit == ExitNext && b.nextShown) b.returnTarget = DialogButtons::Target::Next;
    else if (lastExit == ExitPrevious && b.previousShown) b.returnTarget = DialogButtons::Target::Previous;
    return b;
}
