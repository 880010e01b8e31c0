/*
 * Edits an article's sale price rows in a list box, with a pop-up for the marked row's customer or
 * group and two fields for its margin. While the list runs, openPreisBox keeps the article in
 * article_ and the pop-up's entries in choices_, and the cell texts, the margin and the edits work
 * on these. A screen row is turned into its store index through disp() before the price functions
 * see it. Cell and margin edits end by refilling the margin fields from the marked row.
 */
#include "articles/widgets/ClPreisListbox.h"

#include "articles/picklists/ArrayOf.h"
#include "articles/picklists/PriceRowCells.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/list/CellValues.h"
#include "framework/list/RecordCells.h"
#include "framework/widgets/ClTableView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Whom a row is for, and the row's cells of the article open in the box.
class ClPreisListbox::Cells final : public RecordCells {
public:
    explicit Cells(const ClPreisListbox& box) : box_(box) {}
    int columnSlot(const QString& ident) const override { return columnSlotOf(priceRowColumns, ident); }
    QString text(const ListColumn& column, const Dict& priceRow, int row) override
    {
        const int i = box_.disp().indexAt(row);
        if (i < 0 || !box_.article_) return commonColumnText(priceRow, row, column);
        if (PriceRowColumn(column.slot) == PriceRowColumn::Customer) {
            // An index at or past the end of choices_ means nobody to name, and the cell stays
            // empty.
            const int c = priceChoiceIndex(box_.choices_, dicLong(priceRow, KEY("ArtklVkKundenID")));
            return c < int(box_.choices_.size()) ? box_.choices_[size_t(c)].title : QString();
        }
        return priceRowText(*box_.article_, i, PriceRowColumn(column.slot));
    }

private:
    const ClPreisListbox& box_;
};

// Cells gets a reference to a box still under construction; it only keeps it here and reads
// article_ and choices_ later, when a cell's text is asked for.
ClPreisListbox::ClPreisListbox(Persons& pers, QWidget* parent)
    : ClListbox(QStringLiteral("PreisBox"), parent), pers_(&pers), cells_(std::make_unique<Cells>(*this))
{
    setCells(*cells_);
    setWindowTitle(QStringLiteral("Verkaufspreise"));
    setNoMove(true);  // the five levels keep their places; the rows have no identity to drag by
    addColumn(QStringLiteral("ArtklVkKundenID"), QStringLiteral("Kunde/Gruppe"), true, 180);
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 140);
    addColumn(QStringLiteral("Anzahl"), QStringLiteral("Ab Menge"), true, 80);
    addColumn(QStringLiteral("Netto"), QStringLiteral("Netto"), true, 90);
    addColumn(QStringLiteral("Brutto"), QStringLiteral("Brutto"), true, 90);
    addColumn(QStringLiteral("ArtklVkRabatt"), QStringLiteral("Rabatt %"), true, 70);
    addFilterItem(QStringLiteral("Alle"), 0);
    kundePopup = new QComboBox;
    kundePopup->setObjectName(QStringLiteral("kundePopup"));
    kundePopup->setMinimumWidth(240);
    spanneTxt = new QLabel(QStringLiteral("Gewinnspanne:"));
    spanneTxt->setObjectName(QStringLiteral("spanneTxt"));
    spanneEuroField = new QLineEdit;
    spanneEuroField->setObjectName(QStringLiteral("spanneEuroField"));
    spanneProzField = new QLineEdit;
    spanneProzField->setObjectName(QStringLiteral("spanneProzField"));
    spanneEuroField->setMaximumWidth(90);
    spanneProzField->setMaximumWidth(70);
    setFieldKind(spanneEuroField, FieldKind::Money, QStringLiteral("Gewinnspanne"));
    setFieldKind(spanneProzField, FieldKind::Percent, QStringLiteral("Gewinnspanne %"));
    // activated comes only from a choice by the user, so calcGewinnspanne can set the pop-up's
    // index without calling changePerson.
    connect(kundePopup, &QComboBox::activated, this, [this](int i) { changePerson(i); });
    // editingFinished also comes when the field merely loses focus; the modified flag keeps the
    // shown margin from being written back as if it had been typed.
    connect(spanneEuroField, &QLineEdit::editingFinished, this, [this] {
        if (spanneEuroField->isModified()) changeGewinnspanne(false);
    });
    connect(spanneProzField, &QLineEdit::editingFinished, this, [this] {
        if (spanneProzField->isModified()) changeGewinnspanne(true);
    });
    resize(760, 360);
}

