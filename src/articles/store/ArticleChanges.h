#pragma once
#include "core/values/Values.h"

class Articles;

// Before an article is archived for sending: a picture kept on disk travels in the record.
void articlePreTrans(Articles& arts, Dict& article);
// After a received article was applied: its calendar event follows, its
// picture goes to disk, a number another article has already is reported in
// red, and the list is sorted again a second later.
void articlePostTrans(Articles& arts, Dict& article);

// Before the articles are packed for a save: pictures kept on disk leave the
// records; at the final save every article loses its working keys.
void cleanArticles(Articles& arts, bool quit);

// Tidies a member list (of an article or a document line): a member's type 0
// goes, members are tidied in turn, an empty list goes.
void cleanBundle(Dict& owner);

// The article list's share of every working tick: the deferred re-sort.
void articleTimer(Articles& arts);

// How long after a received article the list is sorted again.
constexpr int64_t articleResortDelay_ms = 1000;
