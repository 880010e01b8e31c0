/*
 * Shows one document as a page of rows and turns clicks, keys, menus, switches and drops into
 * changes to it. The window keeps only the document's link and looks up its position again for
 * each action, closing itself when the document is gone. Changes go to the document store, then a
 * layout pass refills rows_, which the view draws and the row handlers read. Header menus are
 * marked stale by setMenus and filled when they open. The toolbar must be built before the action
 * menu, which reuses its actions.
 */
#include "documents/widgets/ClFormular.h"

#include "contacts/widgets/ClZahlart.h"
#include "contacts/widgets/PersonPickLists.h"
#include "documents/widgets/ClLieferzeit.h"
#include "documents/widgets/ClSubStatusListbox.h"
#include "core/neighbours/FormServices.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClBundleListbox.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/functions/PersonMenus.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/ui/AskDelete.h"
#include "core/units/Currency.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktLayout.h"
#include "documents/totals/FaktSummen.h"
#include "documents/widgets/ClAnzahlungBox.h"
#include "documents/widgets/ClEditZusatzText.h"
#include "documents/widgets/DocumentDialogs.h"
#include "documents/widgets/FormularRowView.h"
#include "documents/widgets/FormularWindows.h"
#include "documents/window/HeaderMenus.h"
#include "documents/window/LineDrops.h"
#include "documents/window/RowClicks.h"
#include "documents/window/RowEditors.h"
#include "documents/window/SelectionInfo.h"
#include "forms/layout/LayState.h"
#include "framework/list/DragPayload.h"
#include "framework/neighbours/TextEditors.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Layout requests while a drop or a command runs wait for its end: one pass per change.
struct ClFormular::Batch {
    // Batches may nest: batch_ counts them, and requestLayout only notes the wish while the count
    // is above zero.
    explicit Batch(ClFormular& w) : w_(w) { ++w_.batch_; }
    ~Batch()
    {
        // Only the outermost batch runs the pass, and only if one is still pending. With an editor
        // opened inside a menu command the count goes 2, 1, 0, and the layout comes at 0.
        if (--w_.batch_ == 0 && w_.layoutPending_) w_.calcDisp();
    }
    ClFormular& w_;
};

// Runs a change with the document's present index inside a batch, so several layout requests made
// by it end in one pass. It asks for no layout itself: if the change requests none, none follows.
void ClFormular::changeDocument(const std::function<void(int)>& change)
{
    const int i = documentOrClose();
    if (i < 0) return;
    Batch batch(*this);
    change(i);
}

namespace {
// The sub-state popup's last item: the list of sub-states edited.
constexpr qlonglong editSubStates = -1;

void fillMenu(QMenu* menu, const std::vector<RecordMenuItem>& items, const std::function<void(const RecordMenuItem&)>& chosen,
              const QString& emptyText = QString())
{
    // Clearing also deletes the actions the menu owns, and their connections with them, so
    // refilling doesn't leave old handlers behind.
    menu->clear();
    for (const RecordMenuItem& item : items) {
        QAction* a = menu->addAction(item.title);
        a->setCheckable(true);
        a->setChecked(item.marked);
        a->setEnabled(item.enabled);
        a->setData(QVariant::fromValue<qlonglong>(item.tag));
        // Item and handler are captured by value, because the list passed in may be gone long
        // before the user picks an entry.
        QObject::connect(a, &QAction::triggered, menu, [chosen, item] { chosen(item); });
    }
    // The placeholder is disabled, so it can't be chosen. Without a text an empty list leaves the
    // menu empty.
    if (items.empty() && !emptyText.isEmpty()) menu->addAction(emptyText)->setEnabled(false);
}

bool askNotDraft(const QString& question)
{
    // Only the answer Last counts as consent; any other result leaves the document alone.
    return askBox(question, QStringLiteral("Nein"), QString(), QStringLiteral("Ja"), BoxAnswer::First) == BoxAnswer::Last;
}
} // namespace

