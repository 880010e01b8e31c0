#include "framework/store/StoreDiagnostics.h"

#include "core/messages/Protocol.h"

void redLine(const QString& text) { logError(text); }