// The base runs first because the pop-up row goes into the central layout and the selection signal
// needs the table view; where either is absent, that part is skipped.
void ClPreisListbox::didAwake()
{
    ClListbox::didAwake();
    if (auto* layout = qobject_cast<QVBoxLayout*>(centralWidget() ? centralWidget()->layout() : nullptr)) {
        auto* who = new QHBoxLayout;
        who->addWidget(new QLabel(QStringLiteral("Preis gilt für:")));
        who->addWidget(kundePopup);
        who->addStretch(1);
        who->addWidget(spanneTxt);
        who->addWidget(spanneEuroField);
        who->addWidget(new QLabel(QStringLiteral("€")));
        who->addWidget(spanneProzField);
        who->addWidget(new QLabel(QStringLiteral("%")));
        layout->insertLayout(1, who);
    }
    if (tableView() && tableView()->selectionModel())
        connect(tableView()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { calcGewinnspanne(); });
}

// article_ is set just for the modal run, as the margin and the cell edits return at once without
// it. The answer is true only for exit code 0 with a changed list.
bool ClPreisListbox::openPreisBox(Dict& article)
{
    logMessage(QStringLiteral("openPreisBox"));
    // Padding comes before article_ and VkArray are read, so that both have the padded rows.
    padPriceRows(article);
    article_ = article;
    // An empty shown_ counts as not set, so setShownPersons with no links also ends up here.
    if (shown_.empty()) {
        // The persons the person list shows, else all.
        std::vector<Link> shown;
        if (auto* list = qobject_cast<ClBase*>(windowRegistry().window(QStringLiteral("Personen"))))
            for (int r = 0; r < list->numberOfRows(); ++r) shown.push_back(list->store().linkAt(list->disp().indexAt(r)));
        else
            for (int i = 0; i < pers_->store().count(); ++i) shown.push_back(pers_->store().linkAt(i));
        choices_ = priceRowChoices(*pers_, arrayOf(article, KEY("VkArray")), shown);
    } else {
        choices_ = priceRowChoices(*pers_, arrayOf(article, KEY("VkArray")), shown_);
    }
    fillPopup();
    const int64_t exit = openListbox(arrayOf(article, KEY("VkArray")));
    article_.reset();
    return exit == 0 && listChanged();
}

// Adds one item per choice in the same order, so a pop-up index is also an index into choices_;
// calcGewinnspanne relies on that. The id goes along as item data, from which changePerson reads
// it.
void ClPreisListbox::fillPopup()
{
    kundePopup->clear();
    for (const PriceChoice& c : choices_) {
        kundePopup->addItem(c.title, c.id ? QVariant::fromValue(qlonglong(*c.id)) : QVariant());
        const int i = kundePopup->count() - 1;
        if (c.color.isValid()) kundePopup->setItemData(i, c.color, Qt::ForegroundRole);
        // A choice without an id names nobody: it carries no data, cannot be picked, and
        // changePerson ignores it as well.
        if (!c.id)
            if (auto* m = qobject_cast<QStandardItemModel*>(kundePopup->model())) m->item(i)->setEnabled(false);
    }
}

// Answers the store index of the first marked row, or -1 when none is marked; further marked rows
// are ignored. If screen row 2 holds store index 5, the answer is 5.
int ClPreisListbox::selectedRow() const
{
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : disp().indexAt(rows.front());
}

Dict ClPreisListbox::rowDict(int storeIndex) const { return listStore().dict(storeIndex); }

void ClPreisListbox::changePerson(int popupIndex)
{
    const QVariant id = kundePopup->itemData(popupIndex);
    const int i = selectedRow();
    if (!id.isValid() || i < 0) return;
    Dict row = rowDict(i);
    // A returned text is the reason for a refusal; the row is then not marked as changed.
    if (std::optional<QString> refused = setPriceRowCustomer(row, i, id.toLongLong())) {
        errBox(*refused);
        kundePopup->setCurrentIndex(0);
        return;
    }
    listStore().setChanged(i);
    session().noteChanged();
    calcDisp(0);
}

