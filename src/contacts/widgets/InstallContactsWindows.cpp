#include "contacts/widgets/InstallContactsWindows.h"

#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/PersonDialogWindows.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/WindowRegistry.h"

void installContactsWindows()
{
    addInterfaceBuilder(QStringLiteral("Person"), [](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (windowRegistry().window(QStringLiteral("Personen"))) return {};
        auto* list = new ClPerson(persons());
        list->awakeFromNib();
        windowRegistry().registerWindow(QStringLiteral("Personen"), list);
        // The person dialogs step through this list.
        static PersonDialogWindows dialogs;
        dialogs.setList(list);
        setPersonDialogs(&dialogs);
        return {list};
    });
}
