#include "core/ui/AskDelete.h"

#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

bool askDelete(long count)
{
    if (count <= 0) return false;
    if (!prefBool(KEY("AskDelete"), true)) return true;
    const QString text = count == 1 ? loc(QStringLiteral("Really delete this entry?"))
                                    : fmt(loc(QStringLiteral("Really delete %ld entrys?")), count);
    // "No" is the first button and the default: Return and Escape keep the entries.
    return askBox(text, loc(QStringLiteral("No")), QString(), loc(QStringLiteral("Yes")), BoxAnswer::First)
        == BoxAnswer::Last;
}