ClFormular::ClFormular(Link document, QWidget* parent) : ClMyWindow(parent), link_(document)
{
    // An accepted close destroys the window, so a callback that may run later has to hold it
    // through a QPointer, as editLayout does.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formular"));
    setProperty("modulName", QStringLiteral("Formular"));
    view_ = new FormularRowView(this);
    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(view_, 1);
    infoField = new QLabel(central);
    infoField->setObjectName(QStringLiteral("markInfo"));
    infoField->setContentsMargins(6, 0, 6, 2);
    box->addWidget(infoField);
    setCentralWidget(central);

    view_->onDoubleClick = [this](int row, double x) { editRow(row, x); };
    view_->onSelectionChanged = [this] {
        // A line can cover several rows, so a partial selection is widened first. The early return
        // leaves the actions and the info line to the second call, which ends the recursion
        // because the widened set comes back unchanged.
        const std::set<int> s = markBundleText(view_->rows(), view_->selection(), -1);
        if (s != view_->selection()) {
            view_->setSelection(s);  // calls back once more with the whole lines
            return;
        }
        // Rows such as the header can be selected without belonging to a line, so the actions
        // depend on the lines found and not on the number of rows. The null tests cover calls made
        // before the toolbar exists.
        const bool any = !selectedLines(view_->rows(), s).empty();
        if (editAction) editAction->setEnabled(any);
        if (deleteAction) deleteAction->setEnabled(any);
        showInfoline();
    };
    view_->onKey = [this](QKeyEvent* e) { onKey(e); };
    view_->makeDrag = [this] { return dragSelectedLines(); };
    view_->canDrop = [](const QMimeData* d) {
        return d && (d->hasFormat(lineDragType()) || d->hasFormat(recordDragType(QStringLiteral("Artikel")))
                     || d->hasFormat(recordDragType(QStringLiteral("Personen"))));
    };
    view_->drop = [this](const QMimeData* d, int child, bool copy) { return dropData(d, child, copy); };
    view_->setContextMenuPolicy(Qt::CustomContextMenu);

    // This order is needed: buildToolbar creates actionMenu, editAction and deleteAction, and
    // buildActionMenu adds entries to that menu.
    buildToolbar();
    buildActionMenu();
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { actionMenu->popup(view_->mapToGlobal(p)); });
    resize(880, 690);  // the page at screen size, within 1366 x 768
    setMinimumSize(420, 300);
    // Menus, switches and rows follow with kindChanged, which every opening calls.
}

// The openers are held in one static object and returned by reference, so replacing one changes
// what editRow calls in every window.
ClFormular::Editors& ClFormular::editors()
{
    static Editors e{openLineEditor, openEditFakt};
    return e;
}

// The link stays the same while the index can shift as documents come and go. Don't keep a result
// across a dialog or a deletion; it is negative when the document no longer exists.
int ClFormular::fPos() const { return findFakturByLink(documents(), link_); }

// For actions that need the document: a visible window reports the loss and closes, a hidden one
// just returns -1. Callers must stop on a negative result.
int ClFormular::documentOrClose()
{
    const int i = fPos();
    if (i >= 0) return i;
    if (isVisible()) {
        errBox(QStringLiteral("|Das Formular ist nicht mehr vorhanden"));
        close();
    }
    return -1;
}

