#include "articles/widgets/ArticlePickLists.h"

#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikelEinheit.h"
#include "articles/widgets/ClArtikelGroupBox.h"
#include "articles/widgets/ClArtklTextListbox.h"
#include "articles/widgets/ClBundleListbox.h"
#include "articles/widgets/ClPreisListbox.h"
#include "articles/widgets/ClWebsites.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/MadeOnce.h"

#include <memory>

namespace {
struct Lists {
    Articles* arts = nullptr;
    Persons* pers = nullptr;
    std::unique_ptr<ClPreisListbox> preis;
    std::unique_ptr<ClBundleListbox> bundle;
    std::unique_ptr<ClWebsites> websites;
    std::unique_ptr<ClArtikelGroupBox> groups;
    std::unique_ptr<ClArtikelEinheit> units;
    std::unique_ptr<ClArtklTextListbox> texts;
};

Lists& lists()
{
    static Lists l;
    // The lists stand on the articles and persons of one company.
    if (l.arts != &articles() || l.pers != &persons()) {
        l = Lists();
        l.arts = &articles();
        l.pers = &persons();
    }
    return l;
}
} // namespace

ClPreisListbox& preisListbox() { return madeOnce(lists().preis, *lists().pers); }
ClBundleListbox& bundleListbox() { return madeOnce(lists().bundle, *lists().arts); }
ClWebsites& websiteBox() { return madeOnce(lists().websites); }
ClArtikelGroupBox& artklGroupBox() { return madeOnce(lists().groups, *lists().arts); }
ClArtikelEinheit& einheitListbox() { return madeOnce(lists().units, *lists().arts); }
ClArtklTextListbox& artklTextBox() { return madeOnce(lists().texts); }

void resetArticlePickLists()
{
    lists() = Lists();
}
