/*
 * Runs the edit dialog of one article on a working copy of its record. openArtikelStd begins the
 * edit and fillFields shows the record; the signal handlers then change prices, margins, supplier
 * entries and texts, partly in the working copy at once and partly just in the fields. readFields
 * collects what the user changed in the fields, and collectData hands the result to storeArticle.
 * The array brutto holds the gross price of each level in cents, akt_vk the level whose margin is
 * shown, and filling_ keeps program changes to the purchase table from being taken as input.
 */
#include "articles/widgets/ClEditArtikel.h"

#include "articles/edit/ArticleEditTexts.h"
#include "articles/edit/ArticleMargins.h"
#include "articles/edit/ArticleStoreStep.h"
#include "articles/edit/PurchaseTable.h"
#include "articles/edit/SupplierSection.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/functions/BundleSum.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/list/ArticleActions.h"
#include "articles/list/SupplierMenu.h"
#include "articles/neighbours/ArticleDialogs.h"
#include "articles/store/ArticleRemove.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikel.h"
#include "articles/widgets/ClArtikelEinheit.h"
#include "articles/widgets/ClArtikelGroupBox.h"
#include "articles/widgets/ClArtklTextListbox.h"
#include "articles/widgets/ClBundleListbox.h"
#include "articles/widgets/ClPreisListbox.h"
#include "articles/widgets/ClWebsites.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/RichTextField.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/settings/RecordImages.h"
#include "core/ui/OpenWebsite.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/units/Vat.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/UnitPopups.h"
#include "framework/store/Groups.h"
#include "framework/store/WorkingKeys.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/DialogAttachments.h"
#include "platform/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
constexpr int articlePictureKind = 2;
// These titles are also the keys by which purchaseCell, setPurchaseCell and purchaseCellEditable
// know a column, and reloadPurchaseTable tests for the name by its position 1. Renaming or moving
// a column has to be followed in those places.
const QStringList purchaseColumns = {QStringLiteral("Anzahl"), QStringLiteral("Name"), QStringLiteral("Netto"),
                                     QStringLiteral("Brutto")};
// The info text and web site pop-ups end with these items after their entries.
constexpr int64_t newInfotextTag = -2, editInfotextsTag = -3, editWebsitesTag = -4;
// The items of the unit boxes carry no tags, so changeEinheit recognises these two by their text.
const QString unitSeparator = QStringLiteral("---------");
const QString unitAdjust = QStringLiteral("Anpassen...");

// A whole number typed into a field.
int64_t fieldLong(const QLineEdit* field) { return decimalToHundredths(field->text()) / 100; }

void showAmount(QLineEdit* field, int64_t cents) { setFieldAmountGrouped(field, cents); }

// Zero is shown as an empty field, so a quantity of 0 and one that was never entered look the
// same.
void showOptionalHundredths(QLineEdit* field, int64_t v)
{
    if (v == 0) field->clear();
    else setFieldHundredths(field, v);
}

void showOptionalDouble(QLineEdit* field, double v)
{
    if (v == 0) field->clear();
    else setFieldDouble(field, v);
}

// The eight print attributes of the check boxes, in their order.
const std::array<const char*, 8> holtvanKeys = {"DigitalDruck", "VLFDruck", "InkjetBogen", "Veredelung",
                                                "Tinten",       "WTVInt",   "WTVExt",      "SubMed"};
} // namespace

ClEditArtikel::ClEditArtikel(Articles& arts, Persons& pers, ClArtikel* list, QWidget* parent)
    : ClRecordDialog(parent), arts_(&arts), pers_(&pers), list_(list)
{
    setModulName(QStringLiteral("EditArtikel"));
    session().nameKey = QStringLiteral("ArtklBezeich");
    // The widgets have to exist before the connections below can name them.
    buildForm();

    // activated comes only from a choice of the user, not from setCurrentIndex or a refill, so the
    // handlers may rebuild their own menus without being called again.
    connect(typePopup, &QComboBox::activated, this, [this] { changeType(); });
    connect(infotextPopup, &QComboBox::activated, this, [this] {
        // Stored texts have positive links and the fixed items negative tags, so one number tells
        // them apart; a tag of 0 or -1 does nothing.
        const int64_t tag = tagOf(infotextPopup);
        if (tag == newInfotextTag) newInfotext();
        else if (tag == editInfotextsTag) EditInfotextList();
        else if (tag > 0) changeInfotext(tag);
    });
    for (int n = 0; n < 5; ++n) {
        connect(bruttotab[size_t(n)], &QLineEdit::editingFinished, this, [this, n] { changeBrutto(n); });
        connect(nettotab[size_t(n)], &QLineEdit::editingFinished, this, [this, n] { changeNetto(n); });
        // Level 1 has no quantity threshold, so its entry in anz_but gets no handler.
        if (n > 0) connect(anz_but[size_t(n)], &QLineEdit::editingFinished, this, [this, n] { changeStaffelMenge(n); });
    }
    connect(saveNettoCheck, &QCheckBox::clicked, this, [this] { changeSaveVKNetto(); });
    // editingFinished also comes when Enter is pressed without a change. Without the isModified
    // test the rounded margin on display would be turned back into a price and could shift it by a
    // cent.
    connect(spanneEuroField, &QLineEdit::editingFinished, this, [this] {
        if (spanneEuroField->isModified()) changeSpanneEuro();
    });
    connect(spanneProzField, &QLineEdit::editingFinished, this, [this] {
        if (spanneProzField->isModified()) changeSpanneProz();
    });
    // The price unit enters the purchase price used for the margin, so the margin is shown anew;
    // readFields stores the unit itself later.
    connect(preiseinheitField, &QLineEdit::editingFinished, this, [this] {
        if (acceptField(preiseinheitField)) set_spanne();
    });
    connect(aktLieferantPopup, &QComboBox::activated, this, [this] { changeAktLieferant(tagOf(aktLieferantPopup)); });
    connect(lieferant1Popup, &QComboBox::activated, this, [this] { changeLieferantNr(); });
    connect(searchwordField, &QLineEdit::textEdited, this, [this] { redrawLiefPopup(); });
    connect(ekSaveBruttoCheck, &QCheckBox::clicked, this, [this] { changeSaveEkBrutto(); });
    connect(liefPEField, &QLineEdit::editingFinished, this, [this] { changeLiefPE(); });
    connect(liefFaktorField, &QLineEdit::editingFinished, this, [this] { changeLiefFaktor(); });
    connect(addPreisButton, &QPushButton::clicked, this, [this] { addPreis(); });
    connect(removePreisButton, &QPushButton::clicked, this, [this] { removePreis(); });
    connect(dorfeltWebsiteButton, &QPushButton::clicked, this, [this] { callDorfeltWebsite(); });
    // itemChanged also comes from filling the table by program, hence the test of filling_. A cell
    // typed by the user goes into the working copy at once and not only with readFields.
    connect(liefPreisTV, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) return;
        const QString column = purchaseColumns.value(item->column());
        // Every column that is neither the quantity nor the name holds money, so net and gross are
        // checked alike.
        const FieldKind kind = column == QLatin1String("Anzahl") ? FieldKind::Integer
            : column == QLatin1String("Name")                    ? FieldKind::Text
                                                                 : FieldKind::Money;
        if (!textReadable(kind, item->text())) {
            // Nothing is stored: the cell shows the row again and is edited once more.
            refusePurchaseCell(item->row(), item->column(), kind, item->text());
            return;
        }
        const int64_t entry = aktLiefPos(aktDic());
        if (setPurchaseCell(aktDic(), entry, item->row(), column, item->text()))
            set_spanne();
        // Reloaded even when nothing was stored, so that the cell shows the record again.
        // Replacing the cells deletes the old ones, so item must not be used after this.
        reloadPurchaseTable();
        setSupplierEntryMenu();
    });
    connect(remindCheck, &QCheckBox::clicked, this, [this] { setReminder(); });
    connect(saveVoreinstellungButton, &QPushButton::clicked, this, [this] { saveVoreinstellung(); });
    connect(gruppeButton, &QPushButton::clicked, this, [this] { changeArtikelgruppe(); });
    connect(bundleButton, &QPushButton::clicked, this, [this] { changeBundle(); });
    connect(kundenPreisButton, &QPushButton::clicked, this, [this] { changeKundenPreis(); });
    for (QComboBox* box : {einheitCombo, liefEinheitCombo})
        connect(box, &QComboBox::activated, this, [this, box] { changeEinheit(box); });
    // This box serves as a menu: the title at index 0 has the tag -1 and does nothing, tags from 0
    // are positions in WebsiteArray.
    connect(websitePopup, &QComboBox::activated, this, [this] {
        const int64_t tag = tagOf(websitePopup);
        if (tag == editWebsitesTag) websiteAnpassen();
        else if (tag >= 0) callWebsite(tag);
        // Going back to the title lets the user choose the same web site twice in a row.
        websitePopup->setCurrentIndex(0);
    });
    // An emptied view shows the hint text instead. collectData takes placeholder_ as no picture,
    // whatever the view displays.
    connect(imageView, &ClMyImageView::imageChanged, this, [this] {
        placeholder_ = imageView->image().isNull();
        if (placeholder_) imageView->setText(QStringLiteral("Bild hierher\nziehen"));
    });
    // Fits a screen of 1366 x 768 with its panel; smaller, the fields scroll.
    resize(1340, 690);
    setMinimumSize(480, 320);
}

