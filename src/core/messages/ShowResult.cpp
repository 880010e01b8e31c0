/*
 * Logs a finished file operation's lines as errors before its first modal box appears, then hands
 * the result code back to the caller.
 */
#include "core/messages/ShowResult.h"

#include "core/state/Globals.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"

int showResult(const IoResult& result)
{
    for (const QString& line : result.logLines()) logError(line);
    for (const IoResult::Message& m : result.messages()) {
        if (m.level == IoResult::Level::Diagnostic && !g.master) continue;
        errBox(m.text);
    }
    return result.code();
}