void ClFormular::buildToolbar()
{
    QToolBar* bar = addToolBar(QStringLiteral("FormularToolbar"));
    bar->setObjectName(QStringLiteral("FormularToolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    editAction = bar->addAction(QIcon::fromTheme(QStringLiteral("document-edit")), QStringLiteral("Bearbeiten"), this,
                                [this] { editEntry(); });
    editAction->setToolTip(QStringLiteral("Markierte Position bearbeiten"));
    deleteAction = bar->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), QStringLiteral("Löschen"), this,
                                  [this] { deleteEntry(); });
    deleteAction->setToolTip(QStringLiteral("Markierte Positionen löschen"));
    editAction->setEnabled(false);
    deleteAction->setEnabled(false);
    bar->addSeparator();

    auto labelled = [bar, this](const QString& label, QWidget* w, const QString& tip) {
        auto* holder = new QWidget(this);
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(4, 0, 4, 0);
        l->addWidget(new QLabel(label, holder));
        l->addWidget(w);
        holder->setToolTip(tip);
        bar->addWidget(holder);
    };
    formArtPopup = new QComboBox(this);
    formArtPopup->setObjectName(QStringLiteral("filterPopup"));
    // The kind is stored as item data, and the handlers go by that data and not by the entry's
    // position.
    for (int k = 0; k <= FaktKind::brief; ++k) formArtPopup->addItem(documents().kindName(k), k);
    labelled(QStringLiteral("Formular-Art"), formArtPopup, QStringLiteral("Angebot, Auftrag, Rechnung, ... einstellen"));
    connect(formArtPopup, &QComboBox::activated, this, [this](int item) {
        if (settingUp_) return;
        changeDocument([&](int i) { changeFakturKind(documents(), i, formArtPopup->itemData(item).toInt()); });
    });
    subStatusPopup = new QComboBox(this);
    subStatusPopup->setObjectName(QStringLiteral("subStatusPopup"));
    labelled(QStringLiteral("Zusatz-Status"), subStatusPopup, QStringLiteral("Zusatz-Status einstellen"));
    connect(subStatusPopup, &QComboBox::activated, this, [this](int item) {
        if (settingUp_) return;
        const qlonglong tag = subStatusPopup->itemData(item).toLongLong();
        // The edit entry carries -1 and "Kein Zusatz-Status" carries 0, so -1 must be caught here
        // before it could be stored as a sub-state.
        if (tag == editSubStates) {
            // The list of sub-states is edited; the popup is filled anew and shows the document's again.
            subStatusListbox()->openSubStatusBox();
            setMenus();
            return;
        }
        changeDocument([&](int i) { setFakturSubStatus(documents(), i, tag); });
    });

    auto* switches = new QWidget(this);
    auto* sl = new QHBoxLayout(switches);
    sl->setContentsMargins(4, 0, 4, 0);
    sl->setSpacing(6);
    // The switches listen to clicked, which setChecked doesn't emit, so setCheckboxes can update
    // them without writing to the document. The handler captures the pointer's value after the box
    // has been created.
    auto sw = [&](QCheckBox*& box, const char* name, const QString& title) {
        box = new QCheckBox(title, switches);
        box->setObjectName(QString::fromLatin1(name));
        sl->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, b = box] { switchChanged(b); });
    };
    sw(showNettoBut, "showNettoBut", QStringLiteral("Netto"));
    sw(showCur2But, "showCur2But", QStringLiteral("Fremdwährung"));
    sw(showSkontoBut, "showSkontoBut", QStringLiteral("Skonto"));
    sw(showRabattBut, "showRabattBut", QStringLiteral("Rabatt"));
    sw(showMitgliederBut, "showMitgliederBut", QStringLiteral("Stückliste"));
    sw(showGewichtBut, "showGewichtBut", QStringLiteral("Gewicht"));
    switches->setToolTip(QStringLiteral("Darstellungs Schalter"));
    addToolBarBreak();
    QToolBar* second = addToolBar(QStringLiteral("Darstellung"));
    second->setObjectName(QStringLiteral("CheckBoxes"));
    second->setMovable(false);
    second->addWidget(new QLabel(QStringLiteral("Darstellung:"), second));
    second->addWidget(switches);
    second->addSeparator();

    auto* actions = new QToolButton(this);
    actions->setObjectName(QStringLiteral("functionPopup"));
    actions->setText(QStringLiteral("Aktionen"));
    actions->setPopupMode(QToolButton::InstantPopup);
    actions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actions->setIcon(QIcon::fromTheme(QStringLiteral("system-run")));
    actionMenu = new QMenu(this);
    actionMenu->setObjectName(QStringLiteral("contextMenu"));
    actions->setMenu(actionMenu);
    second->addWidget(actions);
    // Output is built with the printing of documents.
    printAction = second->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("Drucken"));
    printAction->setEnabled(false);
    mailAction = second->addAction(QIcon::fromTheme(QStringLiteral("mail-send")), QStringLiteral("Mail senden"));
    mailAction->setToolTip(QStringLiteral("Formular als E-Mail mit PDF verschicken"));
    mailAction->setEnabled(false);
}

