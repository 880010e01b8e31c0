#pragma once
#include <QString>

// The system log. Levels are the protocol's: info 1, debug 2, error 16.
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(int level, const QString& text) = 0;
};

// The system log in force (syslog unless replaced).
SystemLog& systemLog();
void setSystemLog(SystemLog* log);
