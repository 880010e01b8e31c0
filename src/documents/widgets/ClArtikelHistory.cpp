/*
 * Shows past document lines for chosen articles or one customer in a non-modal list and keeps that
 * list in step with its filters. Data passes through two stages: prepareFilter has the rows
 * computed from the documents according to request_ and puts them into the list store, then
 * fillDisp picks the visible ones by period and search text. A change to the request therefore
 * needs calcHistory or changeFilter, while a new period needs just a redisplay. Selected rows are
 * translated back to store indices for the sums, the file output and opening a document. One
 * shared window serves the callers, reached through the opener installed at the end.
 */
#include "documents/widgets/ClArtikelHistory.h"

#include "articles/neighbours/ArticleHistory.h"
#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/ShowResult.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/history/HistoryCells.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>

namespace {
const QString windowName = QStringLiteral("ArtikelHistory");

// Either source is enough: the flag in the UI state or the Alt key held down at this moment.
bool optionKeyHeld() { return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); }
} // namespace

ClArtikelHistory::ClArtikelHistory(QWidget* parent)
    : ClListbox(windowName, parent), cells_(std::make_unique<HistoryCells>())
{
    setProperty("modulName", windowName);
    setCells(*cells_);
    setNoModal(true);
    setNoMove(true);
    const ColumnEntry columns[] = {
        {"Date", "Datum", true, 75},          {"FaktArt", "Art", true, 95},       {"RechNr", "Nr.", true, 60},
        {"Anzahl", "Anzahl", true, 60},       {"Brutto", "Brutto", true, 85},     {"Netto", "Netto", true, 85},
        {"Artikel", "Artikel", true, 240},    {"ArtklNr", "Art.-Nr.", true, 80},  {"PersName", "Kunde", true, 200},
        {"BeginDate", "Beginn", false, 110},  {"EndeDate", "Ende", false, 110},
    };
    addColumns(columns);
    addFilterItem(QStringLiteral("Alle"), -1);
    const char* const kinds[] = {"Angebote",     "Aufträge",  "Auftragsbestätigungen", "Lieferscheine",
                                 "Rechnungen und Mahnungen", "Erinnerungen", "Mahnungen", "Letzte Mahnungen",
                                 "Bestellungen", "Gutschriften"};
    // The position in kinds is the filter number that prepareFilter puts into the request, so
    // "Rechnungen und Mahnungen" is 4. Reordering the titles would change which documents each
    // entry selects; -1 stands for all kinds.
    for (int k = 0; k < int(std::size(kinds)); ++k) addFilterItem(QString::fromUtf8(kinds[k]), k);
    // The start range runs from day number 0 to 65535, so the period holds back practically
    // nothing until the user chooses one; the year is preset to the current one.
    period_ = {0, 65535, periodDefined, yearOfDayNumber(todayDayNumber())};
    setAktFilter(-1);
    resize(1100, 560);
}

ClArtikelHistory::~ClArtikelHistory() = default;

void ClArtikelHistory::didAwake()
{
    ClListbox::didAwake();
    if (tableView()) tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ClArtikelHistory::iniToolbar()
{
    makeImageItems({{"Zeitraum", "Zeitraum", "Zeitraum für sichtbare Buchungen", "x-office-calendar", noPicture,
                     [this] { setZeitraum(); }},
                    {"Datei", "In Datei", "Liste in eine Datei schreiben", "document-save", QStyle::SP_DialogSaveButton,
                     [this] { inDatei(); }}});
    bundleMemberCheck_ = new QCheckBox(QStringLiteral("Addiere Anzahl Bundle-Mitglieder"));
    bundleMemberCheck_->setObjectName(QStringLiteral("bundleMemberCheck"));
    // toggled also fires when code changes the check box, not just on a click, which is why
    // openHistory has to block it.
    connect(bundleMemberCheck_, &QCheckBox::toggled, this, [this](bool on) { addBundleMember(on); });
    makeToolbarItem(toolbarItems(), QStringLiteral("BundleMember"), QStringLiteral("Addiere Anzahl Bundle-Mitglieder"),
                    QStringLiteral("Addiere Anzahl Bundle-Mitglieder"), this, toolbarView(bundleMemberCheck_),
                    UiAction(), nullptr);
    ClListbox::iniToolbar();
}

QStringList ClArtikelHistory::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"),  QStringLiteral("Zeitraum"),
            QStringLiteral("Datei"),       QStringLiteral("BundleMember"), QStringLiteral("Font")};
}

QStringList ClArtikelHistory::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

// ---- Opening

bool ClArtikelHistory::openHistory(const std::vector<Link>& articleLinks, Link kundeLink)
{
    // The request has to be complete before changeFilter below, since the rows are computed from
    // it.
    request_.articles = articleLinks;
    request_.customer = kundeLink;
    // Adding bundle members applies to article requests. With a customer it is off, whatever the
    // preference says, and the check box is disabled to match.
    const bool bundles = kundeLink == 0 && prefBool(KEY("HistoryAddBundleMember"), false);
    request_.addBundleMembers = bundles;
    if (bundleMemberCheck_) {
        // Without the blocker, unchecking the box for a customer would run addBundleMember(false)
        // and overwrite a stored preference of true, besides computing the rows an extra time.
        const QSignalBlocker block(bundleMemberCheck_);
        bundleMemberCheck_->setEnabled(kundeLink == 0);
        bundleMemberCheck_->setChecked(bundles);
    }
    changeFilter(-1);
    openListbox(listStore().data());
    scrollToTop(0);
    return true;
}

