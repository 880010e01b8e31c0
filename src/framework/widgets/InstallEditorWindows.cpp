/*
 * Registers the text editor with the rest of the program at three places: an interface builder for
 * "Editor", two application commands, and the TextEditors object. Uninstalling takes back the
 * TextEditors object and the commands, then resets the shared attachment box.
 */
#include "framework/widgets/InstallEditorWindows.h"

#include "core/shell/AppCommands.h"
#include "core/text/Localizable.h"
#include "core/ui/FilePanels.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/UiState.h"
#include "framework/neighbours/TextEditors.h"
#include "framework/widgets/ClAnhangBox.h"
#include "framework/widgets/ClEditor.h"

#include <QApplication>
#include <QObject>

namespace {
// What the interface "Editor" gives the application: it opens the file in a
// window of its own, which shows only when the file could be read, and then goes.
class EditorOpener : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void openEditorText(const QString& path, bool)
    {
        openTextEditor(path);
        // Serves one call only. deleteLater waits for the event loop, so the object still exists
        // while its caller returns from this method.
        deleteLater();
    }
};

class WindowTextEditors : public TextEditors {
public:
    // The leading :: reaches the free function of the same name; without it the method would call
    // itself without end.
    void openEditorWithString(const RichText& text, const QString& title,
                              std::shared_ptr<EditorTextTarget> target) override
    {
        ::openEditorWithString(text, title, std::move(target));
    }
};

// Lives as long as the program, since setTextEditors is given its address.
WindowTextEditors editors;
} // namespace

void installEditorWindows()
{
    // Each build makes a new opener, which removes itself after its one call.
    addInterfaceBuilder(QStringLiteral("Editor"), [](QObject*) -> QList<QObject*> { return {new EditorOpener}; });
    // optionKey and the live keyboard state are both asked, and either one is enough to stop the
    // command.
    appCommands().provide(QStringLiteral("newText"), [] {
        // With Alt held the command does nothing.
        if (uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier)) return;
        newTextEditor(loc(QStringLiteral("Untitled")));
    });
    appCommands().provide(QStringLiteral("openText"), [] {
        const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), loc(QStringLiteral("Open Text")),
                                                 {QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("text")});
        // Each chosen file gets its own call; an empty list opens nothing.
        for (const QString& p : paths) openTextEditor(p);
    });
    setTextEditors(&editors);
}

void uninstallEditorWindows()
{
    setTextEditors(nullptr);
    appCommands().withdraw(QStringLiteral("newText"));
    appCommands().withdraw(QStringLiteral("openText"));
    resetSharedAnhangBox();
}

#include "InstallEditorWindows.moc"
