/*
 * Passes message lines to the window set at the moment, at first one that does nothing, so callers
 * need no null test.
 */
#include "core/shell/MessageWindow.h"

#include "core/messages/Protocol.h"

namespace {
class NoMessageWindow : public MessageWindow {
public:
    void appendLine(const QString&, const QColor&) override {}
    void bringToFront() override {}
};
NoMessageWindow inert;
MessageWindow* current = &inert;
} // namespace

MessageWindow& messageWindow() { return *current; }
// Only the pointer is kept, so reset it before destroying the window.
void setMessageWindow(MessageWindow* w) { current = w ? w : &inert; }

void errList(const QString& text, const QColor& color)
{
    current->appendLine(text, color);
    logMessage(text);
}

void openMeldungen() { current->bringToFront(); }
