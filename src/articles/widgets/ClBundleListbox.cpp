/*
 * Edits the members of a bundle in a modal listbox and keeps the sum of their prices below the
 * list. openBundleBox sets the owner, the net flag and the check boxes, fills the article pop-up
 * and runs the list; the owner is held just for that run. Adding, deleting and editing a member
 * each end in calcBundlePreis, so the sum follows the list. Cell texts come from the nested Cells
 * class, which reads the store and the net flag from the box.
 */
#include "articles/widgets/ClBundleListbox.h"

#include "articles/functions/BundleSum.h"
#include "articles/picklists/BundleMembers.h"
#include "articles/store/Articles.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "framework/list/RecordCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

class ClBundleListbox::Cells final : public RecordCells {
public:
    explicit Cells(const ClBundleListbox& box) : box_(box) {}
    int columnSlot(const QString& ident) const override { return columnSlotOf(bundleMemberColumns, ident); }
    QString text(const ListColumn& column, const Dict& member, int) override
    {
        return bundleMemberText(*box_.arts_, member, BundleMemberColumn(column.slot), box_.isNetto);
    }

private:
    // Refers back to the box rather than holding its own net flag, so each drawn text uses the
    // value set by the latest openBundleBox.
    const ClBundleListbox& box_;
};

ClBundleListbox::ClBundleListbox(Articles& arts, QWidget* parent)
    : ClListbox(QStringLiteral("BundleBox"), parent), arts_(&arts), cells_(std::make_unique<Cells>(*this))
{
    setCells(*cells_);
    setWindowTitle(QStringLiteral("Bundle-Mitglieder"));
    addColumn(QStringLiteral("ArtklAnzahl"), QStringLiteral("Anzahl"), true, 60);
    addColumn(QStringLiteral("ArtklNr"), QStringLiteral("Art.-Nr."), true, 90);
    addColumn(QStringLiteral("ArtklBezeich"), QStringLiteral("Bezeichnung"), true, 220);
    addColumn(QStringLiteral("Preis"), QStringLiteral("Preis"), true, 70);
    addColumn(QStringLiteral("EK"), QStringLiteral("EK"), true, 70);
    for (int n = 1; n <= 5; ++n) addColumn(QStringLiteral("VK%1").arg(n), QStringLiteral("VK %1").arg(n), n == 1, 70);
    addFilterItem(QStringLiteral("Alle"), 0);
    addArtikelPopup = new QComboBox;
    addArtikelPopup->setObjectName(QStringLiteral("addArtikelPopup"));
    addArtikelPopup->setMinimumWidth(260);
    addArtikelPopup->setToolTip(QStringLiteral("Bundle-Mitglied hinzufügen"));
    popupFilterField = new QLineEdit;
    popupFilterField->setObjectName(QStringLiteral("popupFilterField"));
    popupFilterField->setPlaceholderText(QStringLiteral("Menü-Filter"));
    popupFilterField->setToolTip(QStringLiteral("Artikel-Popup-Menü einschränken"));
    calcPriceCheck = new QCheckBox(QStringLiteral("Preis neu berechnen"));
    calcPriceCheck->setObjectName(QStringLiteral("calcPriceCheck"));
    insertMemberSeparateCheck = new QCheckBox(QStringLiteral("Mitglieder einzeln in Belege einfügen"));
    insertMemberSeparateCheck->setObjectName(QStringLiteral("insertMemberSeparateCheck"));
    bundlePreisTxt = new QLabel;
    bundlePreisTxt->setObjectName(QStringLiteral("bundlePreisTxt"));
    // Each change of the filter text rebuilds the pop-up with the articles that match.
    connect(popupFilterField, &QLineEdit::textChanged, this, [this] { setMenu(); });
    // The pop-up works as a command menu: after each choice it goes back to its first item. That
    // item has no data, so choosing it adds nothing. The activated signal comes from user choices
    // and not from setCurrentIndex, so the reset doesn't trigger it again.
    connect(addArtikelPopup, &QComboBox::activated, this, [this](int i) {
        const QVariant link = addArtikelPopup->itemData(i);
        if (link.isValid()) addArtikel(link.toLongLong());
        addArtikelPopup->setCurrentIndex(0);
    });
    resize(860, 380);
}

void ClBundleListbox::didAwake()
{
    // The base class goes first, because the rows below are put into the layout of the central
    // widget. The add row goes in at index 1, the options row at the end.
    ClListbox::didAwake();
    if (auto* layout = qobject_cast<QVBoxLayout*>(centralWidget() ? centralWidget()->layout() : nullptr)) {
        auto* add = new QHBoxLayout;
        add->addWidget(new QLabel(QStringLiteral("Mitglied hinzufügen:")));
        add->addWidget(addArtikelPopup, 1);
        add->addWidget(popupFilterField);
        layout->insertLayout(1, add);
        auto* options = new QHBoxLayout;
        options->addWidget(calcPriceCheck);
        options->addWidget(insertMemberSeparateCheck);
        options->addStretch(1);
        options->addWidget(bundlePreisTxt);
        layout->addLayout(options);
    }
}

