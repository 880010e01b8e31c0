/*
 * Shows a layout text in a box the first time and logs its repeats, while drawing texts go to the
 * error log only.
 */
#include "forms/layout/LayoutMessages.h"

#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"

#include <QSet>

namespace {
QSet<QString>& shown()
{
    static QSet<QString> s;
    return s;
}
} // namespace

void layoutMessage(const QString& text)
{
    if (shown().contains(text)) {
        logMessage(QStringLiteral("Layout: ") + text);
        return;
    }
    shown().insert(text);
    errBox(text);
}

void drawingMessage(const QString& text)
{
    static QSet<QString> logged;
    // Emptying the set keeps it bounded; a text logged before may then be logged once more.
    if (logged.size() > 1000) logged.clear();
    if (!logged.contains(text)) {
        logged.insert(text);
        logError(text);
    }
}

void resetLayoutMessages() { shown().clear(); }