ClEditArtikel::~ClEditArtikel() = default;

// Read from the working copy at each call, so a changed MwstIdx counts as soon as it is stored
// there.
int ClEditArtikel::rate() const { return int(articleVatRate(session().record().working())); }

// ---- Opening

bool ClEditArtikel::openArtikelStd(const Dict& article, int64_t disp, bool isNew, bool modal)
{
    // One dialog object edits one article at a time. If it is already open it just comes to the
    // front, and the article passed in is not loaded.
    if (dialogIsOpen()) {
        makeKeyAndOrderFront();
        return false;
    }
    RecordEdit& edit = session().record();
    if (!edit.begin(arts_->store(), dicLong(article, KEY("Link")))) return false;
    // The supplier section needs an entry to show. If that cannot be prepared, the edit begun
    // above is given up again.
    if (!prepareSupplierEntries(aktDic())) {
        edit.clear();
        return false;
    }
    Dict record = edit.target().toDict();
    dicSetLong(record, KEY("OpenDialog"), 1);  // the sync leaves it alone meanwhile
    session().disp_pos = disp;
    session().newEntry = isNew;
    const int64_t rows = list_ ? int64_t(list_->disp().size()) : 0;
    // Next is offered while a row follows. With 5 rows, row 3 has the button and row 4 has not; a
    // new article has it in any case, because there it starts another new one.
    session().showNextButton = (disp >= 0 && disp < rows - 1) || isNew;
    sortLater = false;
    // Both have to be reset before fillFields, which shows the margin of level akt_vk and the text
    // of aktInfotextLink; otherwise the choice made for the previous article would carry over.
    akt_vk = 0;
    aktInfotextLink = 0;
    fillFields();
    // From here on a field stores only what the user changes in it.
    markShownWithin(this);
    textTabs->setCurrentIndex(0);
    if (bodyScrollArea()) bodyScrollArea()->ensureVisible(0, 0);
    bezeichField->setFocus();
    const int exit = openDialog(0, modal);
    // A modal call returns true only after the exit code ExitOk; a call that is not modal returns
    // true once the dialog is open.
    return !modal || exit == ExitOk;
}

void ClEditArtikel::fillFields()
{
    // Held until the end of the method, so that filling the purchase table stores nothing.
    filling_ = true;
    const Dict& w = aktDic();
    setWindowTitle(fmt(QStringLiteral("Artikeldaten (%@)"), dicString(w, KEY("ArtklBezeich"))));
    const Value* created = w.find(KEY("CreateTime"));
    const Value* changed = w.find(KEY("ChangeTime"));
    createTimeTxt()->setText(fmt(QStringLiteral("Erstellt: %@ Geändert: %@"),
                               dateText(created && created->isDate() ? std::optional<Date>(created->toDate()) : std::nullopt, 1),
                               dateText(changed && changed->isDate() ? std::optional<Date>(changed->toDate()) : std::nullopt, 1)));
    // The popup only displays the type; setTypeVisibility reads it from the working copy.
    selectTag(typePopup, artklType(w));
    setTypeVisibility();
    kundenPreisButton->setText(customerPriceTitle(artklVkCount(w)));
    setFieldLong(posField, dicLong(w, KEY("Pos")));
    // Positions can be edited only while the list is sorted by them. readFields tests the same
    // enabled state before it takes the field.
    posField->setEnabled(arts_->sortKey() == QLatin1String("Pos"));
    setFieldString(nrField, dicString(w, KEY("ArtklNr")));
    setFieldString(bezeichField, dicString(w, KEY("ArtklBezeich")));
    textView->setRichText(artklInfoText(w, aktInfotextLink));
    setInfotextMenu();
    setPreisBox();

    setEinheitMenu();
    showOptionalHundredths(bestandField, dicLong(w, KEY("Bestand")));
    showOptionalHundredths(sollField, dicLong(w, KEY("SollMan")));
    showOptionalHundredths(auftragField, dicLong(w, KEY("Auftrag")));
    showOptionalHundredths(bestelltField, dicLong(w, KEY("Bestellt")));
    showOptionalHundredths(verkauftField, dicLong(w, KEY("Verkauft")));
    showOptionalDouble(gewichtField, dicDouble(w, KEY("Gewicht")));
    inaktivCheck->setChecked(dicBool(w, KEY("Inaktiv")));
    setFieldString(eanField, dicString(w, KEY("ArtklEAN")));
    setFieldString(lagerortField, dicString(w, KEY("ArtklLagerort")));
    // Key and check box belong together by their index alone, here and in readFields, so
    // holtvanKeys and holtvanChecks must keep the same order.
    for (size_t i = 0; i < holtvanKeys.size(); ++i) holtvanChecks[i]->setChecked(dicBool(w, Key(holtvanKeys[i])));
    showOptionalDouble(hoeheField, dicDouble(w, KEY("Hoehe")));
    showOptionalDouble(breiteField, dicDouble(w, KEY("Breite")));
    showOptionalDouble(tiefeField, dicDouble(w, KEY("Tiefe")));
    setFieldString(autorField, dicString(w, KEY("Autor")));
    setFieldString(auflageField, dicString(w, KEY("AuflageTxt")));
    setFieldString(vgBildField, dicString(w, KEY("VGBild")));
    setFieldString(vgWortField, dicString(w, KEY("VGWort")));
    const Value* remind = w.find(KEY("RemindTime"));
    remindCheck->setChecked(remind && remind->isDate());
    if (remind && remind->isDate()) remindDate->setDateTime(dateTimeOfDate(remind->toDate()));
    else remindDate->setDate(QDate());
    remindDate->setVisible(remindCheck->isChecked());

    showGroupTitle();
    showBundleTitle();
    attachments_->showCount();
    setWebsiteMenu();
    // Shows the margin once more, now with the supplier fields filled; setPreisBox above has shown
    // it already.
    setLieferantenBox();
    setFieldString(remarkField, dicString(w, KEY("Remark")));
    kravennView->setRichText(dicAttributedString(w, KEY("KravennTxt")));

    Dict forPicture = aktDic();
    // Kept as the picture the dialog started with: collectData compares against it to see whether
    // the picture has changed.
    orgImage_ = recordImage(forPicture, articlePictureKind, dicLong(w, KEY("Link")), 0);
    {
        // Setting the picture here is no change by the user, so imageChanged is held back and
        // placeholder_ is set by hand below.
        const QSignalBlocker block(imageView);
        imageView->setImage(orgImage_);
    }
    placeholder_ = orgImage_.isNull();
    if (placeholder_) imageView->setText(QStringLiteral("Bild hierher\nziehen"));
    // changeNetto compares against these amounts, so they are taken from the fields as they are
    // displayed.
    for (int n = 0; n < 5; ++n) last_netto[size_t(n)] = fieldMoney(nettotab[size_t(n)]);
    filling_ = false;
}

