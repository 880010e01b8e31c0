#include "app/widgets/ProgramWiring.h"

#include "app/widgets/InstallBookkeepingWindows.h"
#include "app/widgets/InstallCompanyWindows.h"
#include "app/widgets/InstallPreferences.h"
#include "articles/module/InstallArticles.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/InstallArticlesWindows.h"
#include "bookkeeping/file/InstallBookkeeping.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/listoutput/BookingListSource.h"
#include "articles/listoutput/ArticleListSource.h"
#include "contacts/listoutput/PersonListSource.h"
#include "contacts/store/Persons.h"
#include "documents/listoutput/DocumentListSource.h"
#include "documents/store/Documents.h"
#include "contacts/addressbook/VcardAddressBook.h"
#include "contacts/calendar/CalendarEvents.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/widgets/ClAddressBook.h"
#include "core/neighbours/AddressBookServices.h"
#include "contacts/module/InstallContacts.h"
#include "contacts/widgets/ClDialPhone.h"
#include "contacts/widgets/InstallContactsWindows.h"
#include "contacts/widgets/PersonPickLists.h"
#include "core/mail/ProcessMailHandover.h"
#include "core/app/ClTavo.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/FormServices.h"
#include "core/shell/AppShell.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ModuleWindows.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/widgets/ClApp.h"
#include "core/widgets/ClMainWindow.h"
#include "core/widgets/ClErrorWindow.h"
#include "core/widgets/ClTimebarWindow.h"
#include "core/widgets/InstallUpdateWindows.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/module/DocumentsForArticleList.h"
#include "documents/module/InstallDocuments.h"
#include "documents/widgets/ClArtikelHistory.h"
#include "documents/shop/ShopOrderImport.h"
#include "documents/widgets/ShopImportWindow.h"
#include "documents/widgets/FormularWindows.h"
#include "forms/widgets/FormWindowServices.h"
#include "forms/widgets/PrintPanels.h"
#include "forms/widgets/PrintSettings.h"
#include "framework/widgets/ClEditor.h"
#include "framework/widgets/InstallEditorWindows.h"
#include "framework/widgets/SharedDialogs.h"
#include "framework/store/SideWork.h"
#include "core/company/CompanyStart.h"
#include "articles/store/Articles.h"
#include "platform/CrashHandler.h"
#include "sync/services/InstallSync.h"
#include "sync/services/RealSyncServices.h"
#include "sync/widgets/NetworkMenu.h"
#include "sync/widgets/NetworkMenuNote.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace {
// The order import lives while the program's wiring does (its network access
// goes before the application).
std::unique_ptr<ShopOrderImport> orderImport;

// The paper of every printed form is chosen in the file menu, before quitting.
void addPageSetupItem(ClApp& app)
{
    if (!app.menuBar) return;
    for (QAction* item : app.menuBar->actions()) {
        QMenu* file = item->menu();
        if (!file || item->text() != QStringLiteral("Datei")) continue;
        QAction* before = app.quitMenuItem;
        for (QAction* a : file->actions())
            if (a->text() == QStringLiteral("Beenden ohne Speichern")) before = a;
        auto* setup = new QAction(QStringLiteral("Papierformat …"), file);
        QObject::connect(setup, &QAction::triggered, &app, [&app] { runPageSetup(app.mainWindow); });
        file->insertAction(before, setup);
        file->insertSeparator(before);
    }
}

// The editor prints its text with the print panel and the settings of the last print.
void printText(QTextDocument& document, QWidget* parent)
{
    QPrinter printer;
    applyPrintSettings(printer, printSettingsForNextPrint());
    if (!printPanels().print(printer, parent)) return;
    document.print(&printer);
    keptPrintSettings() = printSettingsOf(printer);
}
} // namespace

