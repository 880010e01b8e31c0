/*
 * Turns a result number into its protocol text by table lookup; 8 and above give an empty string,
 * as 0 does.
 */
#include "sync/dispatch/SyncCommand.h"

QString syncResultName(uint32_t result)
{
    static const char* const names[] = {"",         "OK",
                                        "Beide Seiten sind geändert", "Error",
                                        "Ziel ist neuer", "Dialog ist offen",
                                        "Falsche File-ID", "Darf nicht vorkommen"};
    return result < 8 ? QString::fromUtf8(names[result]) : QString();
}