void ClEditArtikel::setTypeVisibility()
{
    // Types 1, 2, 3, 4 and 8 hide the price, supplier and size boxes, and of these 1 and 8 hide
    // the text parts too. The stock box appears just for 0, 6, 7, 9 and 10, so type 5 has prices
    // but no stock. Hiding clears no field, and readFields does not ask whether a field is hidden.
    const int64_t t = artklType(aktDic());
    const bool noPrice = t == 1 || t == 2 || t == 3 || t == 4 || t == 8;
    for (QWidget* box : {mwstBox, preisBox, lieferantBox, massBox, holtvanBox}) box->setHidden(noPrice);
    const bool noText = t == 1 || t == 8;
    for (QWidget* w : {static_cast<QWidget*>(kelvattBox), static_cast<QWidget*>(vgWortLabel),
                       static_cast<QWidget*>(vgWortField)})
        w->setHidden(noText);
    lagerBox->setHidden(!(t == 0 || t == 6 || t == 7 || t == 9 || t == 10));
}

void ClEditArtikel::setInfotextMenu()
{
    const QSignalBlocker block(infotextPopup);
    infotextPopup->clear();
    const Array texts = [&] {
        const Value* v = aktDic().find(KEY("ArtklTextArray"));
        return v && v->isArray() ? v->toArray() : Array();
    }();
    for (int i = 0; i < texts.size(); ++i) {
        const Dict t = texts.at(i).isDict() ? texts.at(i).toDict() : Dict();
        // Deleted texts stay in the array with a mark and are only left out of the menu.
        if (dicBool(t, KEY("Deleted"))) continue;
        infotextPopup->addItem(dicString(t, KEY("Name")), QVariant::fromValue(qlonglong(dicLong(t, KEY("Link")))));
    }
    infotextPopup->insertSeparator(infotextPopup->count());
    infotextPopup->addItem(QStringLiteral("Neuer Infotext"), QVariant::fromValue(qlonglong(newInfotextTag)));
    infotextPopup->addItem(QStringLiteral("Infotexte bearbeiten..."), QVariant::fromValue(qlonglong(editInfotextsTag)));
    // A link of 0 means that no particular text was chosen, so the menu stands on its first item.
    if (aktInfotextLink > 0) selectTag(infotextPopup, aktInfotextLink);
    else infotextPopup->setCurrentIndex(0);
}

void ClEditArtikel::setEinheitMenu()
{
    // Both boxes offer the same units, so a change to the list has to reach both of them.
    for (QComboBox* box : {einheitCombo, liefEinheitCombo}) {
        const QSignalBlocker block(box);
        box->clear();
        for (const Value& v : arts_->einheitArray())
            if (v.isDict() && !dicString(v.toDict(), KEY("Name")).isEmpty()) box->addItem(dicString(v.toDict(), KEY("Name")));
        box->addItem(unitSeparator);
        box->addItem(unitAdjust);
        // The list opens at full length, so the adjust item at its end is visible without
        // scrolling.
        box->setMaxVisibleItems(box->count());
    }
    // Clearing the boxes lost their choice, so it comes back from the working copy. A unit chosen
    // but not yet read by readFields is not in there; changeEinheit restores that itself.
    einheitCombo->setCurrentText(dicString(aktDic(), KEY("ArtkllEinheit")));
    liefEinheitCombo->setCurrentText(dicString(aktDic(), KEY("ArtkllLiefEinheit")));
}

void ClEditArtikel::changeEinheit(QComboBox* box)
{
    // An ordinary unit needs nothing here: readFields takes it from the box later.
    const QString text = box->currentText();
    if (text != unitSeparator && text != unitAdjust) return;
    // The fixed items change no unit: the article's own goes back into the box.
    const QString other = box == einheitCombo ? liefEinheitCombo->currentText() : einheitCombo->currentText();
    const QString own = dicString(aktDic(), box == einheitCombo ? KEY("ArtkllEinheit") : KEY("ArtkllLiefEinheit"));
    box->setCurrentText(own);
    if (text != unitAdjust) return;
    einheitListbox().openEinheitBox();
    // The list of units may have changed in the box, so the menus are built anew before the two
    // texts are put back.
    setEinheitMenu();
    (box == einheitCombo ? liefEinheitCombo : einheitCombo)->setCurrentText(other);
    box->setCurrentText(own);
}

void ClEditArtikel::showGroupTitle()
{
    const Value* set = aktDic().find(KEY("GroupIdxSet"));
    const QString names = set && set->isIndexSet()
        ? linkedNamesText(Value(arts_->groupArray()), set->toIndexSet(), 0, 40).text()
        : QString();
    // An article without groups, or whose groups give no names, gets the same title.
    gruppeButton->setText(names.isEmpty() ? QStringLiteral("Keine Gruppe") : names);
}