void ClFormular::buildActionMenu()
{
    // The toolbar and the menu share the same action objects, so enabling or disabling one on a
    // selection change covers both places.
    actionMenu->addAction(editAction);
    actionMenu->addAction(deleteAction);
    actionMenu->addSeparator();
    auto sub = [this](QMenu*& m, const char* name, const QString& title) {
        m = actionMenu->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
    };
    sub(formatMenu, "formatMenu", QStringLiteral("Formular-Format"));
    sub(zahlartMenu, "zahlartMenu", QStringLiteral("Zahlungsart"));
    sub(rechAdrMenu, "rechAdrMenu", QStringLiteral("Rechnungsadresse"));
    sub(liefAdrMenu, "liefAdrMenu", QStringLiteral("Lieferadresse"));
    sub(mitarbeiterMenu, "mitarbeiterMenu", QStringLiteral("Mitarbeiter"));
    sub(lieferzeitMenu, "lieferzeitMenu", QStringLiteral("Lieferzeit"));
    sub(zusatztextMenu, "zusatztextMenu", QStringLiteral("Zusatztext"));
    // A menu is filled just before it shows, and only if marked stale; opening it again without a
    // change keeps the entries.
    for (QMenu* m : {formatMenu, zahlartMenu, rechAdrMenu, liefAdrMenu, mitarbeiterMenu, lieferzeitMenu, zusatztextMenu})
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            if (staleMenus_.count(m)) fillHeaderMenu(m);
        });
    actionMenu->addSeparator();
    // Every item is made here; connectCommands and connectOutputActions enable those that are built.
    for (const char* title :
         {"Drucken …", "Als PDF sichern …", "E-Mail mit PDF …", "E-Mail-Text …", "Nur fakturieren", "Vorschau",
          "Text kopieren", "Als XML (XRechnung) sichern …", "Vorschau XRechnung", "XML-Bestellung …",
          "SEPA-QR-Code kopieren", "Duplizieren", "Als Preisanfrage duplizieren", "Anzahlungen/Teilzahlungen …",
          "Lieferbarkeit prüfen", "Preise neu berechnen", "Vom Lager abziehen", "Zum Lager hinzufügen", "Erledigen",
          "Bestellungen erzeugen", "Artikel ersetzen"})
        actionMenu->addAction(QString::fromUtf8(title))->setEnabled(false);
    // The entry is found by its visible text, so that text must stay identical to the one in the
    // list above.
    for (QAction* a : actionMenu->actions())
        if (a->text() == QStringLiteral("Anzahlungen/Teilzahlungen …")) {
            a->setObjectName(QStringLiteral("openAnzahlung"));
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] {
                const int i = documentOrClose();
                if (i < 0) return;
                openAnzahlung(i);
                // The layout is renewed after the box returns, whatever its outcome was.
                calcDisp();
            });
        }
    connectCommands();
    connectOutputActions();
}

void ClFormular::fillHeaderMenu(QMenu* menu)
{
    // The mark is removed first; the menu is filled again only after setMenus or an edit of its
    // list sets it anew.
    staleMenus_.erase(menu);
    const int i = fPos();
    if (i < 0) return;
    Documents& docs = documents();
    const FaktRecord* r = docs.record(i);
    const Dict d = docs.dict(i);
    // Wraps a setter as a menu handler. The index is looked up when the entry is chosen, not taken
    // from the time of filling. setMenus afterwards only marks the menus stale, so the menu whose
    // action is still running isn't cleared under it.
    auto act = [this](void (*f)(Documents&, int, Link)) {
        return [this, f](const RecordMenuItem& item) {
            changeDocument([&](int at) {
                f(documents(), at, item.tag);
                setMenus();
            });
        };
    };
    // The lists behind a menu are edited from its last item; the menu is filled again when it opens next.
    auto adjust = [this](QMenu* m, const QString& title, const char* name, std::function<void()> open) {
        m->addSeparator();
        QAction* a = m->addAction(title);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, m, open = std::move(open)] {
            open();
            // The edited list can change both the entries and the text shown on the page, hence
            // the stale mark and a new layout.
            staleMenus_.insert(m);
            calcDisp();
        });
    };
    if (menu == formatMenu) {
        fillMenu(formatMenu, formatMenuForDocument(docs, i), act(setFakturFormat), QStringLiteral("Keine Formate"));
        // The kind is copied as a plain number, because the record pointer may no longer be valid
        // when the entry is chosen.
        const int64_t kind = r->fStatus;
        adjust(formatMenu, QStringLiteral("Formate anpassen …"), "formatAnpassen",
               [kind] { formServices().openFormateBox(kind); });
    } else if (menu == zahlartMenu) {
        fillMenu(zahlartMenu, zahlartMenuItems(persons(), r->fZahlartLink), act(changeFakturZahlart),
                 QStringLiteral("Keine Zahlungsarten"));
        adjust(zahlartMenu, QStringLiteral("Zahlungsarten anpassen …"), "zahlartAnpassen",
               [] { zahlartBox().openZahlartBox(); });
    }
    else if (menu == rechAdrMenu)
        fillMenu(rechAdrMenu, rechLiefMenu(docs, i, false), act(setFakturRechAdr));
    else if (menu == liefAdrMenu)
        fillMenu(liefAdrMenu, rechLiefMenu(docs, i, true), act(setFakturLiefAdr));
    else if (menu == mitarbeiterMenu)
        fillMenu(mitarbeiterMenu, fillMitarbeiterMenu(dicLong(d, KEY("Mitarbeiter")), nullptr),
                 act(setFakturMitarbeiter), QStringLiteral("Keine Mitarbeiter"));
    else if (menu == lieferzeitMenu) {
        // The delivery time is stored as its title and not as a tag, so act doesn't fit here. The
        // leading :: is needed because the member menu of the same name hides the function.
        fillMenu(lieferzeitMenu, ::lieferzeitMenu(docs, i), [this](const RecordMenuItem& item) {
            changeDocument([&](int at) {
                setFakturLieferzeit(documents(), at, item.title);
                setMenus();
            });
        }, QStringLiteral("Keine Lieferzeiten"));
        adjust(lieferzeitMenu, QStringLiteral("Lieferzeiten anpassen …"), "lieferzeitAnpassen",
               [] { lieferzeitListbox()->openLieferzeitBox(); });
    }
    else if (menu == zusatztextMenu)
        fillMenu(zusatztextMenu, ::zusatztextMenu(docs), act(setFakturZusatztext), QStringLiteral("Keine Zusatztexte"));
}

