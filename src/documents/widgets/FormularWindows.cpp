/*
 * Keeps the open document windows in a list ordered by last activation and opens, finds, refreshes
 * and closes them for the rest of the program. Callers name a document by its position, while the
 * windows hold its Link, so the position is turned into a Link on every lookup and is not kept
 * here. The list holds guarded pointers, which become null when a window is destroyed, so the
 * loops test each entry. Installing hands this object to the document logic, adds the builder of
 * the document list and provides the commands; uninstalling closes the windows first and takes
 * this object away last.
 */
#include "documents/widgets/FormularWindows.h"

#include "documents/widgets/ClScanner.h"
#include "documents/widgets/DocumentListActions.h"

#include "contacts/widgets/ClPerson.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/WindowFrame.h"
#include "core/shell/AppCommands.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/Documents.h"
#include "core/widgets/InterfaceBuilders.h"
#include "documents/widgets/ClFaktur.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/DocumentListForPersons.h"
#include "documents/widgets/DocumentDialogs.h"
#include "documents/window/NewFormular.h"

FormularWindows& formularWindows()
{
    static FormularWindows windows;
    return windows;
}

// Answers nullptr both for a position without a record and for a document without a window. The
// position is only good for the moment of the call, since sorting or adding documents can move it.
ClFormular* FormularWindows::windowOf(int fPos) const
{
    const FaktRecord* r = documents().record(fPos);
    if (!r) return nullptr;
    for (const QPointer<ClFormular>& w : windows_)
        if (w && w->documentLink() == r->f_link) return w;
    return nullptr;
}

// Skips hidden windows, so the answer may be further down the list than the first entry. It relies
// on activated() keeping the order.
ClFormular* FormularWindows::frontWindow() const
{
    for (const QPointer<ClFormular>& w : windows_)
        if (w && w->isVisible()) return w;
    return nullptr;
}

ClFormular* FormularWindows::getFormularWindow(int fPos)
{
    Documents& docs = documents();
    if (!docs.store().contains(fPos)) return nullptr;
    // Read again at every call, also when an open window is reused, so a changed preference is
    // picked up here.
    tavo.formZoom = prefDouble(KEY("FormZoomFaktor"), 0.0);
    Dict d = docs.dict(fPos);
    ClFormular* w = windowOf(fPos);
    if (!w) {
        // Fetched before the new window exists, so the cascade starts from the window that was in
        // front until now. With that one at (100, 100) the new one goes to (110, 122).
        ClFormular* front = frontWindow();
        w = new ClFormular(docs.record(fPos)->f_link);
        if (front) {
            w->move(front->pos() + QPoint(10, 22));  // a cascade
        } else if (prefBool(KEY("OpenDefaultPos"), false)) {
            // The stored frame counts only when no document window is visible and the preference
            // is on. A text that gives no valid rectangle leaves the position to the window
            // system.
            const QRect frame = frameFromText(prefString(KEY("FormularFrame")));
            if (frame.isValid()) w->setGeometry(frame);
        }
        w->setWindowOpacity(prefDouble(KEY("Transparenz"), 1.0));
        windows_.prepend(w);
        dicSetLong(d, KEY("OpenDialog"), 1);
    }
    w->kindChanged();
    w->show();
    w->raise();
    w->activateWindow();
    // Also runs for a window prepended just above; activated() removes the entry before adding it
    // again, so no window is listed twice.
    activated(w);
    return w;
}

void FormularWindows::activated(ClFormular* w)
{
    // Removing before prepending keeps one entry per window: from A, B, C activating C gives C, A,
    // B. Entries of destroyed windows are dropped on the way.
    windows_.removeAll(QPointer<ClFormular>(w));
    windows_.removeAll(QPointer<ClFormular>());
    windows_.prepend(w);
}

void FormularWindows::closed(ClFormular* w)
{
    windows_.removeAll(QPointer<ClFormular>(w));
    windows_.removeAll(QPointer<ClFormular>());
}

void FormularWindows::closeAll()
{
    // Walks a copy, because a window that reports to closed() while it closes changes windows_
    // under the loop.
    const QList<QPointer<ClFormular>> all = windows_;
    for (const QPointer<ClFormular>& w : all)
        if (w) w->close();
}

void FormularWindows::kindChanged(int fPos)
{
    if (ClFormular* w = windowOf(fPos)) w->kindChanged();
}

