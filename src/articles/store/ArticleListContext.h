#pragma once
#include "framework/store/Link.h"

// What the article functions share of the article list (artikelListContext).
struct ArticleListContext {
    // The supplier the person list chose: the article list shows its articles
    // and new articles get it as their supplier; 0 none.
    Link supplierFilter = 0;
    // While set, a copy made from a template keeps the template's number.
    bool keepNumber = false;
    // Set by the Datanorm import while the articles are in number order. The
    // lookups by number are hashed and do not depend on it.
    bool sortedByNumber = false;
};