void ClFormular::setMenus()
{
    // Each header menu is filled when it opens: the employees are found among
    // all persons, which a window opening (or another menu) should not wait for.
    staleMenus_ = {formatMenu, zahlartMenu, rechAdrMenu, liefAdrMenu, mitarbeiterMenu, lieferzeitMenu, zusatztextMenu};
    // The menus are already marked stale at this point, even if the document turns out to be
    // missing.
    const int i = fPos();
    if (i < 0) return;
    Documents& docs = documents();
    const FaktRecord* r = docs.record(i);
    // While the popups are rebuilt, settingUp_ makes their handlers return at once, so filling
    // them can't change the document.
    settingUp_ = true;
    subStatusPopup->clear();
    subStatusPopup->addItem(QStringLiteral("Kein Zusatz-Status"), 0);
    // Index 0, no sub-state, stays chosen if no item is marked. If the first item after it is
    // marked, the count is 2 once it is added and current becomes 1.
    int current = 0;
    for (const RecordMenuItem& item : subStatusMenu(docs, i)) {
        subStatusPopup->addItem(item.title, QVariant::fromValue<qlonglong>(item.tag));
        if (item.marked) current = subStatusPopup->count() - 1;
    }
    subStatusPopup->insertSeparator(subStatusPopup->count());
    subStatusPopup->addItem(QStringLiteral("Bearbeiten …"), QVariant::fromValue<qlonglong>(editSubStates));
    subStatusPopup->setCurrentIndex(current);
    // findData gives -1 for a kind that isn't in the popup; the first entry is shown then.
    formArtPopup->setCurrentIndex(std::max(0, formArtPopup->findData(int(r->fStatus))));
    settingUp_ = false;
}

// Two switches show the opposite of their bit: the foreign currency is on while euro is clear, and
// the member lines are on while no_childs is clear. switchChanged has to invert the same two.
void ClFormular::setCheckboxes()
{
    const int i = fPos();
    if (i < 0) return;
    const FaktRecord* r = documents().record(i);
    showNettoBut->setChecked(r->has(FaktBit::netto));
    showCur2But->setChecked(!r->has(FaktBit::euro));
    showSkontoBut->setChecked(r->has(FaktBit::skonto));
    showRabattBut->setChecked(r->has(FaktBit::rabatt));
    showMitgliederBut->setChecked(!r->has(FaktBit::no_childs));
    showGewichtBut->setChecked(r->has(FaktBit::gewicht));
    // The second currency's symbol labels the switch when there is one.
    const QString second = currencySymbol(0);
    showCur2But->setText(second.isEmpty() ? QStringLiteral("Fremdwährung") : second);
}

void ClFormular::switchChanged(QCheckBox* box)
{
    const int i = documentOrClose();
    if (i < 0) return;
    FaktRecord* r = documents().record(i);
    const bool on = box->isChecked();
    // For a master user holding the option key, this click toggles a preference. The early return
    // leaves the weight bit and the document's changed mark untouched.
    if (box == showGewichtBut && g.master && uiState().optionKey) {
        // The layout's diagnostics instead of the weight line.
        const bool intern = !prefBool(KEY("showFormularIntern"), false);
        prefSetBool(KEY("showFormularIntern"), intern);
        // The click has already toggled the box, so it is set again to match the preference.
        box->setChecked(intern);
        calcDisp();
        return;
    }
    if (box == showNettoBut) r->set(FaktBit::netto, on);
    else if (box == showCur2But) r->set(FaktBit::euro, !on);
    else if (box == showSkontoBut) r->set(FaktBit::skonto, on);
    else if (box == showRabattBut) r->set(FaktBit::rabatt, on);
    else if (box == showMitgliederBut) r->set(FaktBit::no_childs, !on);
    else if (box == showGewichtBut) r->set(FaktBit::gewicht, on);
    // The changed mark is set before the layout, because calcDisp also refreshes the window title,
    // which shows that mark.
    markFakturChanged(documents(), i);
    calcDisp();
    // The bit is read again after the layout, so the box shows what the record holds now and not
    // merely what was clicked.
    if (box == showRabattBut) showRabattBut->setChecked(documents().record(i)->has(FaktBit::rabatt));
}

