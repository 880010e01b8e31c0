/*
 * Shows the records of a CompositionStore as a list, imports one fund's text file into it and
 * recomputes the sums from the account totals. Opening and importing first make the store follow
 * the file the books have open. An import then goes from the file name to the fund's position,
 * from the text into the store, and on to the sums and the display. A second list chooses groups
 * for the filter or for marked records and reports changed groups back through a callback. The
 * current window and the report printer are held once for the whole program.
 */
#include "bookkeeping/widgets/ClComposition.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/invest/InvestCells.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/messages/ShowResult.h"
#include "core/settings/TextFiles.h"
#include "core/ui/FilePanels.h"

#include <QFileInfo>

namespace {
// The holder is a function-local static returned by reference, so setReportPrinter can assign
// through it. It stays an empty function until then, which is what printsList tests.
std::function<int(int)>& printer()
{
    static std::function<int(int)> p;
    return p;
}
ClComposition*& theWindow()
{
    static ClComposition* w = nullptr;
    return w;
}
} // namespace

ClComposition::ClComposition(Books& books, CompositionStore& store, QWidget* parent)
    : ClListbox(store.records(), parent), books_(&books), store_(&store), settings_(investSettings()),
      cells_(std::make_unique<CompositionCells>(store.groups()))
{
    // A second instance is only logged. The first one stays registered, so adr4c keeps returning
    // it.
    if (theWindow()) logError(QStringLiteral("ClComposition.awakeFromNib wird doppelt aufgerufen"));
    else theWindow() = this;
    setProperty("modulName", QStringLiteral("Composition"));
    setCells(*cells_);
    setNoModal(true);
    const struct {
        const char* ident;
        const char* title;
        int width;
    } columns[] = {{"Pos", "Pos", 45},         {"ISIN", "ISIN", 110},      {"Ticker", "Ticker", 65},
                   {"Name", "Name", 200},      {"Land", "Land", 90},       {"Währung", "Währung", 60},
                   {"Klasse", "Klasse", 70},   {"Sektor", "Sektor", 110},  {"Börse", "Börse", 90},
                   {"Summe", "Summe", 80},     {"Prozent", "Prozent", 60}, {"Groups", "Gruppen", 140}};
    // The titles hold umlauts, so the narrow literals have to be read as UTF-8.
    for (const auto& c : columns) addColumn(QString::fromUtf8(c.ident), QString::fromUtf8(c.title), true, c.width);
    const InvestSettings& settings = settings_;
    // Columns count from 1 and the fund numbers from 0: "WKN1" takes its title from entry 0. A
    // fund without a number gets a title such as "Fonds 3" and passes false where the fixed
    // columns pass true.
    for (int n = 1; n <= InvestSettings::fundCount; ++n) {
        const QString wkn = settings.fundNumbers.value(n - 1);
        addColumn(QStringLiteral("WKN%1").arg(n), wkn.isEmpty() ? QStringLiteral("Fonds %1").arg(n) : wkn,
                  !wkn.isEmpty(), 60);
    }
    const FilterEntry filters[] = {{"Alle", 0}, {"Geänderte", 2}, {"Markierte", 4}, {"Gelöschte", 5},
                                   {"Gruppen-Filter", 100}};
    addFilterItems(filters);
    setGroupMenuPos(5);
    groupBox_ = std::make_unique<ClCompositionGroupBox>(store);
    groupBox_->setOnGroupsChanged([this] { setFilterMenu(false); });
    setGroupList(groupBox_.get());
    resize(1250, 620);
}

ClComposition::~ClComposition()
{
    // Only the registered instance clears the pointer; a second one that goes away must not
    // unregister the first.
    if (theWindow() == this) theWindow() = nullptr;
}

// Null while no window is registered, so callers have to check it.
ClComposition* ClComposition::adr4c() { return theWindow(); }

void ClComposition::setReportPrinter(std::function<int(int)> p) { printer() = std::move(p); }
bool ClComposition::printsList() const { return bool(printer()); }
void ClComposition::print()
{
    if (printer()) printer()(3);
}

ClCompositionGroupBox& ClComposition::groupBox() { return *groupBox_; }

void ClComposition::didAwake()
{
    ClListbox::didAwake();
    addContextAction(QStringLiteral("Composition importieren …"), [this] { importComposition(); }, false);
    addContextAction(QStringLiteral("Summen berechnen"), [this] { calcSum(); }, false);
    addContextAction(QStringLiteral("Gruppen für Markierte einstellen …"), [this] { setGroup(); });
    followBooks();
}

