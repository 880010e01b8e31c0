/*
 * Shows the file and folder panels and keeps track of the folder each purpose used last. Each
 * public function fills a request, directly or through chosenFolders, and hands it to runPanel,
 * which talks to the prompter. After an accepted answer the folder is stored under the caller's
 * key, where the next panel with that key picks it up as its start folder.
 */
#include "core/ui/FilePanels.h"

#include "core/state/Globals.h"
#include "core/messages/Protocol.h"
#include "core/text/Localizable.h"
#include "core/ui/RememberedFolder.h"
#include "core/units/Clock.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace {
using Request = Prompter::PanelRequest;

// The single way to the prompter: it brackets the panel with two protocol lines and restarts the
// time-out after the panel has closed, so the time spent in it does not count as idleness.
Prompter::PanelAnswer runPanel(const QString& name, const Request& r)
{
    logMessage(QStringLiteral("Open ") + name);
    Prompter::PanelAnswer a = prompter().panel(r);
    // The password time-out counts from the user's last action.
    g.lastActivity_ms = msClock();
    logMessage(QStringLiteral("Close ") + name);
    // An accepted answer therefore holds at least one path, which is why the callers below may use
    // first() after checking accepted alone.
    if (a.paths.isEmpty()) a.accepted = false;
    return a;
}

QStringList chosenFolders(Key key, const QString& title, bool several, const QString& name)
{
    Request r;
    r.kind = Request::Kind::ChooseFolders;
    r.title = title;
    r.startFolder = rememberedFolder(key);
    r.prompt = loc(QStringLiteral("Choose"));
    r.several = several;
    const Prompter::PanelAnswer a = runPanel(name, r);
    if (!a.accepted) return {};
    QStringList out;
    for (const QString& p : a.paths) out.append(folderPathWithSlash(p));
    // With several folders chosen the next panel starts in the first one, not in their common
    // parent.
    rememberFolder(key, out.first());
    return out;
}
} // namespace

QStringList openFilesPanel(Key key, const QString& title, const QStringList& types, bool)
{
    Request r;
    r.kind = Request::Kind::OpenFiles;
    r.title = title;
    r.types = types;
    r.several = true;
    r.startFolder = rememberedFolder(key);
    const Prompter::PanelAnswer a = runPanel(QStringLiteral("OpenPanel"), r);
    if (!a.accepted) return {};
    // Without a folder from the panel the chosen files are still returned; only the remembered
    // folder stays as it was.
    if (a.folder.isEmpty()) logError(QStringLiteral("openPanel: [op directoryURL] == NULL"));
    // The folder of the file chosen: a path typed into the name field leaves the panel's folder where it was.
    else rememberFolder(key, !a.paths.isEmpty() ? QFileInfo(a.paths.first()).absolutePath() : a.folder);
    return a.paths;
}

QString saveFilePanel(Key key, const QString& title, const QString& proposedName, const QString& firstType,
                      const QString& secondType, const QString& startFolder)
{
    Request r;
    r.kind = Request::Kind::SaveFile;
    r.title = title;
    r.proposedName = proposedName;
    // Empty types are left out, so two empty strings send a request without any type.
    for (const QString& t : {firstType, secondType})
        if (!t.isEmpty()) r.types.append(t);
    r.startFolder = startFolder.isEmpty() ? rememberedFolder(key) : startFolder;
    const Prompter::PanelAnswer a = runPanel(QStringLiteral("SavePanel"), r);
    if (!a.accepted) return QString();
    const QString path = a.paths.first();
    // Remembered also when the caller gave its own startFolder, so that folder can become the
    // start for later panels with this key.
    rememberFolder(key, QFileInfo(path).absolutePath());
    return path;
}

QString folderPanel(Key key, const QString& title)
{
    const QStringList f = chosenFolders(key, title, false, QStringLiteral("FolderPanel"));
    return f.isEmpty() ? QString() : f.first();
}

QStringList folderPanelURLs(Key key, const QString& title)
{
    return chosenFolders(key, title, true, QStringLiteral("FolderPanelURL"));
}
