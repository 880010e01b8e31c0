#pragma once
#include <vector>

class Documents;

// "Auftrag" and "Bestellt" of every article from the open orders and order
// confirmations (kinds 1, 2) and purchase orders (kind 8) that are not done
// or deleted; a purchase order whose goods were put in stock counts no
// longer. After the last open order is done the articles reserve nothing.
// Bundle stocks follow. Answers whether an order could be completed (all its
// stock-kept lines in stock); with ask the user is told so. `completable`,
// when given, receives the table indices of those orders and confirmations.
bool recalcAuftragBestellt(Documents& docs, bool ask, std::vector<int>* completable = nullptr);
