/*
 * Defines the shared security dictionary and its defaults, which switch both flags on.
 */
#include "core/settings/SecData.h"

#include "core/access/RecordAccess.h"

Dict secData;

Dict defaultSecData()
{
    Dict d;
    dicSetBool(d, KEY("BuchOnlyWithPW"), true);
    dicSetBool(d, KEY("FormEditOnlyWithPW"), true);
    return d;
}
