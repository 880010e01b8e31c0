/*
 * Builds the settings panel on first request and offers its command. installPreferences registers
 * the builder that tavoPrefs reaches through loadNib, so it must run before the panel is first
 * asked for.
 */
#include "app/widgets/InstallPreferences.h"

#include "app/widgets/ClTavoPrefs.h"
#include "core/app/ClTavo.h"
#include "core/shell/AppCommands.h"
#include "core/state/CompanyState.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/InterfaceBuilders.h"

#include <QPointer>

namespace {
// QPointer turns null if the panel is destroyed, so the next tavoPrefs call builds a new one.
QPointer<ClTavoPrefs> panel;
} // namespace

ClTavoPrefs* tavoPrefs()
{
    if (!panel && clApp)
        for (QObject* o : clApp->loadNib(QStringLiteral("TavoPrefs"), clApp))
            if (auto* p = qobject_cast<ClTavoPrefs*>(o)) panel = p;
    return panel;
}

void installPreferences()
{
    addInterfaceBuilder(QStringLiteral("TavoPrefs"), [](QObject*) -> QList<QObject*> {
        return {new ClTavoPrefs(ClTavo::adr4c()->modules())};
    });
    appCommands().provide(
        QStringLiteral("preferences"),
        [] {
            if (ClTavoPrefs* p = tavoPrefs()) p->openPreferences();
        },
        [] { return companyState().timerOn != 0; });
}
