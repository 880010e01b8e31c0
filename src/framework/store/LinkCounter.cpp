/*
 * Makes a list's next Link from its highest counter, with a warning near the end and a refusal at
 * the end.
 */
#include "framework/store/LinkCounter.h"

#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

LinkCounterWarning listboxCounterWarning()
{
    // The warning's limit is inclusive, hence the + 1.
    return {loc(QStringLiteral("Listbox-Zähler am Anschlag. Bitte Quenholt Software anrufen")), linkWarnCounter + 1};
}

Link linkAfterCounter(int64_t highestCounter, const QString& moduleName, const LinkCounterWarning& warning)
{
    // Tested first, because makeLink() would cut the next counter to 0.
    if (highestCounter >= linkLastCounter) {
        errBox(fmt(loc(QStringLiteral("Die Liste „%@“ ist voll: Es können keine weiteren Datensätze angelegt werden.")),
                   moduleName));
        return 0;
    }
    if (highestCounter >= warning.from) errBox(warning.text);
    return makeLink(ownStation(), highestCounter + 1);
}
