/*
 * Shows the yearly performance of one securities account at a time and installs the three
 * investment windows. Opening the window calculates all accounts into result_; the filter pop-up
 * then picks one by its link, kept in shown_, and its rows go into the list store. Switching
 * accounts reads the stored result, while changeWKN calculates anew.
 */
#include "bookkeeping/widgets/ClPerformance.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/invest/InvestCells.h"
#include "bookkeeping/widgets/ClAssets.h"
#include "bookkeeping/widgets/ClComposition.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/list/CellValues.h"

#include <QComboBox>

namespace {
std::function<int(int)>& printer()
{
    static std::function<int(int)> p;
    return p;
}
const QString windowName = QStringLiteral("Performance");
} // namespace

ClPerformance::ClPerformance(Books& books, QWidget* parent)
    : ClListbox(QStringLiteral("Performance"), parent), books_(&books), cells_(std::make_unique<InvestRowCells>())
{
    setProperty("modulName", windowName);
    setCells(*cells_);
    setNoModal(true);
    setNoSort(true);
    setNoMove(true);
    const struct {
        const char* ident;
        const char* title;
        int width;
    } columns[] = {{"Year", "Jahr", 60},           {"Anteile", "Anteile", 80},       {"Kurs", "Kurs", 70},
                   {"Wert", "Wert", 90},           {"Dividende", "Dividende", 80},   {"DivAnteile", "Div.-Anteile", 80},
                   {"Gebuehren", "Gebühren", 70},  {"SumDividende", "Summe Div.", 80}, {"DivSumAnteile", "Summe Div.-Ant.", 100},
                   {"WertDivid", "Wert + Div.", 90}, {"WertDivAcc", "Wert thes.", 80}, {"DivProz", "Div. %", 60},
                   {"DivSumProz", "Summe Div. %", 90}, {"Jahr1", "1 Jahr %", 60},     {"Jahr3", "3 Jahre %", 60},
                   {"Jahr10", "10 Jahre %", 70},   {"Jahr15", "15 Jahre %", 70}};
    for (const auto& c : columns) addColumn(QString::fromUtf8(c.ident), QString::fromUtf8(c.title), true, c.width);
    resize(1340, 520);
}

// Defaulted here, where the type held by cells_ is complete, as a unique_ptr needs for deleting
// it.
ClPerformance::~ClPerformance() = default;

void ClPerformance::setReportPrinter(std::function<int(int)> p) { printer() = std::move(p); }
bool ClPerformance::printsList() const { return bool(printer()); }
void ClPerformance::print()
{
    if (printer()) printer()(1);
}

void ClPerformance::didAwake() { ClListbox::didAwake(); }

QStringList ClPerformance::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("FilterPopup"), QStringLiteral("Print"), QStringLiteral("Font"), QStringLiteral("Color")};
}

void ClPerformance::prepareOpen() { calcPerformance(); }

// Without a result it shows the message and returns false, leaving the previous result and rows in
// place. Otherwise result_ must be stored first, since showRows reads from it.
bool ClPerformance::calcPerformance()
{
    std::optional<PerformanceResult> result = ::calcPerformance(*books_, investSettings());
    if (!result) {
        errBox(unsortedJournalMessage());
        return false;
    }
    result_ = std::move(*result);
    setPerfMenu(result_);
    bool found = false;
    for (const SecuritiesAccount& a : result_.accounts) found |= a.konto == shown_;
    // The shown account stays if the new result still has it. With shown_ at 12 and accounts 5 and
    // 9, it becomes 5; with no accounts at all it becomes -1 and the list is empty.
    if (!found) shown_ = result_.accounts.empty() ? -1 : result_.accounts.front().konto;
    showRows();
    return true;
}

void ClPerformance::setPerfMenu(const PerformanceResult& result)
{
    QComboBox* popup = filterPopup();
    // Clearing and refilling changes the current item of the pop-up. Blocked signals keep that
    // from counting as a choice by the user.
    const QSignalBlocker block(popup);
    popup->clear();
    for (const SecuritiesAccount& a : result.accounts) {
        addFilterItem(a.name, a.konto);
        const int i = books_->konten().findKontoByLink(a.konto, true);
        // An account that is not found yields an invalid colour, and its item keeps the default
        // text colour.
        const QColor c = i >= 0 ? recordTextColor(books_->konten().dict(i)) : QColor();
        if (c.isValid()) popup->setItemData(popup->count() - 1, c, Qt::ForegroundRole);
    }
}

// The wish is set before calculating, so it holds if the account is in the result; otherwise
// calcPerformance falls back to the first one.
void ClPerformance::changeWKN(Link konto)
{
    shown_ = konto;
    calcPerformance();
}

bool ClPerformance::prepareFilter(int64_t filterNumber)
{
    shown_ = Link(filterNumber);
    for (const SecuritiesAccount& a : result_.accounts)
        if (a.konto == shown_) listStore().setData(a.rows);
    return true;
}

void ClPerformance::showRows()
{
    Array rows;
    for (const SecuritiesAccount& a : result_.accounts)
        if (a.konto == shown_) rows = a.rows;
    listStore().setData(rows);
    // The pop-up is searched by link and set with signals blocked, so that showing an account does
    // not trigger another filter change.
    const int i = filterPopup()->findData(QVariant::fromValue(qlonglong(shown_)));
    if (i >= 0) {
        const QSignalBlocker block(filterPopup());
        filterPopup()->setCurrentIndex(i);
    }
    setAktFilter(shown_);
    calcDisp(1);
}

// Each stored row is displayed in its stored order; the choice of account was already made when
// the store was filled.
void ClPerformance::fillDisp()
{
    state().beginDisplay();
    for (int i = 0; i < listStore().count(); ++i) state().appendToDisplay(i);
    state().endDisplay();
}

ClBase::InfoLine ClPerformance::infoLine() { return {QString(), investWindowTitle(QStringLiteral("Performance"), false)}; }

// ---- Installation

void installInvestmentWindows(Books& books)
{
    // Built at once: the views compute when they are opened.
    const auto put = [](const QString& name, ClBase* w) {
        // put takes over the window: if the name is already taken, the new one is deleted and the
        // registered one stays.
        if (windowRegistry().window(name)) {
            delete w;
            return;
        }
        w->awakeFromNib();
        windowRegistry().registerWindow(name, w);
    };
    put(windowName, new ClPerformance(books));
    put(QStringLiteral("Assets"), new ClAssets(books));
    // Static, so it outlives the window that uses it, and a Composition window built after an
    // uninstall gets the same store.
    static CompositionStore composition;
    put(QStringLiteral("Composition"), new ClComposition(books, composition));
}

void uninstallInvestmentWindows()
{
    for (const QString& name : {windowName, QStringLiteral("Assets"), QStringLiteral("Composition")}) {
        delete windowRegistry().window(name);
        // Clears the entry right after the delete, so the registry does not hand out a dead
        // pointer and a later install can build the window again.
        windowRegistry().registerWindow(name, nullptr);
    }
}
