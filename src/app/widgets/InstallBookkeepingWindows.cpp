/*
 * Connects the booking windows to one company's Books through callbacks, so that other code can
 * open, print and refresh them without knowing the window classes. The handlers capture Books by
 * reference and look windows up by name in the window registry when they run, which lets them cope
 * with a window that was not built. Installing comes first; uninstalling clears the handlers and
 * then deletes the registered windows, and has to run while that Books object still exists.
 */
#include "app/widgets/InstallBookkeepingWindows.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/services/RealBookkeepingServices.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "bookkeeping/widgets/ClAfa.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "bookkeeping/widgets/ClEditBuchung.h"
#include "bookkeeping/widgets/ClKonto.h"
#include "bookkeeping/widgets/ClPerformance.h"
#include "bookkeeping/widgets/ClProfit.h"
#include "bookkeeping/widgets/ClRegel.h"
#include "bookkeeping/widgets/ReportOutput.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/widgets/ClZeitraum.h"
#include "framework/widgets/PeriodDialogServices.h"
#include "framework/widgets/SharedDialogs.h"

#include <QPointer>

namespace {
const QString bookingsWindow = QStringLiteral("Buchungen");
const QString rulesWindow = QStringLiteral("Regel");
const QString accountsWindow = QStringLiteral("Konten");
const QString profitWindow = QStringLiteral("Profit");
// Written by the install and handed back at uninstall to remove that one redisplay callback; -1
// stands until the first install.
int regelRedisplayToken = -1;

// One window for the program's run; a later company start finds it there.
ClBuchung* bookings(Books& books)
{
    if (auto* w = qobject_cast<ClBuchung*>(windowRegistry().window(bookingsWindow))) return w;
    auto* list = new ClBuchung(books);
    list->awakeFromNib();
    windowRegistry().registerWindow(bookingsWindow, list);
    return list;
}
} // namespace

void installBookkeepingWindows(BuchModule& module)
{
    Books& books = module.books();
    addInterfaceBuilder(QStringLiteral("Buchung"), [&books](QObject*) -> QList<QObject*> {
        // An already registered list yields an empty result, so the builder hands the window out
        // only when it has just created it.
        if (windowRegistry().window(bookingsWindow)) return {};
        return {bookings(books)};
    });
    setBookingEditor([&books](int64_t link, const QString& title) {
        // The result of editBooking is inverted: the handler returns true exactly when editBooking
        // gives false.
        return !bookings(books)->editBooking(Link(uint64_t(link)), title);
    });
    installRegelWindow(books);
    installKontoWindow(books);
    installAfaWindow(books);
    installInvestmentWindows(books);
    // A rule is edited in the booking dialog made for the rules; Next and Previous step through the rules' list.
    ClRegel::setRegelDialog([&books](BookingStore& rules, Link rule, bool newEntry) {
        // The dialog is kept between calls; the QPointer turns null if it is deleted elsewhere,
        // and the next call then creates another.
        static QPointer<ClEditBuchung> dialog;
        if (!dialog) dialog = new ClEditBuchung(books, nullptr, true);
        dialog->setList(ClRegel::adr4c());
        const int index = rules.indexOfLink(rule);
        // A link that is not in the rules gives a negative index, and nothing is opened.
        if (index >= 0) dialog->openBuchung(index, -1, newEntry);
    });
    // What a posting run posted shows in the booking list at once.
    regelRedisplayToken = addRegelRedisplay([] {
        if (auto* w = qobject_cast<ClBuchung*>(windowRegistry().window(bookingsWindow))) w->calcDisp(0);
    });
    periodDialogServices().setPeriodChangedHandler([&books] {
        // The totals are recounted before any window redraws. The booking list is redrawn even
        // while hidden, the accounts and profit windows only when visible.
        books.totals().calcKontoSummen(false);
        if (auto* w = qobject_cast<ClBuchung*>(windowRegistry().window(bookingsWindow))) w->calcDisp(0);
        if (auto* w = qobject_cast<ClKonto*>(windowRegistry().window(accountsWindow)); w && w->isVisible()) w->calcDisp(0);
        if (auto* w = qobject_cast<ClProfit*>(windowRegistry().window(profitWindow)); w && w->isVisible()) w->calcDisp(0);
    });
    // The account groups with the period's totals; the statements are printed once a report printer is set.
    installProfitWindow(books);
    // The reports and statements print through their forms.
    ClKonto::setReportPrinter([&books](int tag) { return printKontoReport(books, tag, ClKonto::adr4c()); });
    ClProfit::setReportPrinter([&books](uint32_t code) { return printStatement(books, code, ClProfit::adr4c()); });
    ClAfa::setReportPrinter(
        [&books](const QList<int>& marked) { return printAfaTable(books, marked, ClAfa::adr4c()); });
}

void uninstallBookkeepingWindows()
{
    setBookingEditor(nullptr);
    ClRegel::setRegelDialog(nullptr);
    ClKonto::setReportPrinter(nullptr);
    ClProfit::setReportPrinter(nullptr);
    ClAfa::setReportPrinter(nullptr);
    periodDialogServices().setPeriodChangedHandler(nullptr);
    removeRegelRedisplay(regelRedisplayToken);
    uninstallInvestmentWindows();
    // Deleting a null pointer does nothing, so names without a window need no check. Clearing the
    // entry afterwards lets the next lookup find none and build a new list.
    for (const QString& name : {bookingsWindow, rulesWindow, accountsWindow, profitWindow, QStringLiteral("AfA")}) {
        delete windowRegistry().window(name);
        windowRegistry().registerWindow(name, nullptr);
    }
}