void ClEditArtikel::showBundleTitle()
{
    bundleButton->setText(fmt(QStringLiteral("%ld Bundle-Mitglieder"), bundleMemberCount(aktDic())));
}

void ClEditArtikel::setWebsiteMenu()
{
    const QSignalBlocker block(websitePopup);
    websitePopup->clear();
    websitePopup->addItem(QStringLiteral("Websites"), QVariant::fromValue(qlonglong(-1)));
    const Value* v = aktDic().find(KEY("WebsiteArray"));
    const Array sites = v && v->isArray() ? v->toArray() : Array();
    for (int i = 0; i < sites.size(); ++i) {
        const Dict site = sites.at(i).isDict() ? sites.at(i).toDict() : Dict();
        const QString name = dicString(site, KEY("Name"));
        // A site without a name is listed by its address. The tag is its position in WebsiteArray,
        // which callWebsite uses to find it again.
        websitePopup->addItem(name.isEmpty() ? dicString(site, KEY("Website")) : name, QVariant::fromValue(qlonglong(i)));
    }
    websitePopup->insertSeparator(websitePopup->count());
    websitePopup->addItem(QStringLiteral("Anpassen..."), QVariant::fromValue(qlonglong(editWebsitesTag)));
    websitePopup->setCurrentIndex(0);
}

void ClEditArtikel::callWebsite(int64_t index)
{
    const Value* v = aktDic().find(KEY("WebsiteArray"));
    // The index is checked against the array as it is now, so a missing array or a position beyond
    // its end opens nothing.
    if (!v || !v->isArray() || index < 0 || index >= v->toArray().size()) return;
    const Value site = v->toArray().at(int(index));
    if (site.isDict()) openWebsite(dicString(site.toDict(), KEY("Website")));
}

void ClEditArtikel::websiteAnpassen()
{
    websiteBox().openWebsiteBox(dicArray(aktDic(), KEY("WebsiteArray")));
    // Once no web site is left, the key goes rather than staying with an empty array.
    if (dicArray(aktDic(), KEY("WebsiteArray")).isEmpty()) aktDic().remove(KEY("WebsiteArray"));
    setWebsiteMenu();
}

void ClEditArtikel::changeArtikelgruppe()
{
    ClArtikelGroupBox& box = artklGroupBox();
    Dict& w = aktDic();
    // The box is used again for each article, so the marks of the previous one are cleared before
    // this article's groups are set.
    box.clearAllActive(arts_->groupArray());
    if (const Value* set = w.find(KEY("GroupIdxSet")); set && set->isIndexSet()) box.setIndexSet(set->toIndexSet(), false);
    box.useMixedState(false);
    box.setWindowTitle(QStringLiteral("Artikelgruppen einstellen"));
    // Any exit code other than 0 leaves the groups as they were.
    if (box.openArtklGroupBox(true) != 0) return;
    const IndexSet chosen = box.getIndexSet(false);
    if (chosen.isEmpty()) w.remove(KEY("GroupIdxSet"));
    else w.set(KEY("GroupIdxSet"), Value(chosen));
    // Removed with each confirmed choice, even when the same groups were chosen again.
    w.remove(KEY("GroupSortWords"));
    showGroupTitle();
}

void ClEditArtikel::openAnhang() { attachments_->open(); }

void ClEditArtikel::changeBundle()
{
    Dict& w = aktDic();
    // The box gets the members and the working copy; what it did is read back from the record
    // below, not from this variable.
    const Array members = dicArray(w, KEY("ArtklBundleArray"));
    const bool changed = bundleListbox().openBundleBox(members, dicBool(w, KEY("Netto")), &w, true);
    if (dicArray(w, KEY("ArtklBundleArray")).isEmpty()) w.remove(KEY("ArtklBundleArray"));
    showBundleTitle();
    // The member count is up to date by now. Prices and weight follow only if the members changed
    // and the setting BundleCalcPrice is on.
    if (!changed || !prefBool(KEY("BundleCalcPrice"), false)) return;
    // The members' sums become level 1, the current supplier's first purchase price and the weight.
    const bool netto = dicBool(w, KEY("Netto"));
    int64_t purchase = 0;
    double weight = 0;
    int64_t sum = calcBundleSum(*arts_, w, &purchase, &weight, dicBool(w, KEY("Euro")), netto);
    // brutto always holds gross amounts, so a net sum is converted first: 100.00 net at 19 %
    // becomes 119.00.
    if (netto) sum = grossFromNet(sum, rate());
    const int64_t entry = aktLiefPos(w);
    // The members' purchase prices are net; an entry that keeps gross prices gets the gross.
    setArtklEk(w, entry, 0, liefLong(w, entry, KEY("ArtklSaveEkBrutto")) != 0 ? grossFromNet(purchase, rate()) : purchase);
    if (dicDouble(w, KEY("Gewicht")) != weight) dicSetDouble(w, KEY("Gewicht"), weight);
    showOptionalDouble(gewichtField, weight);
    // The weight is already stored in the working copy, so its field is marked as shown. The two
    // price fields below are not marked, which leaves it to readFields to take the new price.
    markShown(gewichtField);
    brutto[0] = sum;
    showAmount(bruttotab[0], sum);
    showAmount(nettotab[0], netFromGross(sum, rate()));
    // The first purchase price changed in the record, so the table, the supplier menu and the
    // margin are all shown again.
    reloadPurchaseTable();
    setSupplierEntryMenu();
    set_spanne();
}

void ClEditArtikel::changeKundenPreis()
{
    // The price box works on the record, and setPreisBox afterwards overwrites the fields from it.
    // Without reading the fields first, prices typed but not yet stored would be lost; if a field
    // is not accepted, the box does not open.
    if (!acceptFields()) return;
    readFields();
    preisListbox().openPreisBox(aktDic());
    setPreisBox();
    kundenPreisButton->setText(customerPriceTitle(artklVkCount(aktDic())));
}

void ClEditArtikel::EditInfotextList()
{
    // The text on display is saved first, because the view is loaded from the record again after
    // the list box closes.
    takeInfotext();
    artklTextBox().openArtklTextBox(dicArray(aktDic(), KEY("ArtklTextArray")), true);
    // The text shown may have gone: the first one that is left is shown then.
    bool still = false;
    // A text that is only marked as deleted counts as gone too.
    for (const Value& v : dicArray(aktDic(), KEY("ArtklTextArray")))
        if (v.isDict() && dicLong(v.toDict(), KEY("Link")) == aktInfotextLink && !dicBool(v.toDict(), KEY("Deleted"))) still = true;
    if (!still) aktInfotextLink = 0;
    textView->setRichText(artklInfoText(aktDic(), aktInfotextLink));
    setInfotextMenu();
}

// ---- Prices and margins

