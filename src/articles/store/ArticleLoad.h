#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

struct RecordListHeader;
class Articles;

// What loading does to the articles once their root dictionary is read (their
// lists adopted): an empty unit list gets the default units; the two one-time
// conversions of old files run, each once (its marker in the root
// dictionary), the first with the legacy article records of the file
// (`legacy`, may be empty); the working keys of the last run go; pictures go
// to disk where the company keeps them there; deleted articles and groups that
// no other machine still waits for are purged; the group members are counted.
// The messages of the consistency check (Master switch) come back in the result.
IoResult convertLoadedArticles(Articles& arts, const RecordListHeader* legacy);

// Sets the markers of all one-time conversions in an articles root
// dictionary, as a loaded file carries them: a file made in this form needs none of them.
void markArticleConversionsDone(Dict& root);