// The entry for code that may run inside a batch. Calling calcDisp instead lays out at once, even
// while a batch is open.
void ClFormular::requestLayout()
{
    if (batch_ > 0) layoutPending_ = true;
    else calcDisp();
}

void ClFormular::calcDisp()
{
    // Clearing the wish first means that a pass run inside a batch also serves the requests made
    // so far, and the batch doesn't repeat it at its end.
    layoutPending_ = false;
    const int i = documentOrClose();
    if (i < 0) return;
    ++passes_;
    layoutFaktur(documents(), i, rows_, g.master && uiState().optionKey);
    // The view is given the address of rows_, so that member must live as long as the view uses
    // it. The info line comes last because it reads the view's new rows.
    view_->setRows(&rows_);
    showInfoline();
}

// Menus and switches are updated at once even within a batch; only the layout can wait.
void ClFormular::kindChanged()
{
    setMenus();
    setCheckboxes();
    requestLayout();
}

// Runs on selection changes and after each layout. It uses fPos, so a missing document is passed
// over quietly here and the error box is left to the actions.
void ClFormular::showInfoline()
{
    const int i = fPos();
    if (i < 0) return;
    Documents& docs = documents();
    setWindowTitle(formularWindowTitle(docs, i, dicBool(docs.dict(i), KEY("Changed"))));
    const SelectionInfo info = selectionInfo(docs, i, selectedLines(view_->rows(), view_->selection()));
    infoField->setText(infoLineText(docs, i, info, lay.serviceQty));
}

void ClFormular::selectLine(int64_t line)
{
    // A line may span several rows, and all of them are selected. If the line isn't on the page
    // the set is empty, which clears the selection and leaves the scroll position alone.
    const std::set<int> rows = rowsOfLine(view_->rows(), line);
    view_->setSelection(rows);
    if (!rows.empty()) view_->scrollToRow(*rows.begin());
}

void ClFormular::editRow(int row, double x)
{
    int i = documentOrClose();
    if (i < 0 || row < 0 || row >= int(rows_.rows.size())) return;
    // The row is copied, because a layout pass during a dialog can replace the contents of rows_.
    const LayoutRow r = rows_.rows[size_t(row)];
    // A zoom of zero or less would be useless for converting the click position, so 1 is used
    // instead.
    const double zoom = tavo.formZoom > 0 ? tavo.formZoom : 1.0;
    // What the dialogs ask for while they run waits for the one pass below.
    Batch batch(*this);
    switch (rowClickAction(r.kind, row, x, zoom)) {
    case RowClick::lineEditor: editors().lineEditor(i, r.index, row, false); break;
    case RowClick::header: editors().header(i, -1, false); break;
    case RowClick::address: editAdress(); break;
    case RowClick::beep: prompter().beep(); break;
    case RowClick::upperText:
        // When the text editor reports no change, the final layout is skipped; a request made
        // meanwhile is still carried out by the batch.
        if (!openZusatztext(i, true)) return;
        break;
    case RowClick::lowerText:
        if (!openZusatztext(i, false)) return;
        break;
    case RowClick::bundleMembers: editFormBundleMember(row); break;
    // The editor lays the document out when it takes the text.
    case RowClick::formText: editLayout(); return;
    }
    // This clears the pending wish too, so the batch ends without a second pass.
    calcDisp();
}

void ClFormular::editLayout()
{
    if (!formTextEditAllowed()) {
        errBox(QStringLiteral("|Formular-Formate können nur mit Passwort editiert werden"));
        return;
    }
    const int i = documentOrClose();
    if (i < 0) return;
    const std::optional<FormTextToEdit> edit = formTextToEdit(documents(), i);
    if (!edit) return;
    // The editor can take the text after this window has closed. The QPointer is null by then, and
    // the callback does nothing.
    QPointer<ClFormular> self(this);
    textEditors().openEditorWithString(edit->text, edit->title,
                                       formTextTarget(documents(), edit->layout, edit->kind, [self] {
                                           if (self) self->requestLayout();
                                       }));
}