void FormularWindows::redisplay(int fPos)
{
    if (ClFormular* w = windowOf(fPos)) w->requestLayout();
}

void FormularWindows::openDocument(int fPos) { getFormularWindow(fPos); }

void FormularWindows::closeEditor(const Dict& document)
{
    const QList<QPointer<ClFormular>> all = windows_;
    for (const QPointer<ClFormular>& w : all) {
        if (!w) continue;
        const int i = w->fPos();
        // The position is checked first, so that dict() is not asked for a negative one. Documents
        // are compared through their dictionaries, not through positions.
        if (i >= 0 && documents().dict(i).sameAs(document)) w->close();
    }
}

void FormularWindows::documentListChanged()
{
    // The cast gives null when no such window is registered or when it is of another class; then
    // nothing happens.
    if (auto* list = qobject_cast<ClFaktur*>(windowRegistry().window(QStringLiteral("Fakturierung"))))
        list->followDocuments();
}

void FormularWindows::renumberOpenFPos()
{
    // The windows hold their document's Link: only the titles may change.
    for (const QPointer<ClFormular>& w : windows_)
        if (w) w->showInfoline();
}

bool FormularWindows::editNewLine(int fPos, int line)
{
    return ClFormular::editors().lineEditor(fPos, line, -1, true);
}

int FormularWindows::frontDocument()
{
    ClFormular* w = frontWindow();
    return w ? w->fPos() : -1;
}

void FormularWindows::selectLine(int fPos, int64_t line)
{
    if (ClFormular* w = windowOf(fPos)) w->selectLine(line);
}

namespace {
// The first person marked in the person list, when it is there.
std::optional<Dict> firstMarkedPerson()
{
    auto* list = qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
    if (!list) return std::nullopt;
    const std::vector<Dict> marked = list->markedPersons();
    if (marked.empty()) return std::nullopt;
    return marked.front();
}

ClFormular* newDocument(bool letter)
{
    // Runs before the new document is made, so its own window is not among those closed.
    if (prefBool(KEY("CloseFormulare"), false)) formularWindows().closeAll();
    ClFormular* opened = nullptr;
    // The callback writes into a local variable and so must run before openFormular returns. If it
    // is not called, the answer stays nullptr.
    openFormular(documents(), letter, firstMarkedPerson(),
                 [&opened](int i) { opened = formularWindows().getFormularWindow(i); });
    return opened;
}

void openIfHidden(const QString& name)
{
    if (moduleWindows().exists(name) && !moduleWindows().isVisible(name)) moduleWindows().open(name);
}
} // namespace

void installDocumentsWindows()
{
    setDocumentWindows(&formularWindows());
    addInterfaceBuilder(QStringLiteral("Faktur"), [](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (windowRegistry().window(QStringLiteral("Fakturierung"))) return {};
        // The list is registered only after its setup and the connecting of its actions, so
        // whoever finds it by name gets a finished window.
        auto* list = new ClFaktur(documents());
        list->awakeFromNib();
        connectDocumentListActions(*list);
        windowRegistry().registerWindow(QStringLiteral("Fakturierung"), list);
        // The person list asks this list for its marked documents.
        static DocumentListForPersons services(list, personListServices());
        // The static object is built on the first pass only, from this list and the person list
        // services in place at that moment. It has to outlive this call because its address is
        // handed on.
        setPersonListServices(&services);
        return {list};
    });
    // Reads the company state at each call, so the answer follows timerOn after the commands have
    // been provided.
    const auto started = [] { return companyState().timerOn != 0; };
    appCommands().provide(QStringLiteral("neuesFormular"), [] {
        newDocument(false);
        openIfHidden(QStringLiteral("Artikel"));
        openIfHidden(QStringLiteral("Personen"));
    }, started);
    appCommands().provide(QStringLiteral("neuerBrief"), [] {
        newDocument(true);
        openIfHidden(QStringLiteral("Personen"));
    }, started);
    appCommands().provide(QStringLiteral("openScanner"), [] { scannerWindow()->openScanner(); }, started);
}

void uninstallDocumentsWindows()
{
    formularWindows().closeAll();
    appCommands().withdraw(QStringLiteral("neuesFormular"));
    appCommands().withdraw(QStringLiteral("neuerBrief"));
    appCommands().withdraw(QStringLiteral("openScanner"));
    resetScannerWindow();
    setDocumentWindows(nullptr);
}
