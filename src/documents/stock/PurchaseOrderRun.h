#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <map>

class Documents;

// One run of building purchase orders from document lines (the line
// operation purchaseOrders): each supplier gets one new purchase order, which
// takes the lines of every article that supplier delivers. While a run object
// lives the operation adds to it; without one every line starts its own run.
class PurchaseOrderRun {
public:
    PurchaseOrderRun();
    ~PurchaseOrderRun();
    PurchaseOrderRun(const PurchaseOrderRun&) = delete;
    PurchaseOrderRun& operator=(const PurchaseOrderRun&) = delete;

    // The purchase orders made so far: supplier Link -> document Link.
    const std::map<int64_t, int64_t>& orders() const { return orders_; }

private:
    friend void addToPurchaseOrder(Documents& docs, const Dict& line, const Dict& article, int64_t quantity);
    std::map<int64_t, int64_t> orders_;
    PurchaseOrderRun* outer_;
};

// The article of the line goes with the quantity into the purchase order of
// the supplier of the line's supplier entry; nothing without a supplier.
void addToPurchaseOrder(Documents& docs, const Dict& line, const Dict& article, int64_t quantity);
