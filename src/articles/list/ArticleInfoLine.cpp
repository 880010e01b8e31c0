/*
 * Builds the list window's title and the totals line below it from the marked articles, the
 * store's counters and the global program state. One loop adds up turnover, profit and data size;
 * the texts are then put together from these sums. Nothing is changed, so it can be called again
 * after every change of marks or display.
 */
#include "articles/list/ArticleInfoLine.h"

#include "articles/list/ArticleList.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "framework/list/ListState.h"

ArticleInfoLine articleInfoLine(const ArticleList& list, int64_t selectedRows)
{
    const ArticleStore& store = list.articles().store();
    // Reduced to 0 or 1, the same numbering as each article's own flag below, since
    // convertCurrency takes both.
    const int main = tavo.euro != 0 ? 1 : 0;
    int64_t umsatz = 0, gewinn = 0, size = 0;
    for (int index : list.state().markedIndices()) {
        const Dict a = store.dict(index);
        const int flag = dicBool(a, KEY("Euro")) ? 1 : 0;
        // Each amount is converted before it is added, because the marked articles may differ in
        // currency and a mixed sum could not be converted afterwards.
        umsatz += convertCurrency(list.umsatz(a), flag, main);
        gewinn += convertCurrency(list.gewinn(a), flag, main);
        size += dicLong(a, KEY("DataSize"));
    }
    ArticleInfoLine out;
    const QString changed = store.listChanged() ? QStringLiteral("* ") : QString();
    const QString version = versionText(g.progVersion, g.betaBuild);
    out.title = fmt(QStringLiteral("%@%@ %@ / Artikel"), changed, g.progName, version);
    // The plain title above stays in force when no supplier filter is set or its Link finds no
    // person.
    if (const Link supplier = list.articles().context().supplierFilter; supplier != 0)
        if (std::optional<Dict> p = pers4Link(persons(), supplier))
            out.title = fmt(QStringLiteral("%@%@  %@ / Artikel von %@"), changed, g.progName, version,
                            persAdrName1Disp(*p, 0));
    const QString symbol = currencySymbol(main);
    // The data size appears only in debug mode, in thousands of bytes with the rest cut off: 45600
    // shows as 45 kB.
    const QString debug = g.debug ? fmt(QStringLiteral(" Del: %ld Sort: %ld %lld kB"), int64_t(store.deletedCount()),
                                        int64_t(store.count() - store.duplicateLinkCount()), size / 1000)
                                  : QString();
    // "Markiert" is the caller's row count, while the sums come from the list's marked indices.
    // The symbol stands in front of each amount, so amountText gets none.
    out.text = fmt(QStringLiteral("Umsatz: %@ %@  Gewinn: %@ %@ Markiert: %ld    Angezeigt: %ld    Alle: %ld %@"), symbol,
                   amountText(umsatz, QString(), true), symbol, amountText(gewinn, QString(), true), selectedRows,
                   int64_t(list.state().disp().size()), int64_t(store.liveCount()), debug);
    return out;
}
