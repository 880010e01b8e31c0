/*
 * Registers how the company list and its dialog are built as a pair, and provides the command that
 * opens the list. Installing creates no window: the list is loaded at the first request and reused
 * while it exists.
 */
#include "app/widgets/InstallCompanyWindows.h"

#include "app/widgets/ClMandant.h"
#include "app/widgets/ClMandantBox.h"
#include "core/shell/AppCommands.h"
#include "core/state/CompanyState.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/InterfaceBuilders.h"

#include <QPointer>

namespace {
QPointer<ClMandantBox> box;
} // namespace

ClMandantBox* mandantBox()
{
    // Without clApp nothing is loaded and the result is null, so callers have to check it.
    if (!box && clApp)
        for (QObject* o : clApp->loadNib(QStringLiteral("MandantBox"), clApp))
            if (auto* b = qobject_cast<ClMandantBox*>(o)) box = b;
    return box;
}

void installCompanyWindows()
{
    addInterfaceBuilder(QStringLiteral("MandantBox"), [](QObject*) -> QList<QObject*> {
        auto* list = new ClMandantBox;
        auto* dialog = new ClMandant;
        list->setMandantWindow(dialog);
        list->awakeFromNib();
        return {list, dialog};
    });
    appCommands().provide(
        QStringLiteral("mandantAnpassen"),
        [] {
            if (ClMandantBox* b = mandantBox()) b->openMandantBox();
        },
        [] { return companyState().timerOn != 0; });
}