QStringList ClComposition::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),     QStringLiteral("Edit"),  QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("Zeitraum"), QStringLiteral("Print"), QStringLiteral("Font"),
            QStringLiteral("Color")};
}

QStringList ClComposition::toolbarAllowedItemIdentifiers()
{
    return toolbarDefaultItemIdentifiers() << QStringLiteral("Space") << QStringLiteral("FlexibleSpace");
}

// Does nothing while the store already follows the books' root, so each entry point can call it
// first at little cost.
void ClComposition::followBooks()
{
    // A company start gives the bookkeeping a new file: the list follows it.
    if (store_->follows(books_->root())) return;
    // Attaching comes first because the dictionary base and the group array below are read from
    // the store and must belong to the new file. The group chooser gets the same base, and the
    // filter menu is rebuilt last, from the new groups.
    store_->attach(books_->root());
    setBaseDic(store_->baseDic());
    setGroupArray(store_->groups().data());
    groupBox_->setBaseDic(store_->baseDic());
    setFilterMenu(false);
}

void ClComposition::prepareOpen()
{
    followBooks();
    calcSum();
}

void ClComposition::importComposition()
{
    followBooks();
    const QStringList files = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Composition importieren"),
                                             {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("csv")});
    if (!files.isEmpty()) importCompositionFile(files.front());
}

bool ClComposition::importCompositionFile(const QString& path)
{
    followBooks();
    // Only the file name is passed on, without its directory, so a fund number in a folder's name
    // cannot pick the fund. Position 0 means no fund matched; the import then ends before the file
    // is read or the store touched.
    const int position = compositionFundPosition(QFileInfo(path).fileName(), settings_);
    if (position == 0) {
        errBox(QStringLiteral("WKN nicht gefunden"));
        return false;
    }
    const IoValue<QString> text = readTextFile(path);
    if (!text.result.ok()) {
        showResult(text.result);
        return false;
    }
    // Reached only with a readable text and a position other than 0. The sums follow at once, and
    // the result stays true even if calcSum shows its own message.
    importCompositionText(*store_, text.value, position);
    calcSum();
    return true;
}

void ClComposition::calcSum()
{
    // The account totals have to be current before the composition sums are worked out from the
    // books. A failed calculation is reported, but the display is refreshed in either case.
    books_->totals().calcKontoSummen(false);
    if (!CompositionSums::calcSum(*store_, *books_, settings_)) errBox(QStringLiteral("WKN in Konto nicht gefunden"));
    calcDisp(0);
}

void ClComposition::setGroup() { groupBox_->setGroupWithBox(this, QStringLiteral("Gruppen für Markierte einstellen")); }

ClBase::InfoLine ClComposition::infoLine()
{
    return {compositionInfoLine(store_->records(), state().markedIndices(), numberOfRows()),
            investWindowTitle(QStringLiteral("Composition"), listChanged())};
}

// ---- The group chooser

ClCompositionGroupBox::ClCompositionGroupBox(CompositionStore& store, QWidget* parent)
    : ClListbox(store.groups(), parent), store_(&store)
{
    setProperty("modulName", QStringLiteral("CompositionGroupBox"));
    addColumn(QStringLiteral("Activ"), QString(), true, 30);
    addColumn(QStringLiteral("Name"), QStringLiteral("Gruppe"), true, 220);
    addColumn(QStringLiteral("Member"), QStringLiteral("Mitglieder"), true, 80);
    addFilterItem(QStringLiteral("Alle"), 0);
    addFilterItem(QStringLiteral("Gelöschte"), 5);
    setBaseDic(store.baseDic());
    resize(460, 420);
}

int64_t ClCompositionGroupBox::openCompositionGroupBox(bool assign)
{
    // Set again on opening, because the store may have been attached to another file since the
    // constructor ran.
    setBaseDic(store_->baseDic());
    return openGroupBox(assign);
}

void ClCompositionGroupBox::ok()
{
    // Read before the base confirms, so the answer does not depend on what confirming does to the
    // list's changed state. The callback runs afterwards, when the choice is complete, and may be
    // unset.
    const bool changed = store_->groups().listChanged();
    ClListbox::ok();
    if (changed && onGroupsChanged_) onGroupsChanged_();
}

QStringList ClCompositionGroupBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),           QStringLiteral("NewCondition"), QStringLiteral("NewCombination"),
            QStringLiteral("Delete"),        QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"),
            QStringLiteral("SetNoneActive"), QStringLiteral("Searchfield"),  QStringLiteral("Font"),
            QStringLiteral("Color")};
}
