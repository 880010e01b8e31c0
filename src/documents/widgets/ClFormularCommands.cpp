// The action menu's commands that change the document or make new ones.
#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/FormularRowView.h"
#include "documents/widgets/FormularWindows.h"
#include "documents/window/DocumentCommands.h"
#include "documents/window/RowClicks.h"
#include "framework/list/ListState.h"

#include <QAction>
#include <QMenu>

namespace {
// The first marked article as the article list shows it; without that window, in the list's order.
Link firstMarkedArticle()
{
    // While the article list is open it decides alone: if none of its marked articles can be used
    // the answer is 0, and the store's own marks are not tried.
    const RecordStore& store = articles().store();
    if (auto* list = qobject_cast<ClArtikel*>(windowRegistry().window(QStringLiteral("Artikel")))) {
        // A deleted article can still carry a mark, so it is passed over: with a deleted article
        // marked first and a live one second, the live one's Link is returned.
        for (int i : list->state().markedIndices())
            if (!dicBool(store.dict(i), KEY("Deleted"))) return store.linkAt(i);
        return 0;
    }
    for (int i = 0; i < store.count(); ++i)
        if (store.isMarked(i) && !dicBool(store.dict(i), KEY("Deleted"))) return store.linkAt(i);
    return 0;
}
} // namespace

void ClFormular::redrawArticleList()
{
    if (auto* list = qobject_cast<ClArtikel*>(windowRegistry().window(QStringLiteral("Artikel")))) list->redrawTable();
}

// Hands out the function pointer itself by reference, so an assignment to markedArticle() replaces
// the finder for every document window until it is set again. A call therefore needs two pairs of
// parentheses: the first fetches the pointer, the second runs it.
Link (*&ClFormular::markedArticle())()
{
    static Link (*finder)() = firstMarkedArticle;
    return finder;
}

std::vector<int64_t> ClFormular::selectedLineIndices() const
{
    return selectedLines(view_->rows(), view_->selection());
}

// Finds the commands in the finished action menu by their visible title, so the titles here must
// equal the menu's texts to the letter; a command whose title differs stays unconnected. The menu
// must exist before this runs.
void ClFormular::connectCommands()
{
    struct Command {
        const char* title;
        const char* name;
        void (ClFormular::*run)();
    };
    static const Command commands[] = {
        {"Duplizieren", "duplizieren", &ClFormular::duplizieren},
        {"Als Preisanfrage duplizieren", "duplizierenAlsPreisanfrage", &ClFormular::duplizierenAlsPreisanfrage},
        {"Lieferbarkeit prüfen", "lieferbarkeit", &ClFormular::lieferbarkeit},
        {"Preise neu berechnen", "recalcPrice", &ClFormular::recalcPrice},
        {"Vom Lager abziehen", "subLager", &ClFormular::subLager},
        {"Zum Lager hinzufügen", "addLager", &ClFormular::addLager},
        {"Erledigen", "erledigen", &ClFormular::erledigen},
        {"Bestellungen erzeugen", "erzeugeBestellungen", &ClFormular::erzeugeBestellungen},
        {"Artikel ersetzen", "artikelErsetzen", &ClFormular::artikelErsetzen},
    };
    for (QAction* a : actionMenu->actions())
        for (const Command& c : commands)
            if (a->text() == QString::fromUtf8(c.title)) {
                // The object name is what the aboutToShow handler below uses to find the
                // availability entry again.
                a->setObjectName(QString::fromLatin1(c.name));
                a->setEnabled(true);
                connect(a, &QAction::triggered, this, [this, run = c.run] { (this->*run)(); });
            }
    // The availability is a matter of offers, orders, deliveries, invoices and reminders only.
    connect(actionMenu, &QMenu::aboutToShow, this, [this] {
        // Asked at each opening, because the kind can change while the window is open. A document
        // that is gone gives -1 and disables the entry.
        const int i = fPos();
        if (auto* a = actionMenu->findChild<QAction*>(QStringLiteral("lieferbarkeit")))
            a->setEnabled(i >= 0 && documents().record(i)->fStatus <= FaktKind::letzteMahnung);
    });
}

void ClFormular::duplizieren()
{
    // The table index is fetched at the start of each command and not kept in the window; a
    // negative one ends the command without effect.
    const int i = documentOrClose();
    if (i >= 0) duplicateDocument(documents(), i);
}

void ClFormular::duplizierenAlsPreisanfrage()
{
    const int i = documentOrClose();
    if (i >= 0) duplicateAsPriceInquiry(documents(), i);
}

void ClFormular::lieferbarkeit()
{
    const int i = documentOrClose();
    // The same limit as in the menu, tested again because this method is public and can be called
    // without the menu having been opened. It relies on the kinds being numbered so that those
    // allowed come up to letzteMahnung.
    if (i < 0 || documents().record(i)->fStatus > FaktKind::letzteMahnung) return;
    checkAvailability(documents(), i);
    calcDisp();
}

void ClFormular::subLager()
{
    const int i = documentOrClose();
    // Only a booking that reports success redraws the article list and lays out the document;
    // otherwise both stay as they are.
    if (i >= 0 && takeOutOfStock(documents(), i)) {
        redrawArticleList();
        calcDisp();
    }
}

void ClFormular::addLager()
{
    const int i = documentOrClose();
    if (i >= 0 && putIntoStock(documents(), i)) {
        redrawArticleList();
        calcDisp();
    }
}

void ClFormular::recalcPrice()
{
    const int i = documentOrClose();
    if (i >= 0 && recalcPrices(documents(), i)) calcDisp();
}

void ClFormular::erledigen()
{
    const int i = documentOrClose();
    if (i < 0) return;
    // Only the last button, "Ja", goes on; every other answer leaves the document untouched.
    if (askBox(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ja"))
        != BoxAnswer::Last)
        return;
    if (erledigeFaktur(documents(), i)) {
        redrawArticleList();
        calcDisp();
    }
}

void ClFormular::erzeugeBestellungen()
{
    const int i = documentOrClose();
    if (i < 0) return;
    const std::vector<int64_t> lines = selectedLineIndices();
    if (lines.empty()) return;
    // The new orders come back as Links and each is turned into an index just before its window
    // opens, so an index shifted in the meantime does no harm. A Link that is no longer found is
    // skipped.
    for (Link order : purchaseOrdersFromLines(documents(), i, lines))
        if (const int at = documents().store().indexOfLink(order); at >= 0) formularWindows().getFormularWindow(at);
}

void ClFormular::artikelErsetzen()
{
    const int i = documentOrClose();
    if (i < 0) return;
    const std::vector<int64_t> lines = selectedLineIndices();
    if (lines.empty()) return;
    // Stays empty when no article is marked or its Link is not in the store. replaceLineArticle is
    // called even then and decides by its result whether a layout pass follows.
    std::optional<Dict> marked;
    if (const Link link = markedArticle()(); link != 0)
        if (const int at = articles().store().indexOfLink(link); at >= 0) marked = articles().store().dict(at);
    if (replaceLineArticle(documents(), i, lines, marked)) calcDisp();
}
