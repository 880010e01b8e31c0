/*
 * Builds a small dialog with one percentage field per sale price level and applies the entries as
 * markups to the articles handed in. openChangePrice fills the fields from the settings and runs
 * the dialog; ok writes the texts back to the settings and passes the parsed markups to
 * markupPrices. The store and the articles are held only while the dialog runs.
 */
#include "articles/widgets/ClChangeWandrupVK.h"

#include "articles/widgets/ToolHeader.h"

#include "articles/tools/PriceTools.h"
#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/DecimalText.h"
#include "core/widgets/TextFields.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// n runs from 0 to 4 and is not checked; 0 gives the key of VK1.
Key markupKey(int n)
{
    const Key keys[] = {KEY("WandrupVK1Proz"), KEY("WandrupVK2Proz"), KEY("WandrupVK3Proz"), KEY("WandrupVK4Proz"),
                        KEY("WandrupVK5Proz")};
    return keys[n];
}
} // namespace

ClChangeWandrupVK::ClChangeWandrupVK(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("ChangeWandrupVK"));
    setWindowTitle(QStringLiteral("Verkaufspreise aus dem Einkaufspreis"));
    headerTxt = addToolHeader(body());
    auto* note = new QLabel(QStringLiteral("Aufschlag auf den Einkaufspreis in Prozent (leer: Preis bleibt):"));
    body()->addWidget(note);
    auto* form = new QFormLayout;
    for (int n = 0; n < 5; ++n) {
        prozFields[n] = new QLineEdit;
        prozFields[n]->setObjectName(QStringLiteral("vk%1ProzField").arg(n + 1));
        prozFields[n]->setMaximumWidth(110);
        setFieldKind(prozFields[n], FieldKind::Percent, QStringLiteral("VK%1").arg(n + 1));
        form->addRow(QStringLiteral("VK%1:").arg(n + 1), prozFields[n]);
    }
    body()->addLayout(form);
}

int ClChangeWandrupVK::openChangePrice(ArticleStore& store, const std::vector<Dict>& articles)
{
    session().record().clear();
    store_ = &store;
    articles_ = articles;
    headerTxt->setText(fmt(QStringLiteral("Preise von %ld Artikeln ändern"), int64_t(articles.size())));
    for (int n = 0; n < 5; ++n) prozFields[n]->setText(prefString(markupKey(n), QString()));
    const int result = openDialog(0, true);
    // ok changes prices only while this pointer is set.
    store_ = nullptr;
    articles_.clear();
    return result;
}

void ClChangeWandrupVK::ok()
{
    if (!acceptFields()) return;
    std::array<std::optional<int64_t>, 5> markups;
    for (int n = 0; n < 5; ++n) {
        const QString text = prozFields[n]->text().trimmed();
        // Stored before any price changes, so a refusal below does not lose the entries.
        prefSetObject(markupKey(n), Value(text));
        // 12 percent becomes 1200; an empty field leaves its markup unset.
        if (!text.isEmpty()) markups[n] = decimalToHundredths(text);
    }
    if (store_) {
        const ToolResult r = markupPrices(*store_, articles_, markups);
        // A refusal keeps the dialog open with the fields as typed.
        if (!r.refusal.isEmpty()) {
            errBox(r.refusal);
            return;
        }
    }
    ClDialog::ok();
}
