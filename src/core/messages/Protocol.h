#pragma once
#include <QString>

// The protocol: "Protokoll.txt" in the company's data folder, mirrored into the system log.
enum ProtocolLevel { ProtocolInfo = 1, ProtocolDebug = 2, ProtocolError = 16 };

void logInfo(const QString& text);
void logError(const QString& text);
// Debug detail: only while the "Protocol" setting or the Debug switch is on.
void logMessage(const QString& text);
void protocolWrite(const QString& text, int level);
// Closes the file (at every save) and cuts it back when it has grown too large.
void closeProtocol();
void logProgramStart(const QString& title);
// Cuts a closed protocol file back to its last lines once it is larger than the limit.
void trimProtocolFile(const QString& path);

// Limits of the file: trimmed on close once it passes this many bytes...
constexpr qint64 protocolTrimBytes = 1'500'000;
// ...back to about this many of its last characters.
constexpr qsizetype protocolKeepChars = 1'000'000;
