#pragma once
#include <cstdint>

// What a list's view sends to its list window: keys, clicks and print.
class ListController {
public:
    virtual ~ListController() = default;
    virtual void filter_all() = 0;         // Escape: search cleared, filter 0
    virtual void editEntry() = 0;          // Return
    virtual void newEntry() = 0;           // Ctrl+N, Insert/Help (at key-up)
    virtual void takeEntry() = 0;          // Enter of the keypad
    virtual void deleteEntry() = 0;        // Delete, Ctrl+Backspace
    // Type-ahead: Backspace (8), Delete (127) or a character from 32 to 255.
    virtual bool characterKey(char16_t character, bool command) = 0;
    virtual void singleClick() = 0;
    virtual void doubleClick(int row) = 0;  // the row clicked, -1 for none
    virtual void print() = 0;
};
