#include "forms/widgets/FormWindowServices.h"

#include "forms/services/FormEngineServices.h"
#include "forms/widgets/ClFormularListbox.h"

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
};

} // namespace

ClFormularListbox* formularListbox()
{
    QPointer<ClFormularListbox>& box = listbox();
    if (!box) {
        box = new ClFormularListbox;
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        box->awakeFromNib();
    }
    return box;
}

void uninstallFormsWindows()
{
    delete listbox().data();
    setFormServices(nullptr);
}

void installFormsWindows()
{
    static FormWindowServices services;
    setFormServices(&services);
}