void ClArtikelHistory::closeEvent(QCloseEvent* event)
{
    ClListbox::closeEvent(event);
    // A refused close leaves the window open with its rows, so the articles are kept for further
    // recalculations.
    if (event->isAccepted()) request_.articles.clear();
}

// ---- Rows

bool ClArtikelHistory::prepareFilter(int64_t filterNumber)
{
    // The whole row list is replaced here, so store indices taken before this call no longer
    // apply. Period and search text play no part yet; fillDisp applies them.
    request_.kindFilter = filterNumber;
    listStore().setData(::calcHistory(documents(), articles(), request_));
    return true;
}

// Choosing the current filter again is what runs prepareFilter and so rebuilds the rows.
void ClArtikelHistory::calcHistory() { changeFilter(aktFilter()); }

void ClArtikelHistory::fillDisp()
{
    // historyDisplay returns indices into the store, not copies of rows. They are appended in its
    // order between beginDisplay and endDisplay, and that order becomes the display order.
    const std::vector<int> shown = historyDisplay(listStore().data(), period_.start, period_.end, searchField()->text());
    state().beginDisplay();
    for (int i : shown) state().appendToDisplay(i);
    state().endDisplay();
}

std::vector<int> ClArtikelHistory::selectedIndices() const
{
    std::vector<int> out;
    // View rows and store entries are numbered differently once rows are filtered out: if the
    // display holds entries 2, 5 and 9, selecting its second row gives 5. Rows without an entry
    // are skipped.
    for (int row : selectedRows())
        if (const int i = disp().indexAt(row); i >= 0) out.push_back(i);
    return out;
}

ClBase::InfoLine ClArtikelHistory::infoLine()
{
    return {historyInfoText(historySums(listStore().data(), selectedIndices())),
            fmt(QStringLiteral("%@ / Artikel History  (%@)"), g.progName,
                periodText(period_.start, period_.end, period_.code, period_.year))};
}

// ---- Commands

void ClArtikelHistory::filter_all()
{
    // The field and the stored search string are both cleared before the filter runs, because
    // fillDisp reads the field again and would otherwise still narrow the rows.
    searchField()->clear();
    state().setSearchString(QString());
    changeFilter(-1);
}

void ClArtikelHistory::setZeitraum()
{
    // The panel works on a copy, so a cancel leaves the period in force untouched.
    PeriodValues v = period_;
    if (!chooseZeitraum(&v, false, false, optionKeyHeld())) return;
    period_ = v;
    // A redisplay is enough, as the stored rows do not depend on the period.
    calcDisp(1);
}

void ClArtikelHistory::addBundleMember(bool on)
{
    // The preference keeps the user's choice as made, while the request takes it on only when no
    // customer is set.
    prefSetBool(KEY("HistoryAddBundleMember"), on);
    request_.addBundleMembers = on && request_.customer == 0;
    calcHistory();
}

void ClArtikelHistory::doubleClick(int row)
{
    const int i = disp().indexAt(row);
    if (i < 0) return;
    // The row carries the document's Link rather than its index, because the window stays open
    // while the table can change. A document that is no longer found opens nothing.
    const Link link = dicLong(listStore().dict(i), KEY("FaktLink"));
    const int fPos = findFakturByLink(documents(), link);
    if (fPos < 0) return;
    documentWindows().openDocument(fPos);
}

void ClArtikelHistory::inDatei()
{
    const std::vector<int> chosen = selectedIndices();
    if (chosen.empty()) {
        errBox(QStringLiteral("||Bitte erst Artikel markieren"));
        return;
    }
    const QString path = saveFilePanel(KEY("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"),
                                       QStringLiteral("Artikel-History"), QStringLiteral("txt"), QString());
    if (path.isEmpty()) return;
    showResult(writeHistoryFile(path, listStore().data(), chosen, documents().formArtArray()));
}

// ---- The program's window

namespace {
QPointer<ClArtikelHistory>& shared()
{
    static QPointer<ClArtikelHistory> window;
    return window;
}

// What the article list (and through the documents the person list) opens.
class HistoryWindowOpener final : public ArticleHistory {
public:
    void openHistory(const std::vector<Link>& articleLinks, Link kundeLink) override
    {
        artikelHistoryWindow()->openHistory(articleLinks, kundeLink);
    }
};
// The opener lives as long as the program, so the pointer given to setArticleHistory stays valid
// until it is withdrawn.
HistoryWindowOpener opener;
} // namespace

ClArtikelHistory* artikelHistoryWindow()
{
    if (!shared()) {
        shared() = new ClArtikelHistory;
        shared()->awakeFromNib();
        // Registration happens once, when the window is made; later calls return the same
        // registered window.
        windowRegistry().registerWindow(windowName, shared());
    }
    return shared();
}

void installArtikelHistory() { setArticleHistory(&opener); }

void uninstallArtikelHistory()
{
    // The opener is withdrawn first and the registry entry cleared before the delete, so that
    // neither can lead to a window that no longer exists.
    setArticleHistory(nullptr);
    if (shared()) {
        windowRegistry().registerWindow(windowName, nullptr);
        delete shared().data();
    }
}
