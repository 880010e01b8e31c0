#pragma once
#include <QString>

// The order import of the documents, as the application's import command
// calls it. The documents implement it; until then there is nothing to import into.
class OrderImportServices {
public:
    virtual ~OrderImportServices() = default;
    // Whether the documents are there to take orders.
    virtual bool available() = 0;
    // Reads one order file and imports it: 0, or -1 when it cannot be read.
    virtual int importAuftragFiles(const QString& path) = 0;
    // Fetches and imports the new orders of the web shop.
    virtual void fetchShopOrders() = 0;
};

OrderImportServices& orderImportServices();
void setOrderImportServices(OrderImportServices* s);  // nullptr restores the inert one

class InertOrderImportServices : public OrderImportServices {
public:
    bool available() override { return false; }
    int importAuftragFiles(const QString&) override { return -1; }
    void fetchShopOrders() override {}
};
