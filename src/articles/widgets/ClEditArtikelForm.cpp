// The fields of the article dialog and their places.
#include "articles/functions/ArticleTypes.h"
#include "articles/widgets/ClEditArtikel.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/RichTextField.h"
#include "core/widgets/TextFields.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/DialogAttachments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QGroupBox* group(const QString& title)
{
    auto* g = new QGroupBox(title);
    return g;
}

// Auto-default is off because in a QDialog push buttons have it on by default, and Return typed in
// a line edit could then press one of them.
QPushButton* button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// Calls the five build methods, which create the widgets and store them in the public outlets.
// Those pointers are null until then, so this must run before any code that fills, reads or
// connects the fields. The parts come back without a parent; they get one when the finished
// columns are added to the layout of body(), which is why that step comes last.
void ClEditArtikel::buildForm()
{
    // Three columns: the article and its texts, the sale prices and the stock, the supplier and the print data.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    auto* left = new QVBoxLayout;
    // Stretch 1 hands the full column height to the head part, where the text tabs use it up.
    left->addWidget(buildHeadPart(), 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(buildPricePart());
    middle->addWidget(buildStockPart());
    // The spare height gathers below the stock part. Without it the price and stock boxes would be
    // pulled apart to fill the column.
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    // Only the supplier part grows, for the sake of its purchase table; the print part below keeps
    // its natural height.
    right->addWidget(buildSupplierPart(), 1);
    right->addWidget(buildPrintPart());
    // The stretch factors share the width 12:9:10, as far as minimum sizes allow. With 1240 pixels
    // to share, that gives about 480, 360 and 400.
    columns->addLayout(left, 12);
    columns->addLayout(middle, 9);
    columns->addLayout(right, 10);
    body()->addLayout(columns, 1);

    saveVoreinstellungButton = button(QStringLiteral("Als Vorlage sichern"));
    saveVoreinstellungButton->setToolTip(QStringLiteral("Neue Artikel aus diesen Angaben anlegen"));
    // Index 1 puts the button behind the first item of the row, so that item has to be in the row
    // by now.
    buttonRow()->insertWidget(1, saveVoreinstellungButton);
}

// Stacks a box with the short fields and the picture above the two text tabs. Only the type list
// gets its entries here; the unit, website and info text lists are created empty and must be
// filled before they offer a choice.
QWidget* ClEditArtikel::buildHeadPart()
{
    auto* box = group(QStringLiteral("Artikel"));
    auto* inBox = new QVBoxLayout(box);
    auto* outer = new QHBoxLayout;
    inBox->addLayout(outer);
    auto* fields = new QWidget;
    QFormLayout* f = formLayout(fields);
    f->setContentsMargins(0, 0, 0, 0);
    posField = numberField(70, FieldKind::Integer, QStringLiteral("Position"));
    nrField = formField();
    bezeichField = formField();
    typePopup = new QComboBox;
    // The list is empty and the types are added in order from 0, so the row of an item equals its
    // type number. The number is stored as item data too, so code can look a type up by data and
    // need not rely on the row.
    for (int64_t t = 0; t < articleTypeCount; ++t) {
        const QString name = artklTypeName(t);
        // A type without a name still needs a readable entry, so it is shown as "Normaler
        // Artikel". The cast stores the number as qlonglong on every platform, even where int64_t
        // is a plain long.
        typePopup->addItem(name.isEmpty() ? QStringLiteral("Normaler Artikel") : name, QVariant::fromValue(qlonglong(t)));
    }
    f->addRow(QStringLiteral("Position:"), formRow({posField, new QLabel(QStringLiteral("Art:")), typePopup}, {0, 0, 1}));
    f->addRow(QStringLiteral("Artikel-Nr.:"), nrField);
    f->addRow(QStringLiteral("Bezeichnung:"), bezeichField);
    eanField = formField();
    f->addRow(QStringLiteral("EAN:"), eanField);
    einheitCombo = new QComboBox;
    // An editable list accepts a unit that is not among its entries, so code reading it has to
    // take the current text and not just the index.
    einheitCombo->setEditable(true);
    liefEinheitCombo = new QComboBox;
    liefEinheitCombo->setEditable(true);
    f->addRow(QStringLiteral("Einheit:"), einheitCombo);
    f->addRow(QStringLiteral("Lief.-Einheit:"), liefEinheitCombo);
    outer->addWidget(fields, 1);
    imageView = new ClMyImageView;
    // The fixed size keeps the fields beside the picture in place, whatever the size of the image
    // shown.
    imageView->setFixedSize(128, 128);
    imageView->setFrameShape(QFrame::StyledPanel);
    imageView->setAlignment(Qt::AlignCenter);
    outer->addWidget(imageView, 0, Qt::AlignTop);

    auto* more = new QWidget;
    QFormLayout* m = formLayout(more);
    m->setContentsMargins(0, 0, 0, 0);
    remindCheck = new QCheckBox(QStringLiteral("Erinnerung"));
    remindDate = new ClMyDatePicker;
    remindDate->setWithTime(true);
    // The kind is set directly because this field is a date picker and does not come from
    // numberField, which takes the kind as an argument.
    setFieldKind(remindDate, FieldKind::DateTime, QStringLiteral("Erinnerung"));
    inaktivCheck = new QCheckBox(QStringLiteral("Inaktiv"));
    anhangButton = button(QStringLiteral("0 Anhänge"));
    anhangButton->setToolTip(QStringLiteral("Die Anhänge des Artikels (Dateien hierher ziehen)"));
    // The lambda fetches the record at each call instead of keeping a reference, so the
    // attachments follow the session when it holds another record. It captures this and must not
    // be called once the dialog is gone.
    attachments_ = new DialogAttachments(anhangButton, AttachmentKind::Article, QStringLiteral("Artikel-Anhänge verwalten"),
                                         [this]() -> RecordEdit& { return session().record(); }, this);
    // The row takes the drop view, not anhangButton itself, so attachments_ has to exist before
    // the row is built.
    m->addRow(QString(), formRow({remindCheck, remindDate, inaktivCheck, attachments_->dropView()}, {0, 0, 1, 0}));
    gruppeButton = button(QStringLiteral("Keine Gruppe"));
    bundleButton = button(QStringLiteral("0 Bundle-Mitglieder"));
    websitePopup = new QComboBox;
    m->addRow(QStringLiteral("Gruppen:"), formRow({gruppeButton, bundleButton, websitePopup}, {1, 0, 0}));
    remarkField = formField();
    m->addRow(QStringLiteral("Bemerkung:"), remarkField);
    inBox->addWidget(more);

    // The info texts and the long text share the place below, one tab each.
    textTabs = new QTabWidget;
    auto* infoPage = new QWidget;
    auto* iv = new QVBoxLayout(infoPage);
    iv->setContentsMargins(4, 4, 4, 4);
    infotextPopup = new QComboBox;
    iv->addWidget(formRow({new QLabel(QStringLiteral("Infotext:")), infotextPopup}, {0, 1}));
    textView = new RichTextField;
    textView->setMinimumHeight(90);
    iv->addWidget(textView, 1);
    textTabs->addTab(infoPage, QStringLiteral("Infotext"));
    auto* longPage = new QWidget;
    auto* lv = new QVBoxLayout(longPage);
    lv->setContentsMargins(4, 4, 4, 4);
    kravennView = new RichTextField;
    kravennView->setMinimumHeight(90);
    lv->addWidget(kravennView, 1);
    textTabs->addTab(longPage, QStringLiteral("Langtext"));

    auto* wrap = new QWidget;
    auto* v = new QVBoxLayout(wrap);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(box);
    // The tabs take all height left over by the box above, so a taller window means more room for
    // text.
    v->addWidget(textTabs, 1);
    return wrap;
}

// Lays everything on one grid: headings in row 0, the five price levels in rows 1 to 5, then VAT
// with currency, the options, the margin and the customer price button in rows 6 to 9. The lower
// rows span columns 0 to 3, so their widths do not disturb the price columns.
QWidget* ClEditArtikel::buildPricePart()
{
    preisBox = group(QStringLiteral("Verkaufspreise"));
    auto* grid = new QGridLayout(preisBox);
    grid->setVerticalSpacing(4);
    grid->addWidget(new QLabel(QStringLiteral("Brutto")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Netto")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("ab Menge")), 0, 3);
    for (int n = 0; n < 5; ++n) {
        // Slots count from 0, labels and grid rows from 1. For n = 2 the label is "VK 3", the
        // fields sit in grid row 3 and the gross field is named "VK 3 brutto".
        const QString level = QStringLiteral("VK %1").arg(n + 1);
        grid->addWidget(new QLabel(level + QLatin1Char(':')), n + 1, 0);
        bruttotab[size_t(n)] = numberField(100, FieldKind::Money, level + QStringLiteral(" brutto"));
        nettotab[size_t(n)] = numberField(100, FieldKind::Money, level + QStringLiteral(" netto"));
        grid->addWidget(bruttotab[size_t(n)], n + 1, 1);
        grid->addWidget(nettotab[size_t(n)], n + 1, 2);
        // The first level has no threshold, so anz_but[0] stays null. A loop over the thresholds
        // must start at 1 or test the pointer.
        if (n > 0) {
            anz_but[size_t(n)] = numberField(70, FieldKind::Decimal, level + QStringLiteral(" ab Menge"));
            grid->addWidget(anz_but[size_t(n)], n + 1, 3);
        }
    }
    // VAT and currency sit in a widget of their own, so they can be shown, hidden or disabled
    // together without touching the prices.
    mwstBox = new QWidget;
    auto* m = new QHBoxLayout(mwstBox);
    m->setContentsMargins(0, 0, 0, 0);
    mwstPopup = new QComboBox;
    currencyPopup = new QComboBox;
    m->addWidget(new QLabel(QStringLiteral("MwSt.:")));
    m->addWidget(mwstPopup);
    m->addWidget(currencyPopup);
    m->addStretch(1);
    grid->addWidget(mwstBox, 6, 0, 1, 4);
    saveNettoCheck = new QCheckBox(QStringLiteral("Netto speichern"));
    noRabattCheck = new QCheckBox(QStringLiteral("Kein Rabatt"));
    preiseinheitField = numberField(50, FieldKind::Integer, QStringLiteral("Preiseinheit"));
    grid->addWidget(formRow({saveNettoCheck, noRabattCheck, new QLabel(QStringLiteral("Preiseinheit:")), preiseinheitField}), 7, 0, 1, 4);
    // This text is just the starting state. The label is kept as an outlet because the margin
    // shown belongs to the level last touched, which need not be the first.
    spanneTxt = new QLabel(QStringLiteral("Gewinnspanne VK 1:"));
    spanneEuroField = numberField(90, FieldKind::Money, QStringLiteral("Gewinnspanne"));
    spanneProzField = numberField(60, FieldKind::Percent, QStringLiteral("Gewinnspanne %"));
    grid->addWidget(formRow({spanneTxt, spanneEuroField, spanneProzField, new QLabel(QStringLiteral("%"))}), 8, 0, 1, 4);
    kundenPreisButton = button(QStringLiteral("Individuelle Kundenpreise"));
    grid->addWidget(kundenPreisButton, 9, 0, 1, 4);
    // Column 4 holds nothing and soaks up the spare width, so the fields stay close to their
    // labels.
    grid->setColumnStretch(4, 1);
    return preisBox;
}

// The upper list chooses among the supplier entries of the article, the lower one names the
// supplier; the fields and the purchase table below go with them. The table is created without
// rows, and the other controls are left unconnected here apart from the two entry buttons.
QWidget* ClEditArtikel::buildSupplierPart()
{
    lieferantBox = group(QStringLiteral("Lieferant und Einkaufspreise"));
    auto* v = new QVBoxLayout(lieferantBox);
    auto* top = new QWidget;
    QFormLayout* f = formLayout(top);
    f->setContentsMargins(0, 0, 0, 0);
    aktLieferantPopup = new QComboBox;
    // The width is worked out from 12 characters instead of the longest entry. Otherwise one long
    // supplier name would widen the whole right column.
    aktLieferantPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    aktLieferantPopup->setMinimumContentsLength(12);
    auto* newButton = button(QStringLiteral("Neu"));
    auto* deleteButton = button(QStringLiteral("Löschen"));
    // These two buttons are local and have no outlet, so they must be connected here, while their
    // pointers are at hand. With this as context, Qt drops the connections when the dialog is
    // destroyed.
    connect(newButton, &QPushButton::clicked, this, [this] { newLieferant(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteLieferant(); });
    f->addRow(QStringLiteral("Eintrag:"), formRow({aktLieferantPopup, newButton, deleteButton}, {1, 0, 0}));
    lieferant1Popup = new QComboBox;
    lieferant1Popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lieferant1Popup->setMinimumContentsLength(12);
    searchwordField = formField();
    searchwordField->setPlaceholderText(QStringLiteral("Suchen"));
    searchwordField->setFixedWidth(90);
    f->addRow(QStringLiteral("Lieferant:"), formRow({lieferant1Popup, searchwordField}, {1, 0}));
    bestellNrField = formField();
    dorfeltWebsiteButton = button(QStringLiteral("Website"));
    f->addRow(QStringLiteral("Bestell-Nr.:"), formRow({bestellNrField, dorfeltWebsiteButton}, {1, 0}));
    liefPEField = numberField(50, FieldKind::Integer, QStringLiteral("Preiseinheit des Lieferanten"));
    liefMBMField = numberField(50, FieldKind::Integer, QStringLiteral("Mindestmenge"));
    liefFaktorField = numberField(50, FieldKind::Decimal, QStringLiteral("Faktor"));
    f->addRow(QStringLiteral("Preiseinheit:"),
              formRow({liefPEField, new QLabel(QStringLiteral("Mindestmenge:")), liefMBMField,
                       new QLabel(QStringLiteral("Faktor:")), liefFaktorField}));
    ekSaveBruttoCheck = new QCheckBox(QStringLiteral("Einkaufspreise brutto speichern"));
    f->addRow(QString(), ekSaveBruttoCheck);
    v->addWidget(top);
    // The column numbers are fixed by this order: 0 quantity, 1 name, 2 net, 3 gross. Code that
    // handles a cell by its column depends on it, so a new or moved column has to be carried
    // through there.
    liefPreisTV = new QTableWidget(0, 4);
    liefPreisTV->setHorizontalHeaderLabels({QStringLiteral("Anzahl"), QStringLiteral("Name"), QStringLiteral("Netto"),
                                            QStringLiteral("Brutto")});
    // The name column takes what the three number columns leave. With 400 pixels inside the table
    // and 70 for each of the three, the name gets 190.
    liefPreisTV->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c : {0, 2, 3}) liefPreisTV->setColumnWidth(c, 70);
    liefPreisTV->verticalHeader()->hide();
    // A click in a cell selects its whole row, so the selection stands for a purchase row and not
    // for a single value.
    liefPreisTV->setSelectionBehavior(QAbstractItemView::SelectRows);
    liefPreisTV->setMinimumHeight(90);
    v->addWidget(liefPreisTV, 1);
    addPreisButton = button(QStringLiteral("Preis hinzufügen"));
    removePreisButton = button(QStringLiteral("Preis löschen"));
    v->addWidget(formRow({addPreisButton, removePreisButton}));
    return lieferantBox;
}

// Places the stock box above the box of measures. Both use the same pattern of two label and field
// pairs to a row.
QWidget* ClEditArtikel::buildStockPart()
{
    auto* wrap = new QWidget;
    auto* v = new QVBoxLayout(wrap);
    v->setContentsMargins(0, 0, 0, 0);

    lagerBox = group(QStringLiteral("Lager"));
    auto* grid = new QGridLayout(lagerBox);
    bestandField = numberField(80, FieldKind::Decimal, QStringLiteral("Bestand"));
    sollField = numberField(80, FieldKind::Decimal, QStringLiteral("Soll"));
    auftragField = numberField(80, FieldKind::Decimal);
    bestelltField = numberField(80, FieldKind::Decimal);
    verkauftField = numberField(80, FieldKind::Decimal, QStringLiteral("Verkauft"));
    // The ordered quantities in these two fields can be read and copied but not typed over;
    // setText from code still works. They are also the two number fields here created without a
    // name.
    auftragField->setReadOnly(true);
    bestelltField->setReadOnly(true);
    lagerortField = formField();
    lagerortField->setFixedWidth(80);
    // The array copies the pointers, so all six fields must exist before it is built. Its order
    // decides the place of each field, not the order in which they were created above.
    const struct {
        const char* label;
        QLineEdit* field;
    } stock[] = {{"Bestand:", bestandField}, {"Soll:", sollField},         {"Verkauft:", verkauftField},
                 {"Auftrag:", auftragField}, {"Bestellt:", bestelltField}, {"Lagerort:", lagerortField}};
    // The bound must match the number of entries in the array; a new entry needs both changed.
    for (int i = 0; i < 6; ++i) {
        // Two pairs share a row: i / 2 is the row, (i % 2) * 2 the label column, and the field
        // follows one column to the right. For i = 3, "Auftrag:" lands in row 1, column 2, and its
        // field in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(stock[i].label)), i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(stock[i].field, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(4, 1);
    v->addWidget(lagerBox);

    massBox = group(QStringLiteral("Maße"));
    auto* mg = new QGridLayout(massBox);
    gewichtField = numberField(80, FieldKind::Decimal, QStringLiteral("Gewicht"));
    hoeheField = numberField(80, FieldKind::Decimal, QStringLiteral("Höhe"));
    breiteField = numberField(80, FieldKind::Decimal, QStringLiteral("Breite"));
    tiefeField = numberField(80, FieldKind::Decimal, QStringLiteral("Tiefe"));
    const std::pair<const char*, QLineEdit*> measures[] = {
        {"Gewicht:", gewichtField}, {"Höhe:", hoeheField}, {"Breite:", breiteField}, {"Tiefe:", tiefeField}};
    for (int i = 0; i < 4; ++i) {
        // fromUtf8 is needed because the labels are plain char strings and "Höhe:" holds a letter
        // outside ASCII. Placing works as for the stock: i = 1 puts it in row 0, columns 2 and 3.
        mg->addWidget(new QLabel(QString::fromUtf8(measures[i].first)), i / 2, (i % 2) * 2, Qt::AlignRight);
        mg->addWidget(measures[i].second, i / 2, (i % 2) * 2 + 1);
    }
    mg->setColumnStretch(4, 1);
    v->addWidget(massBox);
    return wrap;
}

QWidget* ClEditArtikel::buildPrintPart()
{
    auto* wrap = new QWidget;
    auto* v = new QVBoxLayout(wrap);
    v->setContentsMargins(0, 0, 0, 0);
    holtvanBox = group(QStringLiteral("Druck"));
    auto* hg = new QGridLayout(holtvanBox);
    hg->setVerticalSpacing(2);
    // The position of a name is also the slot of its check box in holtvanChecks. Reordering the
    // names would give the slots other labels, while code that uses the slots by number would stay
    // as it was.
    const char* names[] = {"Digitaldruck", "VLF-Druck", "Inkjet-Bogen", "Veredelung",
                           "Tinten",       "WTV intern", "WTV extern",  "Sublimation"};
    for (int i = 0; i < 8; ++i) {
        holtvanChecks[size_t(i)] = new QCheckBox(QString::fromUtf8(names[i]));
        // Four boxes to a row: for i = 5, "WTV intern" goes to row 1, column 1.
        hg->addWidget(holtvanChecks[size_t(i)], i / 4, i % 4);
    }
    v->addWidget(holtvanBox);

    kelvattBox = group(QStringLiteral("Rechte"));
    QFormLayout* kf = formLayout(kelvattBox);
    autorField = formField();
    auflageField = formField();
    vgBildField = formField();
    vgWortField = formField();
    // Unlike the other labels here, this one is kept as an outlet, because it stands inside a
    // shared row and could not otherwise be shown or hidden along with vgWortField.
    vgWortLabel = new QLabel(QStringLiteral("VG Wort:"));
    kf->addRow(QStringLiteral("Autor:"), formRow({autorField, new QLabel(QStringLiteral("Auflage:")), auflageField}, {1, 0, 1}));
    kf->addRow(QStringLiteral("VG Bild:"), formRow({vgBildField, vgWortLabel, vgWortField}, {1, 0, 1}));
    v->addWidget(kelvattBox);
    return wrap;
}