void ClFormular::editFormBundleMember(int row)
{
    const int i = documentOrClose();
    if (i < 0 || row < 0 || row >= int(rows_.rows.size())) return;
    // The row number on the page is turned into the line's index in FormArtklArray; headers and
    // other rows make the two differ. The range and type are checked before the entry is used.
    const int64_t line = rows_.rows[size_t(row)].index;
    Dict d = documents().dict(i);
    const Array lines = dicArray(d, KEY("FormArtklArray"));
    if (line < 0 || line >= lines.size() || !lines.at(int(line)).isDict()) return;
    // The list edits a copy: Cancel leaves the line as it was.
    Dict l = lines.at(int(line)).toDict();
    const Array before = dicArray(l, KEY("ArtklBundleArray"));
    // The deep copy keeps before unchanged while the list is edited, which the comparison below
    // depends on.
    Array members = before.deepCopy();
    const bool netto = documents().record(i)->has(FaktBit::netto);
    // Nothing edited: nothing written.
    if (!bundleListbox().openBundleBox(members, netto, nullptr, false) || members == before) return;
    // The document may have moved while the list was open.
    const int at = documentOrClose();
    if (at < 0) return;
    // The line is addressed by the index taken before the list opened. If the members can't be
    // stored there, the user is told so.
    if (!takeBundleMembers(documents(), at, line, members))
        errBox(QStringLiteral("|Die Position ist nicht mehr vorhanden"));
}

void ClFormular::editAdress()
{
    const int i = fPos();
    const FaktRecord* r = documents().record(i);
    // Also covers a missing document, where the index is -1. Record and person are checked before
    // the person window opens, so a failed lookup leaves that window closed.
    if (!r) return;
    const std::optional<Dict> person = pers4Link(persons(), r->fPersLink, false, r->fFakt_nr);
    if (!person) return;
    if (!windowRegistry().window(QStringLiteral("Personen"))) return;
    if (!windowRegistry().window(QStringLiteral("Personen"))->isVisible()) windowRegistry().open(QStringLiteral("Personen"));
    // Opening may have supplied the window, so it is fetched again. The cast gives null if it is
    // of another type.
    auto* list = qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
    if (!list) return;
    const Dict d = documents().dict(i);
    // A delivery note opens the person at the delivery address, every other kind at the billing
    // address.
    const Link adr = dicLong(d, r->fStatus == FaktKind::lieferschein ? KEY("FaktLieferIdx") : KEY("FaktRechAdrLink"));
    list->openNewEditPerson(*person, -1, false, adrIdx4Link(*person, adr, 0), r->f_link, false);
}

void ClFormular::editEntry()
{
    const std::set<int>& s = view_->selection();
    if (s.empty()) return;
    // The set is ordered, so this is the topmost selected row. There is no click position here;
    // 1e9 stands for a point far to the right of the row.
    editRow(*s.begin(), 1e9);
}

void ClFormular::deleteEntry()
{
    const int i = documentOrClose();
    if (i < 0) return;
    std::vector<int64_t> lines = selectedLines(view_->rows(), view_->selection());
    if (lines.empty()) return;
    if (!askDelete(long(lines.size()))) return;
    std::sort(lines.rbegin(), lines.rend());
    for (int64_t l : lines) removeFormArtkl(documents(), i, l);
    // The selection holds row numbers of the old layout, which would mark other rows after the new
    // pass.
    view_->setSelection({});
    calcDisp();
}

