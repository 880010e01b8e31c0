/*
 * Asks for a discount, a base price level and a target, and has setIndividualPrices set the prices
 * for the given articles. openZusatzRabatt holds the store, the articles and the person list's
 * getter while the dialog runs, and lets go of them afterwards. changeGroup turns the getter's
 * list and the check box into persLink_, and ok() goes on to the prices only when that link is not
 * 0.
 */
#include "articles/widgets/ClZusatzRabatt.h"

#include "articles/widgets/ToolHeader.h"

#include "articles/tools/PriceTools.h"
#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/DecimalText.h"
#include "core/widgets/TextFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

ClZusatzRabatt::ClZusatzRabatt(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("ZusatzRabatt"));
    setWindowTitle(QStringLiteral("Individuelle Preise"));
    headerTxt = addToolHeader(body());
    headerTxt->setMinimumWidth(380);
    gruppeCheck = new QCheckBox(QStringLiteral("Für die Personengruppe des Gruppen-Filters statt für den Kunden"));
    gruppeCheck->setObjectName(QStringLiteral("gruppeCheck"));
    connect(gruppeCheck, &QCheckBox::toggled, this, [this] { changeGroup(); });
    body()->addWidget(gruppeCheck);
    auto* form = new QFormLayout;
    rabbatField = new QLineEdit;
    rabbatField->setObjectName(QStringLiteral("rabbatField"));
    rabbatField->setMaximumWidth(110);
    setFieldKind(rabbatField, FieldKind::Percent, QStringLiteral("Rabatt"));
    form->addRow(QStringLiteral("Rabatt in %:"), rabbatField);
    basisVkPopup = new QComboBox;
    basisVkPopup->setObjectName(QStringLiteral("basisVkPopup"));
    // The text counts from 1 and the data from 0: VK3 carries 2, the base handed to
    // setIndividualPrices.
    for (int n = 0; n < 5; ++n) basisVkPopup->addItem(QStringLiteral("VK%1").arg(n + 1), n);
    form->addRow(QStringLiteral("auf den Preis:"), basisVkPopup);
    body()->addLayout(form);
}

int ClZusatzRabatt::openZusatzRabatt(ArticleStore& store, const std::vector<Dict>& articles, PersonListOf personList)
{
    session().record().clear();
    store_ = &store;
    articles_ = articles;
    personList_ = std::move(personList);
    // findData answers -1 for a stored level the pop-up lacks; VK1 is used then.
    const int base = basisVkPopup->findData(QVariant::fromValue(qlonglong(prefLong(KEY("ZusatzRabattBasisVk"), 0))));
    basisVkPopup->setCurrentIndex(base < 0 ? 0 : base);
    persLink_ = 0;
    // Called directly because toggled comes only when the check box changes, while the person list
    // may differ from the last run.
    changeGroup();
    const int result = openDialog(0, true);
    store_ = nullptr;
    articles_.clear();
    personList_ = nullptr;
    return result;
}

void ClZusatzRabatt::changeGroup()
{
    const IndividualPriceTarget t = individualPriceTarget(personList_ ? personList_() : nullptr, gruppeCheck->isChecked());
    persLink_ = t.persLink;
    headerTxt->setText(
        fmt(QStringLiteral("Individuelle Preise von %@ erstellen/ändern"), persLink_ != 0 ? t.name : QStringLiteral("? ? ?")));
}

void ClZusatzRabatt::ok()
{
    if (!acceptFields()) return;
    const int64_t discount = decimalToHundredths(rabbatField->text());
    const int64_t base = basisVkPopup->currentData().toLongLong();
    // Saved before the target is checked, so the chosen level is kept even when the prices are
    // refused.
    prefSetLong(KEY("ZusatzRabattBasisVk"), base);
    if (persLink_ == 0) {
        errBox(QStringLiteral("Bitte erst im Personen-Fenster einen Kunden markieren oder einen Gruppen-Filter setzen"));
        return;
    }
    if (store_) {
        // The discount is in hundredths, so 15 % is 1500. A refusal returns without reaching
        // ClDialog::ok().
        const ToolResult r = setIndividualPrices(*store_, articles_, persLink_, base, discount);
        if (!r.refusal.isEmpty()) {
            errBox(r.refusal);
            return;
        }
    }
    ClDialog::ok();
}
