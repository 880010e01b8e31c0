/*
 * Connects the journal store with its list window. Most commands take the marked store indices
 * from state(), hand the change to a function of the journal, and call calcDisp to show the
 * result. Display rows and store indices are different numbers: disp().indexAt leads from row to
 * index, rowOfIndex back. Accounts are passed on by Link, in the filter popup as part of the
 * item's tag. The account items are rebuilt when the chart's generation differs from the one last
 * shown.
 */
#include "bookkeeping/widgets/ClBuchung.h"

#include "bookkeeping/recurring/RegelCopy.h"
#include "bookkeeping/recurring/RegelPosting.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/import/BookingImport.h"
#include "bookkeeping/list/BookingCommands.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/widgets/ClBuchImport.h"
#include "bookkeeping/widgets/ClEditBuchung.h"
#include "bookkeeping/widgets/ClKonto.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/FormServices.h"
#include "core/messages/MessageBoxes.h"
#include "core/shell/ModuleWindows.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/ui/FilePanels.h"
#include "core/units/PeriodChoice.h"
#include "core/widgets/UiState.h"
#include "framework/dialog/DialogExit.h"
#include "framework/list/CellValues.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/SharedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>

namespace {
const QString windowName = QStringLiteral("Buchungen");

// The idents are also used in code: singleClick compares them with "Von" and "Nach", and
// sortColumn finds the sort code by them and stores them under "SortKey". A renamed ident must be
// changed there too.
const ClBase::ColumnEntry bookingColumns[] = {
    {"Nr", "Nr", true, 55},          {"Datum", "Datum", true, 75},        {"Name", "Text", true, 260},
    {"Brutto", "Brutto", true, 90},  {"Netto", "Netto", false, 90},       {"Mwst", "MwSt %", true, 55},
    {"MwstBetrag", "MwSt", false, 75}, {"Von", "Von", true, 120},         {"Nach", "Nach", true, 120},
    {"Saldo", "Saldo", false, 95},   {"Haushalt", "Haushalt", false, 55}, {"Anteile", "Anteile", false, 70},
    {"Kurs", "Kurs", false, 70},     {"SumAnteile", "Summe Anteile", false, 90},
    {"LastBooked", "Zuletzt gebucht", false, 80}, {"RemindTime", "Erinnerung", false, 90},
    {"Remark", "Bemerkung", false, 160}, {"ChangeTime", "Geändert", false, 90}, {"CreateTime", "Erstellt", false, 90},
    {"Link", "Link", false, 70},     {"DataSize", "Größe", false, 60},
};

const ClBase::FilterEntry bookingFilters[] = {
    {"Alle im Zeitraum", BuchFilter::Period},       {"Markierte Konten", BuchFilter::MarkedAccount},
    {"Fällige Erinnerungen", BuchFilter::Reminders}, {"Geänderte", BuchFilter::Changed},
    {"Nicht synchronisierte", BuchFilter::NotSynchronised}, {"Gelöschte", BuchFilter::Deleted},
    {"Umbuchungen", BuchFilter::Transfers},         {"Keine", BuchFilter::Nothing},
};
} // namespace

// The cells are built on list_, so list_ has to be declared before cells_ in the class: members
// are constructed in the order of their declaration, not of this list.
ClBuchung::ClBuchung(Books& books, QWidget* parent)
    : ClBase(books.bookings(), parent), books_(&books), list_(books, state()), cells_(list_)
{
    setCells(cells_);
    setProperty("modulName", windowName);
    // The account items are this window's own (8 + Link), not groups of the base.
    setGroupMenuPos(int64_t(1) << 40);
    addColumns(bookingColumns);
    addFilterItems(bookingFilters);
    setBaseDic(books.root());
    dialog_ = new ClEditBuchung(books, this);
    dialog_->setList(this);
}

// Either source is enough: the flag kept in uiState or the Alt key held at this moment. The
// commands with an Alt variant ask here, so they all react to the same condition.
bool ClBuchung::optionHeld() const
{
    return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier);
}

// ---- Set-up

