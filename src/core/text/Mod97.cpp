/*
 * Keeps only the running remainder, so a long text cannot overflow. A letter shifts by 100 as it
 * counts two digits: "A1" gives 10, then 101 % 97 = 4.
 */
#include "core/text/Mod97.h"

int mod97(const QString& text)
{
    int rest = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            rest = (rest * 10 + (c.unicode() - u'0')) % 97;
        else if (c >= u'A' && c <= u'Z')
            rest = (rest * 100 + (c.unicode() - u'A' + 10)) % 97;
        else
            return -1;
    }
    return rest;
}
