/*
 * Keeps the open person dialogs and passes calls about a person on to that person's window.
 * dialogOf, the lookup behind the other calls, compares the record's "Link" with the link of each
 * dialog that is still alive and open. When it finds none, open builds a window, while close and
 * the two setters do nothing. dialogs_ holds guarded pointers, which become null once a window is
 * deleted elsewhere.
 */
#include "contacts/widgets/PersonDialogWindows.h"

#include "contacts/store/Persons.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClPerson.h"
#include "core/access/RecordAccess.h"
#include "core/widgets/UiState.h"

PersonDialogWindows::PersonDialogWindows(ClPerson* list) : list_(list) {}

PersonDialogWindows::~PersonDialogWindows()
{
    // The pointer of a window already gone is null, and deleting null does nothing.
    for (const QPointer<ClEditPerson>& d : dialogs_) delete d.data();
}

std::vector<ClEditPerson*> PersonDialogWindows::openDialogs() const
{
    std::vector<ClEditPerson*> out;
    for (const QPointer<ClEditPerson>& d : dialogs_)
        if (d && d->dialogIsOpen()) out.push_back(d.data());
    return out;
}

ClEditPerson* PersonDialogWindows::dialogOf(const Dict& person) const
{
    const Link link = dicLong(person, KEY("Link"));
    for (ClEditPerson* d : openDialogs())
        if (d->link() == link) return d;
    return nullptr;
}

void PersonDialogWindows::open(const Dict& person, int64_t disp, bool newEntry, int64_t ansprech, int64_t faktLink,
                               bool modal)
{
    if (ClEditPerson* open = dialogOf(person)) {
        open->makeKeyAndOrderFront();
        return;
    }
    const std::vector<ClEditPerson*> before = openDialogs();
    auto* dialog = new ClEditPerson(list_ ? list_->persons() : persons(), list_);
    dialog->setExitButton(uiState().lastButton);
    // The list was taken before the new window was made, so its last entry is an older one: a
    // window at (100, 100) puts the new one at (110, 122).
    if (!before.empty()) dialog->move(before.back()->pos() + QPoint(10, 22));
    dialogs_.emplace_back(dialog);
    connect(dialog, &ClRecordDialog::closed, this, [this](ClRecordDialog* d) {
        // Entries whose window has vanished are swept out along with the closed one. The dialog is
        // still sending its signal here, so deleteLater puts off the deletion until control is
        // back in the event loop.
        std::erase_if(dialogs_, [d](const QPointer<ClEditPerson>& p) { return !p || p.data() == d; });
        d->deleteLater();
    });
    // Comes after the entry and the connection, so that a close during this call already finds its
    // handler.
    dialog->openPerson(person, disp, newEntry, ansprech, faktLink, modal);
}

void PersonDialogWindows::close(const Dict& person)
{
    if (ClEditPerson* d = dialogOf(person)) d->closeWithoutStoring();
}

bool PersonDialogWindows::isOpen(const Dict& person) { return dialogOf(person) != nullptr; }

void PersonDialogWindows::setPersStatus(const Dict& person, int64_t status)
{
    if (ClEditPerson* d = dialogOf(person)) d->setPersStatus(status);
}

void PersonDialogWindows::setLastBuyDate(const Dict& person, uint16_t day)
{
    if (ClEditPerson* d = dialogOf(person)) d->setLastBuyDate(day);
}
