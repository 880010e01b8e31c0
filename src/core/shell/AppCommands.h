#pragma once
#include <QHash>
#include <QString>
#include <functional>

// The application menu's commands that the higher subsystems carry out (new
// document, letter, settings, text editor, company list, ...). The menu lists
// every command from the start; one nobody provides yet stays in the menu,
// disabled. A subsystem provides its commands when the program wires it.
class AppCommands {
public:
    using Action = std::function<void()>;
    using Check = std::function<bool()>;

    // `enabled` is asked each time the menu is shown; none: always enabled.
    void provide(const QString& id, Action run, Check enabled = {});
    void withdraw(const QString& id);
    bool isProvided(const QString& id) const { return commands_.contains(id); }
    bool isEnabled(const QString& id) const;
    // Runs the command when it is provided and enabled; answers whether it ran.
    bool run(const QString& id) const;

private:
    struct Command {
        Action run;
        Check enabled;
    };
    QHash<QString, Command> commands_;
};

// The program's commands.
AppCommands& appCommands();
