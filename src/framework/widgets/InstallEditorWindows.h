#pragma once

// Puts the text editor and the attachment list in place: the interface
// "Editor" (which the application's opening of text files builds), the menu
// commands "newText" and "openText", and the editor the other subsystems
// reach through TextEditors. The program calls it before its first company.
void installEditorWindows();
// The program ends: the shared windows go while the application is still there.
void uninstallEditorWindows();
