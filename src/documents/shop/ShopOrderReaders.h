#pragma once
#include "core/values/Values.h"
#include "documents/shop/ClParseXMLBase.h"

#include <functional>

// Each finished order goes to the sink as an order dictionary: "AdrDic" and
// "LieferDic" (billing and delivery address), "ArtikelArray" (the lines) and
// the order's own fields ("OrderId", "ImportGesammtsumme", ...); a key is
// absent when the order does not carry it.
using OrderSink = std::function<void(Dict& order)>;

// The shop's order service, in both of its dialects ("/orders/order" and
// "/Orders/Order").
class ClImportMorvikZelvorXML : public ClParseXMLBase {
public:
    explicit ClImportMorvikZelvorXML(OrderSink sink) : sink_(std::move(sink)) {}

private:
    void elementStarted() override;
    void elementEnded() override;
    OrderSink sink_;
    Dict order_;
    Dict line_;
    bool inOrder_ = false;
};

// An order file: one order per "/response", with one line of a configured product.
class ClImportOskerudXML : public ClParseXMLBase {
public:
    explicit ClImportOskerudXML(OrderSink sink) : sink_(std::move(sink)) {}

private:
    void elementStarted() override;
    void elementEnded() override;
    OrderSink sink_;
    Dict order_;
    Dict line_;
    bool inOrder_ = false;
};