void ClEditArtikel::setPreisBox()
{
    const Dict& w = aktDic();
    // The currency flag of the record decides which amounts are shown; each level is kept as
    // gross, and its net is worked out from that, whichever of the two is stored.
    const bool euro = dicBool(w, KEY("Euro"));
    for (int n = 0; n < 5; ++n) {
        brutto[size_t(n)] = artklVkBrutto(n, w, euro);
        showAmount(bruttotab[size_t(n)], brutto[size_t(n)]);
        showAmount(nettotab[size_t(n)], netFromGross(brutto[size_t(n)], rate()));
        if (n > 0) showOptionalHundredths(anz_but[size_t(n)], artklVkAnzahl(w, n));
    }
    fillCurrencyPopup(currencyPopup, euro ? 1 : 0);
    saveNettoCheck->setChecked(dicBool(w, KEY("Netto")));
    // The popup calls changeMwstsatz for a chosen slot. The article's own rate is selected only
    // after filling, as the items must exist by then.
    fillVatPopup(mwstPopup, [this](int slot) { changeMwstsatz(slot); });
    selectTag(mwstPopup, dicLong(w, KEY("MwstIdx")));
    noRabattCheck->setChecked(dicBool(w, KEY("NoRabatt")));
    setFieldLong(preiseinheitField, dicLong(w, KEY("Preiseinheit")));
    // Comes after the price unit has been filled in, since purchaseForLevel reads that field.
    set_spanne();
    // From here on these fields count as unchanged, so readFields leaves their stored values alone
    // until the user edits them.
    for (QWidget* f : std::initializer_list<QWidget*>{currencyPopup, saveNettoCheck, noRabattCheck, preiseinheitField}) markShown(f);
    for (int n = 0; n < 5; ++n) {
        markShown(bruttotab[size_t(n)]);
        markShown(nettotab[size_t(n)]);
        markShown(anz_but[size_t(n)]);
    }
}

int64_t ClEditArtikel::purchaseForLevel(int level) const
{
    const Dict& w = session().record().working();
    // Level 1 is one unit, the others their threshold; an empty threshold
    // counts as one unit too, so that showing and typing a margin take the same purchase row.
    const int64_t quantity = level > 0 ? std::max<int64_t>(100, fieldHundredths(anz_but[size_t(level)])) : 100;
    // Taken from the field and not from the record, so a unit just typed already counts. An empty
    // field or 0 is taken as 1, and decimals are cut off: 2.5 gives 2.
    const int64_t unit = fieldLong(preiseinheitField);
    return calcArtklEk(w, dicBool(w, KEY("Euro")), currentSupplier, quantity, unit == 0 ? 1.0 : double(unit));
}

void ClEditArtikel::set_spanne()
{
    // The margin box serves all five levels and shows the one edited last.
    const size_t n = size_t(akt_vk);
    spanneTxt->setText(fmt(QStringLiteral("Gewinnspanne VK %lld:"), akt_vk + 1));
    // Margins are worked out on net prices, so the gross amount of the level has to be right
    // before this method is called.
    last_netto[n] = netFromGross(brutto[n], rate());
    const MarginLine line = marginLine(last_netto[n], purchaseForLevel(int(akt_vk)), prefBool(KEY("GewinnProzAufEK"), false));
    // No margin at all clears the field, whereas a margin of 0 is shown as an amount. For the
    // percentage, 0 is shown as empty.
    if (line.margin) showAmount(spanneEuroField, *line.margin);
    else spanneEuroField->clear();
    if (line.percent == 0) spanneProzField->clear();
    else setFieldHundredths(spanneProzField, line.percent);
    // What the program wrote here is not input. With the flags cleared, leaving the fields does
    // not run changeSpanneEuro or changeSpanneProz.
    spanneEuroField->setModified(false);
    spanneProzField->setModified(false);
}

void ClEditArtikel::changeBrutto(int n)
{
    // An entry that is not accepted changes neither the level shown nor its price.
    if (!acceptField(bruttotab[size_t(n)])) return;
    akt_vk = n;
    // Set before set_spanne, which derives the net price and the margin from it.
    brutto[size_t(n)] = fieldMoney(bruttotab[size_t(n)]);
    showAmount(nettotab[size_t(n)], netFromGross(brutto[size_t(n)], rate()));
    set_spanne();
}

void ClEditArtikel::changeNetto(int n)
{
    if (!acceptField(nettotab[size_t(n)])) return;
    akt_vk = n;
    const int64_t net = fieldMoney(nettotab[size_t(n)]);
    // The gross price is recomputed only for a net amount that really changed. At 19 %, 9.99 gross
    // shows as 8.39 net, and 8.39 converted back gives 9.98, so merely leaving the field would
    // take a cent off the price.
    if (net != last_netto[size_t(n)]) {
        brutto[size_t(n)] = grossFromNet(net, rate());
        showAmount(bruttotab[size_t(n)], brutto[size_t(n)]);
        last_netto[size_t(n)] = net;
    }
    set_spanne();
}

void ClEditArtikel::changeStaffelMenge(int n)
{
    if (!acceptField(anz_but[size_t(n)])) return;
    // The threshold changes no sale price. It only decides which purchase price applies, and with
    // it the margin.
    akt_vk = n;
    set_spanne();
}

void ClEditArtikel::changeMwstsatz(int slot)
{
    // Stored first, because rate() reads the record and the conversions below need the new rate.
    storeLong(aktDic(), KEY("MwstIdx"), slot);
    for (int n = 0; n < 5; ++n) {
        // The side that is stored stays and the other follows. From 19 % to 7 %, a stored net of
        // 100.00 goes from 119.00 to 107.00 gross; a stored gross of 119.00 stays and its net
        // becomes 111.21.
        if (saveNettoCheck->isChecked()) {
            brutto[size_t(n)] = grossFromNet(fieldMoney(nettotab[size_t(n)]), rate());
            showAmount(bruttotab[size_t(n)], brutto[size_t(n)]);
        } else {
            showAmount(nettotab[size_t(n)], netFromGross(brutto[size_t(n)], rate()));
        }
    }
    set_spanne();
}

// Only the flag changes here. The prices of all levels are rewritten for the new side in
// readFields, which notices that the check box was edited.
void ClEditArtikel::changeSaveVKNetto() { storeBool(aktDic(), KEY("Netto"), saveNettoCheck->isChecked()); }

void ClEditArtikel::changeSpanneEuro()
{
    const QString typed = spanneEuroField->text().trimmed();
    // An emptied field changes no price: it would set the level to the purchase price.
    if (typed.isEmpty() || !acceptField(spanneEuroField)) return;
    const int64_t margin = fieldMoney(spanneEuroField);
    const int64_t purchase = purchaseForLevel(int(akt_vk));
    // The typed margin is added to the net purchase price: 10.00 plus 5.00 gives 15.00 net, and at
    // 19 % 17.85 gross.
    const int64_t net = purchase + margin;
    const size_t n = size_t(akt_vk);
    brutto[n] = grossFromNet(net, rate());
    showAmount(nettotab[n], net);
    showAmount(bruttotab[n], brutto[n]);
    last_netto[n] = net;
    // The same margin has two percentages: 5.00 on a purchase price of 10.00 is 50 % of the
    // purchase price but 33.33 % of the net sale price of 15.00. The setting GewinnProzAufEK
    // chooses the first.
    const int64_t p = marginPercent(net, purchase, prefBool(KEY("GewinnProzAufEK"), false));
    if (p == 0) spanneProzField->clear();
    else setFieldHundredths(spanneProzField, p);
    spanneEuroField->setModified(false);
}

