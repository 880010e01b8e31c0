#pragma once
#include "core/update/UpdateAnnouncement.h"

// The announcement window, one for the program's run: a later announcement
// replaces the text of an earlier one. Implemented by the windows library;
// without one an announcement reaches only the protocol.
class UpdateWindow {
public:
    virtual ~UpdateWindow() = default;
    virtual void showAnnouncement(const UpdateAnnouncement& announcement) = 0;
};

UpdateWindow& updateWindow();
void setUpdateWindow(UpdateWindow* w);  // nullptr restores the inert one