QStringList ClBundleListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

bool ClBundleListbox::openBundleBox(const Array& members, bool netto, Dict* owner, bool stammdaten)
{
    isNetto = netto;
    owner_ = owner ? std::optional<Dict>(*owner) : std::nullopt;
    calcPriceCheck->setChecked(prefBool(KEY("BundleCalcPrice"), false));
    insertMemberSeparateCheck->setChecked(owner_ && dicBool(*owner_, KEY("MemberSeparate")));
    // The option to insert members separately belongs to the bundle article, so it needs both an
    // owner and the master-data mode; a document line doesn't show it.
    insertMemberSeparateCheck->setVisible(stammdaten && owner_);
    Array list = members;
    renumberBundleMembers(list);
    calcBundlePreis();
    popupFilterField->clear();
    // Called explicitly because clearing a field that is already empty sends no textChanged, and
    // the pop-up would keep the articles and the owner of the previous run.
    setMenu();
    const int64_t exit = openListbox(list);
    calcBundlePreis();
    // Remembered whatever the exit code, so the next opening starts with the same setting.
    prefSetBool(KEY("BundleCalcPrice"), calcPriceCheck->isChecked());
    if (owner_ && stammdaten) dicSetBool(*owner_, KEY("MemberSeparate"), insertMemberSeparateCheck->isChecked());
    owner_.reset();
    // Both conditions count: leaving with OK but without a change answers false, and so does
    // cancelling after a change.
    return exit == 0 && listChanged();
}

void ClBundleListbox::setMenu()
{
    // Without an owner the Link is 0, so there is no bundle article to leave out of the choices.
    const Link owner = owner_ ? dicLong(*owner_, KEY("Link")) : 0;
    addArtikelPopup->clear();
    addArtikelPopup->addItem(QStringLiteral("Artikel wählen …"));
    for (const BundleChoice& c : bundleMenuArticles(*arts_, popupFilterField->text(), owner))
        addArtikelPopup->addItem(c.title, QVariant::fromValue(qlonglong(c.link)));
}

void ClBundleListbox::addArtikel(Link article)
{
    const Link owner = owner_ ? dicLong(*owner_, KEY("Link")) : 0;
    // Checked before a record is made, so a refused article leaves no empty row behind.
    if (std::optional<QString> refused = refuseBundleMember(*arts_, owner, article)) {
        errBox(*refused);
        return;
    }
    const Value r = session().newRecord();
    if (r.isNull()) return;
    Dict member = r.toDict();
    // The member is filled before the display is rebuilt and the sum is taken, as both work from
    // the list's records.
    fillBundleMember(*arts_, member, article);
    calcDisp(2);
    calcBundlePreis();
}

void ClBundleListbox::calcBundlePreis()
{
    // The members of a document line have no owner to give currency and net mode, so the sum stays
    // blank.
    if (!owner_) {
        bundlePreisTxt->clear();
        return;
    }
    const bool euro = dicBool(*owner_, KEY("Euro"));
    // The sum of the members as the box has them now.
    Dict probe;
    // The sum is worked out on a temporary record with the owner's price settings and the members
    // now in the list. Edits not yet confirmed therefore count, and the owner's own member array
    // isn't replaced. A setting the owner lacks stays absent here too.
    for (Key k : {KEY("Euro"), KEY("Netto"), KEY("Preiseinheit"), KEY("MwstIdx")})
        if (const Value* v = owner_->find(k)) probe.set(k, *v);
    probe.set(KEY("ArtklBundleArray"), Value(listStore().data()));
    const int64_t sum = calcBundleSum(*arts_, probe, nullptr, nullptr, euro, dicBool(*owner_, KEY("Netto")));
    bundlePreisTxt->setText(QStringLiteral("Summe: ") + amountText(sum, currencySymbol(euro ? 1 : 0), true));
}

void ClBundleListbox::deleteEntry()
{
    // Deleting comes before the sum, which would otherwise still include the removed member.
    ClListbox::deleteEntry();
    calcBundlePreis();
}

// Defined here, where Cells is complete, because unique_ptr must be able to delete it.
ClBundleListbox::~ClBundleListbox() = default;

void ClBundleListbox::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    // The display can be filtered or sorted, so the row is translated to its index in the store; a
    // negative index means there is no record to edit.
    const int i = disp().indexAt(row);
    if (i < 0) return;
    Dict member = listStore().dict(i);
    // A false answer means the column isn't one of the special member values, and the base class
    // stores the text. Otherwise the entry and the session are marked changed here, since the base
    // class isn't called.
    if (!setBundleMemberValue(member, column.ident, value.toString())) {
        ClListbox::setCellValue(column, row, value);
    } else {
        listStore().setChanged(i);
        session().noteChanged();
    }
    calcBundlePreis();
}
