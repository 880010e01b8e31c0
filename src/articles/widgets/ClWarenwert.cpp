/*
 * Shows the net and gross stock value of the marked articles at purchase and at sale prices. The
 * constructor builds the grid of labels once; each call of openWarenwert has stockValue work out
 * the sums, writes them into the labels and runs the dialog.
 */
#include "articles/widgets/ClWarenwert.h"

#include "articles/tools/PriceTools.h"
#include "core/state/Globals.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

ClWarenwert::ClWarenwert(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("Warenwert"));
    setWindowTitle(QStringLiteral("Warenwert"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Warenwert der markierten Artikel")), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Netto")), 1, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Brutto")), 1, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("zum Einkaufspreis:")), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("zum Verkaufspreis:")), 3, 0);
    // One entry per sum: the address of the label member to fill, its object name and its grid
    // cell. Row 2 holds purchase and row 3 sale prices, column 1 net and column 2 gross, so
    // vk1BruttoTxt goes to 3, 2.
    const struct {
        QLabel** label;
        const char* name;
        int row, column;
    } sums[] = {{&ekNettoTxt, "ekNettoTxt", 2, 1},
                {&ekBruttoTxt, "ekBruttoTxt", 2, 2},
                {&vk1NettoTxt, "vk1NettoTxt", 3, 1},
                {&vk1BruttoTxt, "vk1BruttoTxt", 3, 2}};
    for (const auto& s : sums) {
        *s.label = new QLabel;
        (*s.label)->setObjectName(QString::fromLatin1(s.name));
        (*s.label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*s.label)->setMinimumWidth(130);
        (*s.label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(*s.label, s.row, s.column);
    }
    body()->addLayout(grid);
    negativTxt = new QLabel(QStringLiteral("Achtung: markierte Artikel mit negativem Bestand wurden nicht gezählt."));
    negativTxt->setObjectName(QStringLiteral("negativTxt"));
    negativTxt->setStyleSheet(QStringLiteral("color: #c00000"));
    body()->addWidget(negativTxt);
    // Nothing to confirm or undo: the dialog only shows.
    cancelButton()->hide();
}

int ClWarenwert::openWarenwert(const std::vector<Dict>& articles)
{
    session().record().clear();
    const StockValue v = stockValue(articles);
    // Any value of tavo.euro other than 0 picks currency 1.
    const QString symbol = currencySymbol(tavo.euro != 0 ? 1 : 0);
    ekNettoTxt->setText(amountText(v.ekNetto, symbol, true));
    ekBruttoTxt->setText(amountText(v.ekBrutto, symbol, true));
    vk1NettoTxt->setText(amountText(v.vkNetto, symbol, true));
    vk1BruttoTxt->setText(amountText(v.vkBrutto, symbol, true));
    negativTxt->setVisible(v.negative);
    // The warning takes no room while hidden, so the size is worked out anew after its visibility
    // is set.
    adjustSize();
    return openDialog(0, true);
}