void installProgram(ClApp& app)
{
    // From here on a crash leaves a report, which the next start offers to send.
    if (!crashhandler::install(crashhandler::reportFolder(g.progName), g.progName, g.versionLine))
        logError(QStringLiteral("Der Ordner der Absturzberichte kann nicht angelegt werden"));
    registerSharedDialogs();
    for (const char* name : {"All", "Listbox", "Main"}) app.loadNib(QString::fromLatin1(name), &app);
    ModuleSet& modules = ClTavo::adr4c()->modules();
    installContacts(modules);
    installArticles(modules);
    installFormsWindows();
    installDocuments(modules);
    static DocumentsForArticleList forArticleList;  // the article list's sales figures of a period
    setArticleListServices(&forArticleList);
    BuchModule& bookkeeping = installBookkeeping(modules);
    installContactsWindows();
    installArticlesWindows();
    installDocumentsWindows();
    installArtikelHistory();
    installBookkeepingWindows(bookkeeping);
    // What each list puts out through the list output (the documents name their bookings).
    installPersonListSource();
    installArticleListSource();
    BuchModule* bookkeepingModule = &bookkeeping;
    installBookingListSources([bookkeepingModule] { return &bookkeepingModule->books(); },
                              [](int64_t faktLink, ListOutputEntry& entry) {
                                  fillDocumentOfBooking(documents(), persons(), faktLink, entry);
                              });
    installDocumentListSource([bookkeepingModule](int32_t number, int year) -> int64_t {
        return bookingIndexByNumber(bookkeepingModule->books(), number, year);
    });
    installCompanyWindows();
    installPreferences();
    installEditorWindows();
    ClEditor::setPrinter(printText);
    addPageSetupItem(app);
    installUpdateWindows(app);
    RealSyncServices& sync = installSync([&app](const QString& note) { showNetworkMenuNote(app.netzwerkMenu, note); });
    installNetworkMenu(app.netzwerkMenu, sync);
    // The core reaches the windows only through these.
    setAppShell(&app);
    setProgressWindow(app.timebar);
    setMessageWindow(app.ErrorWin);
    setModuleWindows(&windowRegistry());
    static CalendarEvents calendar;  // the store lives for the program's run
    setCalendarBridge(&calendar);
    static ProcessMailHandover mail;
    setMailHandover(&mail);
    installDialPhone();
    // The first search of the persons and articles finds its texts made beside the event loop.
    setAfterCompanyStart([] {
        SideWork::instance().clear();
        preparePersonsBeside();
        prepareArticlesBeside();
    });
    static VcardAddressBook addressBook;  // the vCard folder of this machine
    addressBook.setPeoplePicker(addressBookPicker());
    setAddressBookLink(&addressBook);
    setAddressBookServices(&addressBook);
    if (!orderImport) orderImport = std::make_unique<ShopOrderImport>();
    setOrderImportServices(orderImport.get());
    installShopImportWindow();
}

void uninstallProgram()
{
    // The endpoint and its connections go while the event loop still exists.
    if (auto* sync = dynamic_cast<RealSyncServices*>(&syncServices())) {
        sync->shutdown();
        sync->setMenuShow({});
    }
    uninstallNetworkMenu();
    setSyncServices(nullptr);
    uninstallBookkeepingWindows();
    uninstallDocumentsWindows();
    uninstallArtikelHistory();
    uninstallFormsWindows();
    // The pick lists are windows: they go while the application is still there.
    resetArticlePickLists();
    resetPersonPickLists();
    uninstallEditorWindows();
    ClEditor::setPrinter(nullptr);
    setCalendarBridge(nullptr);
    setArticleListServices(nullptr);
    setMailHandover(nullptr);
    uninstallDialPhone();
    setAddressBookLink(nullptr);
    setAddressBookServices(nullptr);
    setOrderImportServices(nullptr);
    uninstallShopImportWindow();
    orderImport.reset();
    removeUpdateWindows();
    setProgressWindow(nullptr);
    setMessageWindow(nullptr);
    setModuleWindows(nullptr);
    setAppShell(nullptr);
}