void ClEditArtikel::changeSpanneProz()
{
    const QString typed = spanneProzField->text().trimmed();
    // A percentage needs a purchase price to work on. If the first one of the current supplier is
    // 0, nothing changes.
    if (typed.isEmpty() || !acceptField(spanneProzField) || artklEk(aktDic(), aktLiefPos(aktDic()), 0) == 0) return;
    const bool onPurchase = prefBool(KEY("GewinnProzAufEK"), false);
    bool capped = false;
    const int64_t purchase = purchaseForLevel(int(akt_vk));
    // With a purchase price of 10.00, 50 % gives a margin of 5.00 when it counts on the purchase
    // price and 10.00 when it counts on the sale price, since 10.00 is then half of 20.00.
    const int64_t margin = marginFromPercent(purchase, decimalToHundredths(typed), onPurchase, &capped);
    // On the sale price the margin must stay below 100 %, because no price could leave the
    // purchase price as a share of 0 %. The field then shows the limit, and the price below uses
    // the margin returned with it.
    if (capped) {
        errBox(QStringLiteral("||Der Gewinn auf den VK-Preis muß < 100% sein"));
        setFieldHundredths(spanneProzField, maxSaleMarginPercent);
    }
    const size_t n = size_t(akt_vk);
    const int64_t net = purchase + margin;
    showAmount(spanneEuroField, margin);
    showAmount(nettotab[n], net);
    brutto[n] = grossFromNet(net, rate());
    showAmount(bruttotab[n], brutto[n]);
    last_netto[n] = net;
    // The percentage now belongs to the prices shown, so leaving the field again does not compute
    // them a second time.
    spanneProzField->setModified(false);
}

// ---- Suppliers

void ClEditArtikel::setSupplierEntryMenu()
{
    // Rebuilding the menu must not look like a choice of another supplier.
    const QSignalBlocker block(aktLieferantPopup);
    aktLieferantPopup->clear();
    const std::vector<QString> titles = supplierEntryTitles(aktDic(), *pers_);
    // The tag is the position of the entry in the record, which changeAktLieferant gets back. The
    // titles come from the record, so the menu is rebuilt after changes to an entry.
    for (size_t i = 0; i < titles.size(); ++i) aktLieferantPopup->addItem(titles[i], QVariant::fromValue(qlonglong(i)));
    aktLieferantPopup->setCurrentIndex(int(aktLiefPos(aktDic())));
}

void ClEditArtikel::redrawLiefPopup()
{
    const QSignalBlocker block(lieferant1Popup);
    lieferant1Popup->clear();
    lieferant1Popup->addItem(QStringLiteral("Kein Lieferant"), QVariant::fromValue(qlonglong(0)));
    // The supplier stored in the current entry is selected again after each letter typed into the
    // search field; searching alone changes no supplier.
    const Link chosen = liefLong(aktDic(), aktLiefPos(aktDic()), KEY("LiefLink"));
    for (const RecordMenuItem& item : supplierMenuItems(*pers_, chosen, 0, searchwordField->text(), {}))
        lieferant1Popup->addItem(item.title, QVariant::fromValue(qlonglong(item.tag)));
    // A supplier the search leaves out (or no longer a person) still shows by its name.
    selectTag(lieferant1Popup, chosen, liefString(aktDic(), aktLiefPos(aktDic()), KEY("LiefName")));
}

void ClEditArtikel::setLieferantenBox()
{
    // The earlier state is put back at the end, because fillFields calls this while it is still
    // filling and must stay in that state.
    const bool was = filling_;
    filling_ = true;
    const Dict& w = aktDic();
    const int64_t i = aktLiefPos(w);
    setSupplierEntryMenu();
    redrawLiefPopup();
    setFieldString(bestellNrField, liefString(w, i, KEY("ArtklBestellNr")));
    ekSaveBruttoCheck->setChecked(liefLong(w, i, KEY("ArtklSaveEkBrutto")) != 0);
    setFieldLong(liefPEField, liefLong(w, i, KEY("ArtklArtklLiefPE")));
    setFieldLong(liefMBMField, liefLong(w, i, KEY("ArtklArtklLiefMBM")));
    showOptionalDouble(liefFaktorField, liefDouble(w, i, KEY("ArtklArtklLiefFaktor")));
    set_spanne();
    reloadPurchaseTable();
    // The fields now show the entry as stored, so getLieferantenBox later takes just what was
    // edited after this point.
    markShownWithin(lieferantBox);
    filling_ = was;
}

void ClEditArtikel::getLieferantenBox()
{
    Dict& w = aktDic();
    // The fields go into the current entry, so this has to run before another entry becomes the
    // current one.
    const int64_t i = aktLiefPos(w);
    // Stored only if the user edited the field and its text really differs from the record. The
    // gross flag and the factor are not read here, as changeSaveEkBrutto and changeLiefFaktor
    // store them at once.
    if (fieldEdited(bestellNrField) && liefString(w, i, KEY("ArtklBestellNr")) != bestellNrField->text())
        setLiefString(w, i, KEY("ArtklBestellNr"), bestellNrField->text());
    if (fieldEdited(liefPEField) && liefLong(w, i, KEY("ArtklArtklLiefPE")) != fieldLong(liefPEField))
        setLiefLong(w, i, KEY("ArtklArtklLiefPE"), fieldLong(liefPEField));
    if (fieldEdited(liefMBMField) && liefLong(w, i, KEY("ArtklArtklLiefMBM")) != fieldLong(liefMBMField))
        setLiefLong(w, i, KEY("ArtklArtklLiefMBM"), fieldLong(liefMBMField));
}

void ClEditArtikel::refusePurchaseCell(int row, int column, FieldKind kind, const QString& text)
{
    // Reloading comes first: it puts the stored text back and replaces the cells, so the cell to
    // edit is looked up anew after the message.
    reloadPurchaseTable();
    errBox(unreadableTextMessage(kind, text, fmt(QStringLiteral("in der Spalte „%@“"), purchaseColumns.value(column))));
    if (QTableWidgetItem* cell = liefPreisTV->item(row, column)) {
        liefPreisTV->setCurrentItem(cell);
        liefPreisTV->setFocus();
        liefPreisTV->editItem(cell);
    }
}

