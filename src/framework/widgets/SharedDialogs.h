#pragma once
#include <QPointer>

class ClEditDatum;
class ClEditDatumGrafik;
class ClEditName;
class ClEditPassword;
class ClTrennfeld;
class ClZeitraum;
class PeriodDialogServices;

// The small dialogs the whole program shares, one of each, built with the
// interface "Listbox" and owned by the application object (whose outlets
// EditPassword, EditNameBox and EditDatum name three of them).
struct SharedDialogs {
    QPointer<ClEditPassword> editPassword;
    QPointer<ClEditName> editName;
    QPointer<ClEditDatum> editDatum;
    QPointer<ClEditDatumGrafik> editDatumGrafik;
    QPointer<ClTrennfeld> trennfeld;
    QPointer<ClZeitraum> zeitraum;
};
SharedDialogs& sharedDialogs();
// The core's period choice, answered by the shared period dialog.
PeriodDialogServices& periodDialogServices();

// Registers the builder of the interface "Listbox"; the program calls it
// before it loads its interfaces. Building it also makes the period dialog
// the one the core's period choice opens.
void registerSharedDialogs();
