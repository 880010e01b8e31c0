/*
 * Holds the one set of shared dialogs and the period services as function statics, made at first
 * use. registerSharedDialogs only records the builder; the dialogs exist once the interface
 * "Listbox" is built, and until then the pointers are null.
 */
#include "framework/widgets/SharedDialogs.h"

#include "core/widgets/ClApp.h"
#include "core/widgets/InterfaceBuilders.h"
#include "framework/widgets/ClEditDatum.h"
#include "framework/widgets/ClEditDatumGrafik.h"
#include "framework/widgets/ClEditName.h"
#include "framework/widgets/ClEditPassword.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/ClZeitraum.h"
#include "framework/widgets/PeriodDialogServices.h"

SharedDialogs& sharedDialogs()
{
    static SharedDialogs d;
    return d;
}

PeriodDialogServices& periodDialogServices()
{
    static PeriodDialogServices s;
    return s;
}

namespace {
QList<QObject*> buildListbox(QObject* owner)
{
    // An owner that is not a ClApp gets an empty list, and no dialog is made.
    auto* app = qobject_cast<ClApp*>(owner);
    if (!app) return {};
    SharedDialogs& d = sharedDialogs();
    // Made without a parent, the dialogs pass to the caller in the returned list; the QPointers
    // only watch them and turn null on deletion.
    d.editPassword = new ClEditPassword;
    d.editName = new ClEditName;
    d.editDatum = new ClEditDatum;
    d.editDatumGrafik = new ClEditDatumGrafik;
    d.trennfeld = new ClTrennfeld;
    d.zeitraum = new ClZeitraum;
    app->EditPassword = d.editPassword.data();
    app->EditNameBox = d.editName.data();
    app->EditDatum = d.editDatum.data();
    periodDialogServices().setDialog(d.zeitraum);
    setPeriodServices(&periodDialogServices());
    return {d.editPassword.data(), d.editName.data(),  d.editDatum.data(),
            d.editDatumGrafik.data(), d.trennfeld.data(), d.zeitraum.data()};
}
} // namespace

void registerSharedDialogs() { addInterfaceBuilder(QStringLiteral("Listbox"), buildListbox); }