void ClEditArtikel::reloadPurchaseTable()
{
    // Saved and put back, as the table is also reloaded in the middle of setLieferantenBox.
    const bool was = filling_;
    // Without this, each cell set below could reach the itemChanged handler and be written to the
    // record as if it had been typed.
    filling_ = true;
    const Dict& w = aktDic();
    const int64_t entry = aktLiefPos(w);
    const int64_t rows = purchaseRowCount(w, entry);
    liefPreisTV->setRowCount(int(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < purchaseColumns.size(); ++c) {
            auto* item = new QTableWidgetItem(purchaseCell(w, entry, r, purchaseColumns[c]));
            if (c != 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Cells that may not be typed into lose the editable flag; the other flags stay, so
            // they can still be selected.
            if (!purchaseCellEditable(r, purchaseColumns[c])) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the new cell and deletes the one it replaces.
            liefPreisTV->setItem(r, c, item);
        }
    filling_ = was;
}

void ClEditArtikel::changeLieferantNr()
{
    // The item without a supplier has the tag 0. The entry menu is rebuilt because it has to
    // follow the new supplier.
    setEntrySupplier(aktDic(), *pers_, tagOf(lieferant1Popup));
    setSupplierEntryMenu();
}

void ClEditArtikel::changeAktLieferant(int64_t index)
{
    if (!acceptFields(lieferantBox)) {
        // The popup already stands on the new choice, so it is set back to the entry that is still
        // current.
        setSupplierEntryMenu();
        return;
    }
    // Edits belong to the entry being left and must be stored before setCurrentSupplier moves on.
    getLieferantenBox();
    if (setCurrentSupplier(aktDic(), index)) setLieferantenBox();
}

void ClEditArtikel::newLieferant()
{
    if (!acceptFields(lieferantBox)) return;
    // As when switching, the fields go into the old entry before the new one takes their place.
    getLieferantenBox();
    newSupplierEntry(aktDic());
    setLieferantenBox();
}

void ClEditArtikel::deleteLieferant()
{
    // The fields are not read first, since they belong to the entry that goes.
    deleteSupplierEntry(aktDic());
    setLieferantenBox();
}

void ClEditArtikel::changeSaveEkBrutto()
{
    setSaveEkBrutto(aktDic(), aktLiefPos(aktDic()), ekSaveBruttoCheck->isChecked());
    reloadPurchaseTable();
}

void ClEditArtikel::changeLiefPE()
{
    // Leaving the field unchanged stores nothing.
    if (!fieldEdited(liefPEField) || !acceptField(liefPEField)) return;
    // Stored at once and not only with readFields, because the margin is worked out from the
    // record and would otherwise use the old value.
    setLiefLong(aktDic(), aktLiefPos(aktDic()), KEY("ArtklArtklLiefPE"), fieldLong(liefPEField));
    markShown(liefPEField);
    set_spanne();
}

void ClEditArtikel::changeLiefFaktor()
{
    if (!fieldEdited(liefFaktorField) || !acceptField(liefFaktorField)) return;
    setLiefDouble(aktDic(), aktLiefPos(aktDic()), KEY("ArtklArtklLiefFaktor"), fieldDouble(liefFaktorField));
    // Marks the stored value as shown, so leaving the field again without a change stores nothing.
    markShown(liefFaktorField);
}

void ClEditArtikel::callDorfeltWebsite()
{
    // The supplier comes from the current entry; without one, or if the person is not found,
    // nothing opens.
    const Link supplier = liefLong(aktDic(), aktLiefPos(aktDic()), KEY("LiefLink"));
    const std::optional<Dict> person = supplier > 0 ? pers4Link(*pers_, supplier) : std::nullopt;
    if (!person) return;
    // Uses the order number as it stands in the field, so a number just typed works before it is
    // stored.
    if (const std::optional<QUrl> url = supplierArticleUrl(dicString(*person, KEY("Url")), bestellNrField->text()))
        workspace().open(*url);
}

void ClEditArtikel::addPreis()
{
    addPurchaseRow(aktDic(), aktLiefPos(aktDic()));
    reloadPurchaseTable();
}

void ClEditArtikel::removePreis()
{
    std::vector<int64_t> rows;
    for (const QModelIndex& i : liefPreisTV->selectionModel()->selectedRows()) rows.push_back(i.row());
    // With single cells selected there are no whole selected rows, so the current row is taken: a
    // cell marked in row 2 gives just that row. Without any selection nothing is removed.
    if (rows.empty() && liefPreisTV->currentRow() >= 0 && liefPreisTV->selectionModel()->hasSelection())
        rows.push_back(liefPreisTV->currentRow());
    if (removePurchaseRows(aktDic(), aktLiefPos(aktDic()), rows)) {
        reloadPurchaseTable();
        set_spanne();
        setSupplierEntryMenu();
    }
}

// ---- Other actions

void ClEditArtikel::changeType()
{
    // Stored before the boxes are switched, because setTypeVisibility reads the type from the
    // record.
    storeLong(aktDic(), KEY("FormArtklType"), tagOf(typePopup));
    setTypeVisibility();
}

void ClEditArtikel::takeInfotext()
{
    // An info text the user did not change stays as stored.
    if (fieldEdited(textView) && !(textView->richText() == artklInfoText(aktDic(), aktInfotextLink)))
        setArtklInfoText(aktDic(), aktInfotextLink, textView->richText());
}

void ClEditArtikel::changeInfotext(int64_t link)
{
    // Has to run while aktInfotextLink still names the old text, or the edited text would be
    // written into the newly chosen one.
    takeInfotext();
    aktInfotextLink = link;
    textView->setRichText(artklInfoText(aktDic(), aktInfotextLink));
    setInfotextMenu();
}

void ClEditArtikel::newInfotext()
{
    takeInfotext();
    Array texts = dicArray(aktDic(), KEY("ArtklTextArray"));
    int64_t next = 1;
    // Deleted texts count as well, so a link still present in the array is not given out twice:
    // links 1, 2 and 5 give 6.
    for (const Value& v : texts)
        if (v.isDict()) next = std::max(next, dicLong(v.toDict(), KEY("Link")) + 1);
    Dict t;
    dicSetLong(t, KEY("Link"), next);
    dicSetString(t, KEY("Name"), fmt(QStringLiteral("Infotext Name %ld"), int64_t(texts.size()) + 1));
    texts.append(Value(t));
    aktInfotextLink = next;
    textView->setRichText(RichText());
    setInfotextMenu();
}

void ClEditArtikel::setReminder()
{
    if (remindCheck->isChecked()) {
        const QSignalBlocker block(remindDate);
        // A reminder being switched on starts with today at midnight. Unticking only hides the
        // date; the record follows in readFields.
        remindDate->setDateTime(QDateTime(programClock().now().date(), QTime(0, 0)));
    }
    remindDate->setVisible(remindCheck->isChecked());
}

void ClEditArtikel::saveVoreinstellung()
{
    if (!acceptFields()) return;
    readFields();
    // A deep copy, so that stripping it for use as a template leaves the article being edited
    // untouched.
    Dict templ = aktDic().deepCopy();
    stripNewRecordCopy(templ);
    arts_->artklBaseDic().set(KEY("ArtikelDefault"), Value(templ));
    arts_->store().setListChanged(true);
}

// ---- Reading the fields

void ClEditArtikel::readFields()
{
    Dict& w = aktDic();
    const int64_t count = arts_->store().count();
    // The position is limited against the number of articles in the store before it is stored.
    if (posField->isEnabled() && fieldEdited(posField)) storeLong(w, KEY("Pos"), clampedPosition(fieldLong(posField), count));
    takeNumberText(w, KEY("ArtklNr"), nrField);
    takeText(w, KEY("ArtklBezeich"), bezeichField);
    takeInfotext();
    if (fieldEdited(currencyPopup)) storeBool(w, KEY("Euro"), currencyPopup->currentIndex() == 0);
    // The prices are stored net or gross: the side that is stored counts, and
    // all of them when that side changed.
    const bool netto = saveNettoCheck->isChecked();
    const bool sideChanged = fieldEdited(saveNettoCheck);
    // Example: after a switch from gross to net, all five net fields are written, edited or not,
    // because the stored numbers now mean something else. Without a switch, an edited field on the
    // other side still counts through the one it updated.
    for (int n = 0; n < 5; ++n) {
        const QLineEdit* stored = netto ? nettotab[size_t(n)] : bruttotab[size_t(n)];
        if (sideChanged || fieldEdited(stored))
            if (const int64_t price = fieldMoney(stored); artklVk(w, n) != price) setArtklVk(w, n, price);
        // Level 1 has no threshold, so reading starts at the second level.
        if (n > 0 && fieldEdited(anz_but[size_t(n)]) && artklVkAnzahl(w, n) != fieldHundredths(anz_but[size_t(n)]))
            setArtklVkAnzahl(w, n, fieldHundredths(anz_but[size_t(n)]));
    }
    takeText(w, KEY("ArtkllEinheit"), einheitCombo, false);
    takeText(w, KEY("ArtkllLiefEinheit"), liefEinheitCombo, false);
    // The fields for Auftrag and Bestellt are shown by fillFields but not taken back here.
    takeHundredths(w, KEY("Bestand"), bestandField);
    takeHundredths(w, KEY("SollMan"), sollField);
    takeHundredths(w, KEY("Verkauft"), verkauftField);
    takeDouble(w, KEY("Gewicht"), gewichtField);
    // Adds the supplier fields that their own handlers have not stored.
    getLieferantenBox();
    takeText(w, KEY("ArtklEAN"), eanField);
    takeText(w, KEY("ArtklLagerort"), lagerortField);
    takeText(w, KEY("Autor"), autorField);
    takeText(w, KEY("AuflageTxt"), auflageField);
    takeText(w, KEY("VGBild"), vgBildField);
    takeText(w, KEY("VGWort"), vgWortField);
    for (size_t i = 0; i < holtvanKeys.size(); ++i) takeBool(w, Key(holtvanKeys[i]), holtvanChecks[i]);
    takeDouble(w, KEY("Hoehe"), hoeheField);
    takeDouble(w, KEY("Breite"), breiteField);
    takeDouble(w, KEY("Tiefe"), tiefeField);
    takeText(w, KEY("Remark"), remarkField);
    takeRichText(w, KEY("KravennTxt"), kravennView);
    takeRemindTime(w, KEY("RemindTime"), remindCheck, remindDate);
    takeBool(w, KEY("Inaktiv"), inaktivCheck);
    takeBool(w, KEY("NoRabatt"), noRabattCheck);
    takeLong(w, KEY("Preiseinheit"), preiseinheitField);
    reloadPurchaseTable();
}

// ---- Storing and closing

int ClEditArtikel::collectData(bool ask)
{
    // Returns 0 when the dialog may go on and -1 when there is no record or storing was refused.
    if (!session().record().hasRecord()) return -1;
    readFields();
    // Runs after the fields are read, so an entry the user has just filled in is judged with its
    // new values.
    dropUnusedSupplierEntry(aktDic(), orgDic());
    ArticleStoreRequest r;
    r.ask = ask;
    // The hint text in an empty view is no picture, so it counts as a null image and matches an
    // article that had none.
    const QImage shown = placeholder_ ? QImage() : imageView->image();
    if (!(shown == orgImage_)) {
        // Scaled to "PicPixel" however it came in; its file is written once the article is stored.
        const QImage scaled = ClMyImageView::scaledForRecord(shown);
        // A null image means that the picture was taken out, so the key goes as well.
        if (scaled.isNull()) aktDic().remove(KEY("Image"));
        else aktDic().set(KEY("Image"), Value(imageData(scaled)));
        r.picture = scaled;
    }
    switch (storeArticle(*arts_, session().record(), r)) {
    case ArticleStoreResult::Stored:
        sortLater = true;
        // The stored picture is the new basis for comparison; a further store without a new
        // picture does not write it again.
        orgImage_ = shown;
        // The article now exists for good, so cancel no longer removes it.
        session().newEntry = false;
        return 0;
    // Nothing was written in these two cases, so newEntry and orgImage_ keep their values, and the
    // call still counts as done.
    case ArticleStoreResult::Unchanged:
    case ArticleStoreResult::Discarded: return 0;
    case ArticleStoreResult::Refused: break;
    }
    // The dialog stays on the article: its supplier section shows an entry again.
    prepareSupplierEntries(aktDic());
    makeKeyAndOrderFront();
    return -1;
}

RecordStore& ClEditArtikel::sortedStore() { return arts_->store(); }

void ClEditArtikel::cancel()
{
    // Both are read before the base class closes the dialog, so removing the article does not
    // depend on what is left in the session afterwards.
    const bool removeNew = session().newEntry;
    const Value target = session().record().target();
    ClDialog::cancel();
    if (removeNew && target.isDict()) {
        // A new article that was never stored goes again.
        Dict a = target.toDict();
        removeArtkl(*arts_, a, false, true);
        // The row of the removed article has to leave the list as well.
        if (list_) list_->calcDisp(0);
    }
}

void ClEditArtikel::closeWithoutStoring()
{
    if (!dialogIsOpen()) return;
    // Calls the base class directly and clears the flag, so closing this way does not remove a new
    // article as cancel does.
    session().newEntry = false;
    ClDialog::cancel();
}

bool ClEditArtikel::openNeighbour(int64_t row, int delta, bool wasNew, bool modal)
{
    if (!list_) return false;
    if (wasNew) {
        // Next on a new article starts another one.
        if (delta < 0) return false;
        std::optional<Dict> a = makeNewArticle(list_->list(), false);
        if (!a) return false;
        list_->calcDisp(0);
        // Opened with row -1, as it has no place in the list so far; the next button still appears
        // because the article is new.
        openArtikelStd(*a, -1, true, modal);
        return true;
    }
    // Before the first row or after the last there is no neighbour, and the list keeps its mark.
    if (row < 0 || row >= int64_t(list_->disp().size())) return false;
    list_->markRow(int(row), false);
    const Dict a = list_->state().recordAt(int(row));
    // An article must not be edited in two dialogs at once. The result is false here, since this
    // dialog did not take it over.
    if (articleDialogs().isOpen(a)) {
        articleDialogs().open(a, row, false, false);  // its own window comes to the front
        return false;
    }
    openArtikelStd(a, row, false, modal);
    return true;
}
