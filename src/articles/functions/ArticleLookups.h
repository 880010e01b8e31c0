#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

class Articles;

// How other subsystems find articles. Each takes the company's articles
// (articles()) as its first argument.

// The first article (in list order) that is not deleted, is not `skip` and
// whose "ArtklNr" is the number ignoring case; found through the number
// index, whatever the list's order. index receives its place, -1 when none.
// With warn a miss is reported: "Artikelnummer <nr> ist nicht in der
// Artikelliste", or, for a document number of 1 or more, "... aus
// Fakturierungssatz <n> ist nicht mehr in der Artikelliste".
std::optional<Dict> findArtklByNr(const Articles& arts, const QString& nr, bool warn = false,
                                  const Dict* skip = nullptr, int64_t documentNr = 0, int* index = nullptr);

// The article with the Link (one hash probe). With a name a miss is asked
// about until the user silences it for the run: "Artikel <name> ist nicht in
// der Artikelliste", or for a document (index 0 or above) "... aus
// Fakturierungssatz <number>/<year> ist nicht mehr in der Artikelliste".
std::optional<Dict> findArtklByLink(Articles& arts, Link link, const QString& name = QString(),
                                    int64_t documentIndex = -1, int* index = nullptr);

// The name of an article that is not deleted and has the person as one of its suppliers.
std::optional<QString> articleSuppliedBy(const Articles& arts, Link person);
