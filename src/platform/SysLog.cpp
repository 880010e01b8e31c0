/*
 * Sends log lines to syslog, opening the connection at the first write.
 */
#include "platform/SystemLog.h"

#include <syslog.h>

namespace {
class Syslog : public SystemLog {
public:
    void write(int level, const QString& text) override
    {
        if (!opened) {
            openlog("tavolin2", LOG_PID, LOG_USER);
            opened = true;
        }
        // Level 16 becomes LOG_ERR and 2 LOG_DEBUG; the rest, 1 included, becomes LOG_INFO.
        int priority = level == 16 ? LOG_ERR : level == 2 ? LOG_DEBUG : LOG_INFO;
        syslog(priority, "%s", text.toUtf8().constData());
    }
    bool opened = false;
};

Syslog syslogLog;
SystemLog* current = &syslogLog;
} // namespace

SystemLog& systemLog() { return *current; }
void setSystemLog(SystemLog* log) { current = log ? log : &syslogLog; }
