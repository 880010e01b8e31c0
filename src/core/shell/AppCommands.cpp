/*
 * Keeps actions under string ids in one shared hash; run goes through isEnabled first, so a
 * disabled command cannot be started by its id either.
 */
#include "core/shell/AppCommands.h"

void AppCommands::provide(const QString& id, Action run, Check enabled)
{
    commands_.insert(id, Command{std::move(run), std::move(enabled)});
}

void AppCommands::withdraw(const QString& id) { commands_.remove(id); }

bool AppCommands::isEnabled(const QString& id) const
{
    auto it = commands_.constFind(id);
    // An id provided with an empty action counts as disabled.
    if (it == commands_.constEnd() || !it->run) return false;
    return !it->enabled || it->enabled();
}

bool AppCommands::run(const QString& id) const
{
    if (!isEnabled(id)) return false;
    // A copy: the command may provide or withdraw commands while it runs.
    Action action = commands_.value(id).run;
    action();
    return true;
}

AppCommands& appCommands()
{
    static AppCommands commands;
    return commands;
}
