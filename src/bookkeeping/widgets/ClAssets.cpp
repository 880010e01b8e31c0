/*
 * Fills a list window with one computed table. prepareOpen starts the path: calcAssets has the
 * free function of the same name work out the rows from the books and the investment settings,
 * puts them into the window's own list store, and fillDisp then hands them to the display
 * unfiltered. Nothing here is written back to the books. Printing is left to a function set from
 * outside.
 */
#include "bookkeeping/widgets/ClAssets.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/invest/Assets.h"
#include "bookkeeping/invest/InvestCells.h"
#include "bookkeeping/invest/Performance.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/DayNumbers.h"

namespace {
// One printer serves all windows of this class. As a static inside the function it is made at
// first use, so setReportPrinter can be called before any window exists; until then it is empty
// and printsList answers false.
std::function<int(int)>& printer()
{
    static std::function<int(int)> p;
    return p;
}
} // namespace

ClAssets::ClAssets(Books& books, QWidget* parent)
    : ClListbox(QStringLiteral("Assets"), parent), books_(&books), cells_(std::make_unique<InvestRowCells>())
{
    setProperty("modulName", QStringLiteral("Assets"));
    setCells(*cells_);
    setNoModal(true);
    setNoSort(true);
    setNoMove(true);
    const struct {
        const char* ident;
        const char* title;
        int width;
    } columns[] = {{"Year", "Jahr", 55},          {"Einnahmen", "Einnahmen", 75},   {"Freiberufler", "Freiberufler", 75},
                   {"Privat", "Privat", 60},      {"Ausgaben", "Ausgaben", 70},     {"AusgabenAcc", "Ausgaben kum.", 95},
                   {"Fonds", "Fonds", 65},        {"ETFs", "ETFs", 60},             {"Aktien", "Aktien", 60},
                   {"Festgeld", "Festgeld", 65},  {"Rente", "Rente", 60},           {"Cash", "Cash", 65},
                   {"Gesamt", "Gesamt", 80},      {"GesamtAcc", "Gesamt + Ausg.", 95}, {"GesamtDiff", "Zuwachs", 70},
                   {"GesamtProz", "Zuwachs %", 75}, {"GesamtDiff10", "Zuwachs 10 J.", 90}, {"GesamtProz10", "Zuwachs 10 J. %", 100}};
    for (const auto& c : columns) addColumn(QString::fromUtf8(c.ident), QString::fromUtf8(c.title), true, c.width);
    addFilterItem(QStringLiteral("Alle"), 0);
    resize(1340, 600);
}

ClAssets::~ClAssets() = default;

void ClAssets::setReportPrinter(std::function<int(int)> p) { printer() = std::move(p); }
bool ClAssets::printsList() const { return bool(printer()); }
void ClAssets::print()
{
    if (printer()) printer()(2);
}

void ClAssets::didAwake() { ClListbox::didAwake(); }

QStringList ClAssets::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("Print"), QStringLiteral("Font"), QStringLiteral("Color")};
}

void ClAssets::prepareOpen() { calcAssets(); }

bool ClAssets::calcAssets()
{
    // The leading :: is needed, as the member function would otherwise hide the free one. Without
    // a result the method returns before setData, so the rows shown earlier stay.
    const std::optional<Array> rows = ::calcAssets(*books_, investSettings(), yearOfDayNumber(todayDayNumber()));
    if (!rows) {
        errBox(unsortedJournalMessage());
        return false;
    }
    listStore().setData(*rows);
    calcDisp(1);
    scrollToButtom();
    return true;
}

void ClAssets::fillDisp()
{
    state().beginDisplay();
    // No filter and no deleted mark is tested, so display row 5 is store index 5.
    for (int i = 0; i < listStore().count(); ++i) state().appendToDisplay(i);
    state().endDisplay();
}

ClBase::InfoLine ClAssets::infoLine() { return {QString(), investWindowTitle(QStringLiteral("Assets"), false)}; }
