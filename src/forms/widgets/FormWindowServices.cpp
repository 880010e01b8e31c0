/*
 * Connects the form engine to its windows: installing hands the engine a services object whose
 * calls open the form-layout list or the list-output window. The list is created on first use and
 * held by a QPointer, which turns null if the window is deleted elsewhere, so the next call makes
 * a new one.
 */
#include "forms/widgets/FormWindowServices.h"

#include "forms/services/FormEngineServices.h"
#include "forms/widgets/ClAusgabe.h"
#include "forms/widgets/ClFormularListbox.h"
#include "framework/neighbours/ListOutputSource.h"

#include <QPointer>

namespace {

QPointer<ClFormularListbox>& listbox()
{
    static QPointer<ClFormularListbox> box;
    return box;
}

class FormWindowServices final : public FormEngineServices {
public:
    void openFormateBox(int64_t documentKind) override
    {
        formularListbox()->openFormateBox(documentKind);
    }
    void openListenausgabeBox(ListKind list, QObject* listWindow, const QString& header, const Dict& baseDic) override
    {
        openAusgabeWindow(list, listWindow, header, baseDic);
    }
    // The lists whose module says how its records go out.
    bool listOutputAvailable() const override { return true; }
};

} // namespace

ClFormularListbox* formularListbox()
{
    QPointer<ClFormularListbox>& box = listbox();
    if (!box) {
        box = new ClFormularListbox;
        // Closing then just hides the list, and the next opening finds the same object.
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        box->awakeFromNib();
    }
    return box;
}

void uninstallFormsWindows()
{
    delete listbox().data();
    closeAusgabeWindow();
    setFormServices(nullptr);
}

void installFormsWindows()
{
    // Static, because the engine is given a pointer to it that must outlive this call.
    static FormWindowServices services;
    setFormServices(&services);
}