void ClBuchung::didAwake()
{
    buildMenus();
    showFilterItemInNetworkOnly(BuchFilter::NotSynchronised);
    setFilterMenuAccounts();
    resize(1100, 600);
}

void ClBuchung::iniToolbar()
{
    // "Zeitraum" is not an item of the base class but is named in the default identifiers below,
    // so it is made before the base class sets up the toolbar.
    makeImageItems({{"Zeitraum", "Zeitraum", "Zeitraum für sichtbare Buchungen", "x-office-calendar",
                     QStyle::SP_FileDialogDetailedView, [this] { setZeitraum(); }}});
    ClBase::iniToolbar();
}

QStringList ClBuchung::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),       QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("Zeitraum"),    QStringLiteral("Print"),      QStringLiteral("Font"),
            QStringLiteral("Color")};
}

QStringList ClBuchung::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

void ClBuchung::buildMenus()
{
    addContextAction(QStringLiteral("Neue Buchung"), [this] { newEntry(); }, false);
    addContextAction(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    addContextAction(QStringLiteral("Duplizieren"), [this] { duplizieren(); });
    addContextAction(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    contextMenu()->addSeparator();
    geldKtoMenu_ = contextMenu()->addMenu(QStringLiteral("Geldkonto setzen"));
    geldKtoMenu_->setObjectName(QStringLiteral("geldKtoMenu"));
    addSelectionAction(geldKtoMenu_->menuAction());
    // The account entries are made afresh each time the submenu opens, so new, renamed or hidden
    // accounts are right without a signal from the chart.
    connect(geldKtoMenu_, &QMenu::aboutToShow, this, [this] { setKontenMenu(geldKtoMenu_, true); });
    gegenKtoMenu_ = contextMenu()->addMenu(QStringLiteral("Gegenkonto setzen"));
    gegenKtoMenu_->setObjectName(QStringLiteral("gegenKtoMenu"));
    addSelectionAction(gegenKtoMenu_->menuAction());
    connect(gegenKtoMenu_, &QMenu::aboutToShow, this, [this] { setKontenMenu(gegenKtoMenu_, false); });
    addContextAction(QStringLiteral("Gegenkonto aus den Konten setzen …"), [this] { changeGegen(); });
    addContextAction(QStringLiteral("Tausche Buchungsnummern …"), [this] { swapBuchNr(); });
    contextMenu()->addSeparator();
    addContextAction(QStringLiteral("Buchungen importieren …"), [this] { importBookings(); }, false);
    // printsList is asked once, while the menu is being built, and the entry takes that answer.
    addContextAction(QStringLiteral("Drucken/Exportieren …"), [this] { print(); }, false)->setEnabled(printsList());
    contextMenu()->addSeparator();
    addContextAction(QStringLiteral("Regelmäßige Buchungen buchen …"), [this] {
        postDueRegeln(*books_);
        calcDisp(0);
    }, false);
    addContextAction(QStringLiteral("Als regelmäßige Buchungen kopieren"), [this] {
        // An empty result means that nothing was copied, so the list of recurring bookings is
        // redisplayed only when it has gained entries.
        if (!copy2Regel(*books_, state().markedIndices()).empty()) regelRedisplay();
    });
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { enableSelectionActions(); });
}

// Rebuilds only the account part of the filter popup; the fixed filters, whose tags lie below
// FirstAccount, stay. It runs at the start and again from fillDisp whenever the chart has changed.
void ClBuchung::setFilterMenuAccounts()
{
    QComboBox* popup = filterPopup();
    if (!popup) return;
    // Removing items and setting the current index would otherwise send signals that look like the
    // choice of another filter.
    const QSignalBlocker block(popup);
    // Backwards, so that a removal does not shift the items still to be visited. The separator
    // carries no tag and is recognised by that; if it were kept, each rebuild would add another.
    for (int i = popup->count() - 1; i >= 0; --i) {
        const QVariant tag = popup->itemData(i);
        if (!tag.isValid() || tag.toLongLong() >= BuchFilter::FirstAccount) popup->removeItem(i);
    }
    const AccountStore& konten = books_->konten();
    for (bool contra : {false, true}) {
        if (contra) popup->insertSeparator(popup->count());
        for (int k = 0; k < konten.count(); ++k) {
            const KontoRecord* r = konten.record(k);
            // The first pass skips accounts without the kontoGeldkto bit, the second those with
            // it: money accounts come first, the contra accounts after the separator.
            if ((r->bit & recordDeleted) || !konten.kontoVisible(*r, true) || bool(r->b & kontoGeldkto) == contra) continue;
            const Dict d = konten.dict(k);
            QString name = dicString(d, KEY("Name"));
            if (name.isEmpty()) name = QStringLiteral("Kein Kontoname");
            // The Link is widened as an unsigned number. A stored ktoLink of -2 becomes
            // 4294967294, so the tag stays above FirstAccount; widened with its sign it would land
            // below and be taken for a fixed filter.
            popup->addItem(name, QVariant::fromValue(qlonglong(BuchFilter::FirstAccount + int64_t(uint32_t(r->ktoLink)))));
            const QColor c = recordTextColor(d);
            if (c.isValid()) popup->setItemData(popup->count() - 1, c, Qt::ForegroundRole);
        }
    }
    // The current filter is found by its tag, because its position may have changed. If its
    // account is no longer listed, the popup shows its first item.
    const int shown = popup->findData(QVariant::fromValue(qlonglong(aktFilter())));
    popup->setCurrentIndex(shown >= 0 ? shown : 0);
    shownChart_ = konten.generation();
}

// geld decides two things: which accounts are listed first and which setter a click calls. The
// contra menu lists the money accounts too, below the heading, and these still go to setGegenKto,
// since the action captures geld and not the group it belongs to.
void ClBuchung::setKontenMenu(QMenu* menu, bool geld)
{
    menu->clear();
    const AccountStore& konten = books_->konten();
    auto addAccounts = [&](bool money) {
        for (int k = 0; k < konten.count(); ++k) {
            const KontoRecord* r = konten.record(k);
            if ((r->bit & recordDeleted) || !konten.kontoVisible(*r, true) || bool(r->b & kontoGeldkto) != money) continue;
            const Dict d = konten.dict(k);
            QAction* a = menu->addAction(dicString(d, KEY("Name")));
            // The action keeps the Link and not k, because the setters take a Link and it does not
            // depend on the account's place in the chart.
            const Link link = uint32_t(r->ktoLink);
            connect(a, &QAction::triggered, this, [this, link, geld] { geld ? setGeldKto(link) : setGegenKto(link); });
        }
    };
    addAccounts(geld);
    if (geld) return;
    // A money account as contra account makes a transfer.
    menu->addAction(QStringLiteral("******** Umbuchung ********"))->setEnabled(false);
    addAccounts(true);
}

// ---- Display

void ClBuchung::fillDisp()
{
    // When the books have another root dictionary than the window, the window's settings and
    // column sort are taken from the new one before the rows are worked out.
    if (!baseDic().sameAs(books_->root())) {
        setBaseDic(books_->root());
        setColumnSort(books_->root());
    }
    if (shownChart_ != books_->konten().generation()) setFilterMenuAccounts();
    list_.calcDisp();
}

ClBase::InfoLine ClBuchung::infoLine() { return {list_.infoText(int64_t(selectedRows().size())), list_.titleText()}; }

void ClBuchung::sortColumn(const ListColumn& column, bool ascending)
{
    const int code = buchSortCodeOfColumn(column.ident);
    // A column without a sort code is ignored, before the marks or the stored sort key are
    // touched.
    if (code < 0) return;
    // The journal store itself is resorted, not just the display, so the marks are saved before
    // the order changes.
    saveMarks();
    Dict root = books_->root();
    dicSetString(root, KEY("SortKey"), column.ident);
    dicSetBool(root, KEY("SortReverse"), ascending);
    BookingStore& journal = books_->bookings();
    journal.table()->sortDirection = !ascending;
    journal.resortBuchList(code);
    setListChanged(true);
}

bool ClBuchung::prepareFilter(int64_t filterNumber)
{
    // The marked accounts are chosen in the accounts list.
    const QString konten = QStringLiteral("Konten");
    if (filterNumber == BuchFilter::MarkedAccount && moduleWindows().exists(konten) && !moduleWindows().isVisible(konten))
        moduleWindows().open(konten);
    // The filter is never refused; opening the accounts window only lets the user see and change
    // the marks.
    return true;
}

// ---- Commands

void ClBuchung::singleClick()
{
    // A plain click does nothing here; only the click with Alt goes on to the account.
    if (!optionHeld() || !tableView()) return;
    const QModelIndex at = tableView()->currentIndex();
    if (!at.isValid() || at.column() >= int(columns().size())) return;
    const QString& ident = columns()[size_t(at.column())].ident;
    const bool geld = ident == QLatin1String("Von");
    if (!geld && ident != QLatin1String("Nach")) return;
    const int booking = disp().indexAt(at.row());
    if (booking < 0) return;
    const int konto = geld ? books_->bookings().findGeldKonto(booking) : books_->bookings().findGegenKonto(booking);
    ClKonto* accounts = ClKonto::adr4c();
    if (konto < 0 || !accounts) return;
    if (!accounts->isVisible()) {
        moduleWindows().open(QStringLiteral("Konten"));
        // Opening the accounts window can put it in front, so the journal, where the user clicked,
        // is brought forward again.
        raise();
        activateWindow();
    }
    // The account has to be marked before the filter changes, because the filter shows the
    // bookings of whatever is marked at that time.
    accounts->showKontoAlone(konto);
    changeFilter(BuchFilter::MarkedAccount);
}

void ClBuchung::doubleClick(int row)
{
    if (!disp().valid(row)) return;
    dialog_->openBuchung(disp().indexAt(row), row, false);
    calcDisp(0);
}

void ClBuchung::newEntry()
{
    // Alt reverses the preference. With "DefaultWithoutAlt" off, a plain click gives no default
    // and Alt gives one; with it on, a plain click gives the default and Alt leaves it out.
    const bool withDefault = optionHeld() != prefBool(KEY("DefaultWithoutAlt"), false);
    const int at = newBooking(*books_, withDefault);
    if (at < 0) return;
    // Row -1, because the new booking has not been through calcDisp yet and so has no row to pass.
    dialog_->openBuchung(at, -1, true);
    calcDisp(0);
}

void ClBuchung::editEntry()
{
    const std::vector<int> marked = state().markedIndices();
    // With Alt the command does not open the dialog: after a question it marks all marked bookings
    // as changed. Without Alt only the first marked one is edited, however many there are.
    if (optionHeld()) {
        if (marked.empty()) return;
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(marked.size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"), BoxAnswer::First)
            != BoxAnswer::Last)
            return;
        for (int i : marked) books_->bookings().markBuchChanged(i);
        redrawTable();
        return;
    }
    if (marked.empty()) return;
    dialog_->openBuchung(marked.front(), rowOfIndex(marked.front()), false);
    calcDisp(0);
}

void ClBuchung::deleteEntry()
{
    // The marks are read once, before the question, so the number the user confirms is the number
    // of bookings handed over for deletion.
    const std::vector<int> marked = state().markedIndices();
    if (!askDelete(long(marked.size()))) return;
    deleteBookings(*books_, marked);
    calcDisp(0);
}

void ClBuchung::duplizieren()
{
    const std::vector<int> marked = state().markedIndices();
    if (marked.empty()) return;
    const int at = duplicateBooking(*books_, marked.front());
    if (at < 0) return;
    // The copy needs a row before it can be marked and opened, hence this first redisplay. The
    // second one, after the dialog, shows what was edited. With several bookings marked only the
    // first is duplicated.
    calcDisp(0);
    markOneEntry(at);
    dialog_->openBuchung(at, rowOfIndex(at), true);
    calcDisp(0);
}

void ClBuchung::swapBuchNr()
{
    // Only a completed swap redisplays the list; in the other two cases the user gets the reason.
    // One or three marked bookings, for example, end in NotTwo.
    switch (swapBookingNumbers(*books_, state().markedIndices())) {
    case SwapResult::NotTwo: errBox(QStringLiteral("Es müssen 2 Buchungen markiert sein.")); return;
    case SwapResult::DifferentYears:
        errBox(QStringLiteral("Die beiden Buchungen liegen in verschiedenen Jahren:|ihre Nummern werden nicht getauscht."));
        return;
    case SwapResult::Swapped: calcDisp(0); return;
    }
}

void ClBuchung::setGeldKto(Link account)
{
    setAccountOfBookings(*books_, state().markedIndices(), account, true);
    calcDisp(0);
}

void ClBuchung::setGegenKto(Link account)
{
    setAccountOfBookings(*books_, state().markedIndices(), account, false);
    calcDisp(0);
}

void ClBuchung::changeGegen()
{
    const AccountStore& konten = books_->konten();
    int chosen = -1;
    // The first marked account that is not deleted wins. With marks on 3, 7 and 9, where 3 is
    // deleted, the loop stops at 7.
    for (int k = 0; k < konten.count() && chosen < 0; ++k)
        if (konten.isMarked(k) && !konten.isDeleted(k)) chosen = k;
    if (chosen < 0) {
        errBox(QStringLiteral("|Es muß ein Gegenkonto||im Kontenfenster markiert sein"));
        return;
    }
    // Only "Ja", the last button, goes on; each other answer leaves the bookings as they are.
    if (askBox(fmt(QStringLiteral("Markierte Buchungen auf Gegenkonto||%@ setzen?"), dicString(konten.dict(chosen), KEY("Name"))),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ja"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    setGegenKto(uint32_t(konten.record(chosen)->ktoLink));
}

void ClBuchung::setZeitraum()
{
    // The rows are worked out anew only if the period dialog answers true; otherwise the list
    // stays untouched.
    if (chooseZeitraum(nullptr, false, false, optionHeld())) calcDisp(1);
}

void ClBuchung::importBookings()
{
    ClTrennfeld* own = nullptr;
    // The shared dialog is used if there is one. Otherwise a dialog is made for this call and
    // deleted after its answer has been read; for the shared one own stays null, and deleting null
    // does nothing.
    ClTrennfeld* ask = sharedDialogs().trennfeld;
    if (!ask) ask = own = new ClTrennfeld(this);
    const int exit = ask->openTrennfeld(QStringLiteral("Neue Buchungsnummern vergeben?"), QStringLiteral("Neue"),
                                        QStringLiteral("Alte"));
    delete own;
    // Any exit other than the two numbering answers ends the import before a file is chosen.
    if (exit != ExitNewNumbers && exit != ExitOldNumbers) return;
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Buchungen importieren"),
                                             {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("TEXT"),
                                              QStringLiteral("csv")});
    if (paths.isEmpty()) return;
    ClBuchImport preview(*books_, this);
    // Only the first chosen file is imported. "Alte" keeps the numbers from the file, "Neue" has
    // new ones given.
    if (preview.openImport(paths.front(), exit == ExitOldNumbers) != ExitOk) return;
    // plan() returns a reference into preview, so the dialog object must live until the import has
    // run.
    const int made = runBookingImport(*books_, preview.plan());
    calcDisp(0);
    scrollToButtom();
    errBox(fmt(QStringLiteral("%ld Buchungen sind importiert"), int64_t(made)));
}

bool ClBuchung::editBooking(Link link, const QString& title)
{
    const int at = books_->bookings().indexOfLink(link);
    // An unknown Link gives the same answer as a dialog left without OK, so the caller does not
    // take it for an accepted edit.
    if (at < 0) return true;
    const bool left = dialog_->openBuchung(at, rowOfIndex(at), false, title);
    // The call can come while this window is closed; the list is then not recalculated.
    if (isVisible()) calcDisp(0);
    return left;
}

bool ClBuchung::printsList() const { return formServices().listOutputAvailable(); }

void ClBuchung::print()
{
    formServices().openListenausgabeBox(ListBuch, this, QStringLiteral("Buchungen drucken/exportieren"), books_->root());
}