QMimeData* ClFormular::dragSelectedLines() const
{
    const int i = fPos();
    if (i < 0) return nullptr;
    const std::set<int>& s = view_->selection();
    // A drag starts only if the topmost selected row belongs to a line; with a header row on top
    // it returns null and there is no drag. The caller receives the new QMimeData.
    if (s.empty() || rows_.rows[size_t(*s.begin())].kind != FaktRow::line) return nullptr;
    const std::vector<int64_t> lines = selectedLines(rows_.rows, s);
    if (lines.empty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(lineDragType(), encodeLineDrag(makeLineDrag(documents(), i, lines)));
    return data;
}

// Returns true if the drop was taken. The formats are tried in the order person, articles, lines,
// and the first one present decides. Refusals return before layoutPending_ is set here.
bool ClFormular::dropData(const QMimeData* data, int childIndex, bool copy)
{
    const int i = documentOrClose();
    if (i < 0 || !data) return false;
    Documents& docs = documents();
    const QString personType = recordDragType(QStringLiteral("Personen"));
    const QString articleType = recordDragType(QStringLiteral("Artikel"));
    // Setting layoutPending_ in the branches below is enough: the pass runs when this batch ends
    // on return.
    Batch batch(*this);
    if (data->hasFormat(personType)) {
        const auto links = decodeRecordDrag(data->data(personType));
        if (!links || links->empty()) return false;
        // Only the first person dragged is used, and the drop position doesn't matter, because a
        // document has one recipient.
        const std::optional<Dict> person = pers4Link(persons(), links->front());
        if (!person) return false;
        // A number other than 0 means that the document is no longer a draft, so the user has to
        // confirm.
        if (docs.record(i)->fFakt_nr != 0
            && !askNotDraft(QStringLiteral("|Formular ist kein Entwurf mehr||Empfänger trotzdem ändern?")))
            return false;
        setFakturKunde(docs, i, *person, -1, false);
        markFakturChanged(docs, i);
        setMenus();
        setCheckboxes();
        layoutPending_ = true;
        return true;
    }
    const int child = validateLineDrop(rows_.rows, childIndex);
    if (data->hasFormat(articleType)) {
        const auto links = decodeRecordDrag(data->data(articleType));
        if (!links || links->empty()) return false;
        // This question can be switched off by a preference, unlike the one for changing the
        // recipient.
        if (prefBool(KEY("WarnArtikelInsert"), true) && docs.record(i)->fFakt_nr != 0
            && !askNotDraft(QStringLiteral("|Formular ist kein Entwurf mehr||Artikel trotzdem einfügen?")))
            return false;
        int64_t position = articleDropPosition(rows_.rows, child);
        for (Link l : *links) {
            const std::optional<Dict> article = findArtklByLink(articles(), l);
            // An article that can't be found is skipped, and the others are still inserted.
            if (!article) continue;
            const int64_t at = addArtikelToFakt(docs, i, &*article, false, position, defaultQuantity, defaultPrice,
                                                nullptr, defaultRate);
            // This keeps the dragged order: if the first article lands at 3, the next goes to 4. A
            // negative position is passed on unchanged, and a failed insert doesn't advance it.
            if (at >= 0 && position >= 0) position = at + 1;  // the next one after it
        }
        markFakturChanged(docs, i);
        layoutPending_ = true;
        return true;
    }
    if (data->hasFormat(lineDragType())) {
        const std::optional<LineDrag> drag = decodeLineDrag(data->data(lineDragType()));
        if (!drag) return false;
        std::vector<int64_t> lines;
        // The payload is resolved at the time of the drop, since the source document or its lines
        // may have gone since the drag began.
        const int source = resolveLineDrag(docs, *drag, &lines);
        if (source < 0) {
            errBox(QStringLiteral("|Die gezogenen Positionen sind nicht mehr vorhanden"));
            return false;
        }
        Dict d = docs.dict(i);
        const int64_t t = lineDropTarget(rows_.rows, child, dicArray(d, KEY("FormArtklArray")).size());
        // Lines are moved only within the same document. A drop from another document copies them
        // even without the copy key, so the source keeps its lines.
        if (source == i && !copy) moveLines(docs, i, lines, t);
        else copyLines(docs, i, source, lines, t);
        view_->setSelection({});
        layoutPending_ = true;
        return true;
    }
    return false;
}

void ClFormular::onKey(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: editEntry(); e->accept(); return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: deleteEntry(); e->accept(); return;
    // Ignored keys go on to the parent widget, so they still work elsewhere.
    default: e->ignore();
    }
}

void ClFormular::changeEvent(QEvent* event)
{
    ClMyWindow::changeEvent(event);
    // The event also comes when the window loses activation; the second test lets only the gain
    // through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) formularWindows().activated(this);
}

void ClFormular::closeEvent(QCloseEvent* event)
{
    ClMyWindow::closeEvent(event);
    // The base class may refuse the close. The window stays open then, so the open mark and the
    // registration must remain.
    if (!event->isAccepted()) return;
    const int i = fPos();
    if (i >= 0) {
        Dict d = documents().dict(i);
        d.remove(KEY("OpenDialog"));
    }
    // The window is signed off even if its document is already gone, so the list of windows
    // doesn't keep one that is about to be destroyed.
    formularWindows().closed(this);
}
