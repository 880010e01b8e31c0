#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <cstdint>
#include <vector>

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

// The part of that pass that touches nothing but the articles and groups read,
// so that it may run on the reading thread once no conversion is left, no
// picture goes to disk and "Master" reports nothing: the working keys go, the
// groups' members are counted (with countMembers) and each article is noted.
struct LoadedArticleNotes {
    enum : uint8_t { deleted = 1, noDictionary = 2 };
    std::vector<uint8_t> perArticle;
    bool membersCounted = false;
};
bool articleConversionsDone(const Dict& root);
// Empty notes (nothing done) where the root holds no article list. The
// articles are read on up to maxThreads threads (0: the machine's).
LoadedArticleNotes tidyArticleRecords(const Dict& root, bool countMembers, int maxThreads = 0);
// The same as above with that part done (tidied, for the articles as they are now).
IoResult convertLoadedArticles(Articles& arts, const RecordListHeader* legacy, const LoadedArticleNotes* tidied);

// Sets the markers of all one-time conversions in an articles root
// dictionary, as a loaded file carries them: a file made in this form needs none of them.
void markArticleConversionsDone(Dict& root);
