#pragma once
#include <cstdint>

// The filter numbers of the article list's filter pop-up.
namespace ArticleFilter {
constexpr int64_t All = 0;
constexpr int64_t BelowTarget = 1;          // stock and ordered below the target
constexpr int64_t OrdersNotCovered = 2;     // stock and ordered below the customers' orders
constexpr int64_t BelowTargetOrOrders = 3;  // 1 or 2
constexpr int64_t SoldInMarkedDocuments = 4;
constexpr int64_t BundlesOfMarked = 5;      // bundles holding a marked article
constexpr int64_t SoldToCustomer = 6;       // with the Option key: not sold to the customer
constexpr int64_t DueReminders = 7;
constexpr int64_t Changed = 8;
constexpr int64_t NotSynchronised = 9;      // offered only in a network
constexpr int64_t Deleted = 10;
constexpr int64_t Nothing = 11;
constexpr int64_t Groups = 12;              // the group filter of the list's settings
constexpr int64_t FirstGroup = 13;          // group n - 13 of the group list
}
