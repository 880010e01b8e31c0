#include "articles/widgets/ArticleDialogWindows.h"

#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "articles/widgets/ClEditArtikel.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/widgets/UiState.h"

ArticleDialogWindows::ArticleDialogWindows(ClArtikel* list) : list_(list) {}

ArticleDialogWindows::~ArticleDialogWindows()
{
    for (const QPointer<ClEditArtikel>& d : dialogs_) delete d.data();
}

std::vector<ClEditArtikel*> ArticleDialogWindows::openDialogs() const
{
    std::vector<ClEditArtikel*> out;
    for (const QPointer<ClEditArtikel>& d : dialogs_)
        if (d && d->dialogIsOpen()) out.push_back(d.data());
    return out;
}

ClEditArtikel* ArticleDialogWindows::dialogOf(const Dict& article) const
{
    const Link link = dicLong(article, KEY("Link"));
    for (ClEditArtikel* d : openDialogs())
        if (d->link() == link) return d;
    return nullptr;
}

bool ArticleDialogWindows::open(const Dict& article, int64_t disp, bool newEntry, bool modal)
{
    if (ClEditArtikel* open = dialogOf(article)) {
        open->makeKeyAndOrderFront();
        return false;
    }
    const std::vector<ClEditArtikel*> before = openDialogs();
    auto* dialog = new ClEditArtikel(list_ ? list_->articles() : articles(), persons(), list_);
    dialog->setExitButton(uiState().lastButton);
    if (!before.empty()) dialog->move(before.back()->pos() + QPoint(10, 22));
    dialogs_.emplace_back(dialog);
    connect(dialog, &ClRecordDialog::closed, this, [this](ClRecordDialog* d) {
        std::erase_if(dialogs_, [d](const QPointer<ClEditArtikel>& p) { return !p || p.data() == d; });
        d->deleteLater();
    });
    if (!dialog->openArtikelStd(article, disp, newEntry, modal) && !dialog->dialogIsOpen()) {
        std::erase_if(dialogs_, [dialog](const QPointer<ClEditArtikel>& p) { return p == dialog; });
        dialog->deleteLater();
        return false;
    }
    return true;
}

void ArticleDialogWindows::close(const Dict& article)
{
    if (ClEditArtikel* d = dialogOf(article)) d->closeWithoutStoring();
}

bool ArticleDialogWindows::isOpen(const Dict& article) { return dialogOf(article) != nullptr; }
