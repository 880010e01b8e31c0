#pragma once
#include <QColor>
#include <QString>

// The message window: time-stamped, coloured lines collected during the run.
// Implemented by the windows library; without one the lines reach only the protocol.
class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    // Appends the line in the colour (invalid: the normal text colour) and brings the window to the front.
    virtual void appendLine(const QString& text, const QColor& color) = 0;
    virtual void bringToFront() = 0;
};

MessageWindow& messageWindow();
// nullptr restores the inert one.
void setMessageWindow(MessageWindow* w);

// A line in the message window, also written to the protocol.
void errList(const QString& text, const QColor& color = QColor());
// Brings the message window to the front.
void openMeldungen();
