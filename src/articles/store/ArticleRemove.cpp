/*
 * Closes the dialog and clears the mark first, then either hands the article to the store's soft
 * delete and stops, or drops its side data before the record leaves the list.
 */
#include "articles/store/ArticleRemove.h"

#include "articles/neighbours/ArticleDialogs.h"
#include "articles/store/ArticlePictures.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/SyncServices.h"

void removeArtkl(Articles& arts, Dict& article, bool markDeleted, bool dropSync)
{
    ArticleStore& list = arts.store();
    articleDialogs().close(article);
    const int index = list.indexOfRecord(article);
    if (index >= 0) list.setMarked(index, false);
    article.remove(KEY("Mark"));
    if (markDeleted && !dicBool(article, KEY("Deleted"))) {
        if (index >= 0) list.deleteRecord(index);
        return;
    }
    if (dropSync) {
        syncServices().clearChangeSet(article);
        deleteArticlePicture(article);
    }
    // An article not in the list has a negative index and skips this step.
    if (index >= 0) list.removeAt(index);
    list.setListChanged(true);
}