void ClPreisListbox::calcGewinnspanne()
{
    const int i = selectedRow();
    if (!article_ || i < 0) return;
    kundePopup->setCurrentIndex(priceChoiceIndex(choices_, dicLong(rowDict(i), KEY("ArtklVkKundenID"))));
    spanneTxt->setText(QStringLiteral("Gewinnspanne Pos %1:").arg(i + 1));
    const PriceMargin m = priceRowMargin(*article_, i);
    // While noCalc_ is set, changeGewinnspanne returns at once. Clearing the modified flags
    // afterwards keeps a later editingFinished from taking these texts as input.
    noCalc_ = true;
    spanneEuroField->setText(m.amount ? amountText(*m.amount, QString(), true) : QString());
    spanneProzField->setText(m.percent ? hundredthsText(m.percent) : QString());
    spanneEuroField->setModified(false);
    spanneProzField->setModified(false);
    noCalc_ = false;
}

void ClPreisListbox::changeGewinnspanne(bool fromPercent)
{
    QLineEdit* field = fromPercent ? spanneProzField : spanneEuroField;
    // An empty field is no input: calcGewinnspanne leaves it empty too when the row has no margin.
    if (noCalc_ || field->text().trimmed().isEmpty() || !article_ || !acceptField(field)) return;
    const int i = selectedRow();
    if (i < 0) {
        errBox(QStringLiteral("Bitte eine Preis-Reihe markieren"));
        return;
    }
    Dict row = rowDict(i);
    if (fromPercent) {
        bool cut = false;
        // The percentage goes in as hundredths, so 12.5 % is 1250. When cut comes back true the
        // message is shown, yet the row still counts as changed and the fields then show the
        // margin it really has.
        setPriceRowMarginPercent(*article_, row, i, decimalToHundredths(field->text()), &cut);
        if (cut) errBox(QStringLiteral("||Der Gewinn auf den VK-Preis muß < 100% sein"));
    } else {
        setPriceRowMarginAmount(*article_, row, i, decimalToHundredths(field->text()));
    }
    listStore().setChanged(i);
    session().noteChanged();
    calcDisp(0);
    calcGewinnspanne();
}

// Defined here, where Cells is a complete type; unique_ptr could not delete it from the header's
// forward declaration.
ClPreisListbox::~ClPreisListbox() = default;

bool ClPreisListbox::shouldEdit(const ListColumn& column, int row)
{
    const int i = disp().indexAt(row);
    if (column.slot == int(PriceRowColumn::Customer)) return false;  // chosen in the pop-up
    // The row at store index 0 keeps its threshold; for the other rows the base class decides.
    if (column.slot == int(PriceRowColumn::Anzahl) && i == 0) return false;
    return ClListbox::shouldEdit(column, row);
}

void ClPreisListbox::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    const int i = disp().indexAt(row);
    if (i < 0 || !article_) return;
    const auto slot = PriceRowColumn(column.slot);
    const FieldKind kind = slot == PriceRowColumn::Netto || slot == PriceRowColumn::Brutto ? FieldKind::Money
        : slot == PriceRowColumn::Anzahl                                                ? FieldKind::Decimal
        : slot == PriceRowColumn::Rabatt                                                ? FieldKind::Percent
                                                                                     : FieldKind::Text;
    if (!textReadable(kind, value.toString())) {
        // Nothing is stored; the cell is edited once more.
        errBox(unreadableTextMessage(kind, value.toString(), fmt(QStringLiteral("in der Spalte „%@“"), column.title)));
        editCellAgain(row, column.ident);
        return;
    }
    Dict priceRow = rowDict(i);
    // False leaves the value to the base class to store; on true the price function has dealt with
    // it and the change must be marked here.
    if (!setPriceRowValue(*article_, priceRow, i, column.ident, value.toString())) {
        ClListbox::setCellValue(column, row, value);
    } else {
        listStore().setChanged(i);
        session().noteChanged();
    }
    calcGewinnspanne();
}

QStringList ClPreisListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}
