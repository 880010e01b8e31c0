#pragma once

// Puts the form engine in place of the core's stand-in for it. The program
// calls it at its start; the windows of the forms may install their own
// services over it.
void installForms();
