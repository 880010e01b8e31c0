/*
 * Collects the settings of a bulk price change and applies them to a given set of articles.
 * openChangePrice keeps the store and the articles for the length of the modal run, and ok()
 * gathers the fields into a PriceChange and hands all three to changePrices. A refusal keeps the
 * dialog open with its entries. The chosen basis is remembered between runs as a preference.
 */
#include "articles/widgets/ClChangePrice.h"

#include "articles/widgets/ToolHeader.h"

#include "articles/tools/PriceTools.h"
#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/DecimalText.h"
#include "core/widgets/TextFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

ClChangePrice::ClChangePrice(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("ChangePrice"));
    setWindowTitle(QStringLiteral("Preise ändern"));
    headerTxt = addToolHeader(body());

    auto* levels = new QGroupBox(QStringLiteral("Zu ändernde Preise"));
    auto* levelRow = new QHBoxLayout(levels);
    // The array counts from 0 but captions and object names from 1: vkChecks[0] is VK1 with the
    // name "vk1Check". ok() copies the boxes to the levels by the same index.
    for (int n = 0; n < 5; ++n) {
        vkChecks[n] = new QCheckBox(QStringLiteral("VK%1").arg(n + 1));
        vkChecks[n]->setObjectName(QStringLiteral("vk%1Check").arg(n + 1));
        levelRow->addWidget(vkChecks[n]);
    }
    ekCheck = new QCheckBox(QStringLiteral("Einkaufspreise"));
    ekCheck->setObjectName(QStringLiteral("ekCheck"));
    levelRow->addWidget(ekCheck);
    body()->addWidget(levels);

    auto* how = new QGroupBox(QStringLiteral("Änderung"));
    auto* grid = new QGridLayout(how);
    mulRadio = new QRadioButton(QStringLiteral("um Prozent:"));
    mulRadio->setObjectName(QStringLiteral("mulRadio"));
    addRadio = new QRadioButton(QStringLiteral("um Betrag:"));
    addRadio->setObjectName(QStringLiteral("addRadio"));
    auto* matrix = new QButtonGroup(this);
    matrix->addButton(mulRadio, 0);
    matrix->addButton(addRadio, 1);
    // One of the two radio buttons must be on from the start, since ok() takes an unchecked
    // addRadio to mean a change by percent.
    mulRadio->setChecked(true);
    mulField = new QLineEdit;
    mulField->setObjectName(QStringLiteral("mulField"));
    setFieldKind(mulField, FieldKind::Percent, QStringLiteral("Prozent"));
    addField = new QLineEdit;
    addField->setObjectName(QStringLiteral("addField"));
    setFieldKind(addField, FieldKind::Money, QStringLiteral("Betrag"));
    for (QLineEdit* f : {mulField, addField}) f->setMaximumWidth(110);
    basisPopup = new QComboBox;
    basisPopup->setObjectName(QStringLiteral("basisPopup"));
    // The number with each text is the value stored in the preference and passed on as the basis,
    // so reordering the items is harmless but renumbering them would change what a stored
    // preference selects.
    basisPopup->addItem(QStringLiteral("jeder Preis von sich selbst"), 0);
    basisPopup->addItem(QStringLiteral("vom Einkaufspreis"), 1);
    basisPopup->addItem(QStringLiteral("vom VK1"), 2);
    grid->addWidget(mulRadio, 0, 0);
    grid->addWidget(mulField, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Basis:")), 0, 2);
    grid->addWidget(basisPopup, 0, 3);
    grid->addWidget(addRadio, 1, 0);
    grid->addWidget(addField, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(negativ senkt die Preise)")), 1, 2, 1, 2);
    body()->addWidget(how);

    auto* rounding = new QGroupBox;
    auto* roundGrid = new QGridLayout(rounding);
    roundCheck = new QCheckBox(QStringLiteral("Verkaufspreise runden auf Endziffern:"));
    roundCheck->setObjectName(QStringLiteral("roundCheck"));
    endziffernField = new QLineEdit;
    endziffernField->setObjectName(QStringLiteral("endziffernField"));
    endziffernField->setMaximumWidth(80);
    roundPopup = new QComboBox;
    roundPopup->setObjectName(QStringLiteral("roundPopup"));
    // Each item shows the end digits of its tag and carries the tag as data. Choosing one copies
    // the digits into the text field, which is what ok() reads, so digits typed by hand work as
    // well.
    for (int tag = 0; tag < 6; ++tag) roundPopup->addItem(endDigitsOfTag(tag), tag);
    connect(roundPopup, &QComboBox::activated, this,
            [this](int item) { changeEndziffern(roundPopup->itemData(item).toLongLong()); });
    roundGrid->addWidget(roundCheck, 0, 0, 1, 3);
    roundGrid->addWidget(endziffernField, 0, 3);
    roundGrid->addWidget(roundPopup, 0, 4);
    auto* roundMatrix = new QButtonGroup(this);
    const char* const modes[] = {"aufrunden", "kaufmännisch runden", "abrunden"};
    // The button number m is also the rounding mode: 0 rounds up, 1 rounds commercially and 2
    // rounds down. The group keeps the three exclusive, and mode 1 is preset below.
    for (int m = 0; m < 3; ++m) {
        roundRadios[m] = new QRadioButton(QString::fromUtf8(modes[m]));
        roundRadios[m]->setObjectName(QStringLiteral("roundRadio%1").arg(m));
        roundMatrix->addButton(roundRadios[m], m);
        roundGrid->addWidget(roundRadios[m], 1, m);
    }
    roundRadios[1]->setChecked(true);
    body()->addWidget(rounding);
}

int ClChangePrice::openChangePrice(ArticleStore& store, const std::vector<Dict>& articles)
{
    session().record().clear();
    store_ = &store;
    articles_ = articles;
    headerTxt->setText(fmt(QStringLiteral("Preise von %ld Artikeln ändern"), int64_t(articles.size())));
    // A stored basis of 2 selects the third item, while a value the pop-up doesn't have gives -1
    // and falls back to the first.
    const int basis = basisPopup->findData(QVariant::fromValue(qlonglong(prefLong(KEY("ChangePriceBasis"), 0))));
    basisPopup->setCurrentIndex(basis < 0 ? 0 : basis);
    for (QCheckBox* c : vkChecks) c->setEnabled(true);
    const int result = openDialog(0, true);
    // The pointer and the articles serve this one run; clearing them keeps a later ok() from
    // working on a store that may be gone.
    store_ = nullptr;
    articles_.clear();
    return result;
}

void ClChangePrice::changeEndziffern(int64_t tag)
{
    // A tag without digits leaves the field as it is, so an entry already typed isn't wiped.
    if (const QString digits = endDigitsOfTag(tag); !digits.isEmpty()) endziffernField->setText(digits);
}

void ClChangePrice::ok()
{
    // Pending field entries must be accepted before they are read; if one is refused, the dialog
    // stays open and no price is touched.
    if (!acceptFields()) return;
    PriceChange c;
    c.byAmount = addRadio->isChecked();
    // Percent and amount are both converted whichever button is on; byAmount records the choice
    // between them.
    c.percent = decimalToHundredths(mulField->text());
    c.amount = decimalToHundredths(addField->text());
    c.basis = basisPopup->currentData().toLongLong();
    // Saved before the change is tried, so the basis is remembered even when the change is
    // refused.
    prefSetLong(KEY("ChangePriceBasis"), c.basis);
    for (int n = 0; n < 5; ++n) c.levels[n] = vkChecks[n]->isChecked();
    c.purchase = ekCheck->isChecked();
    c.round = roundCheck->isChecked();
    for (int m = 0; m < 3; ++m)
        if (roundRadios[m]->isChecked()) c.roundMode = m;
    // Spaces around the digits are dropped: " 99 " is passed on as "99".
    c.endDigits = endziffernField->text().trimmed();
    if (store_) {
        const ToolResult r = changePrices(*store_, articles_, c);
        // Returning here skips the base ok(), so the user can correct the entries and try again.
        if (!r.refusal.isEmpty()) {
            errBox(r.refusal);
            return;
        }
    }
    ClDialog::ok();
}
