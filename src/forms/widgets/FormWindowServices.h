#pragma once

// The form engine's services with its windows: the form-layout list opens.
// The program calls it at its start instead of the engine's own installForms.
void installFormsWindows();
// The list goes while the application is still there; the inert services return.
void uninstallFormsWindows();

class ClFormularListbox;
// The program's one form-layout list, made at its first opening.
ClFormularListbox* formularListbox();
