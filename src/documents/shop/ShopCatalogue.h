#pragma once
#include "documents/shop/ShopImport.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The firm's catalogue of the order-file variant, kept as "Shop-Katalog.csv"
// in the company folder: UTF-8, ';' between the fields, a comment at the top
// ("#" lines), a German header line, then one row per entry, its table named
// in the first column.
QString shopCatalogueFileName();

// The file the firm starts from: the comment, the header and the single
// entries (separator, shipping, main text) still empty.
QByteArray shopCatalogueSkeleton();

// Reads the whole file strictly; none on the first bad row, with the reason
// and its line number in error (German).
std::optional<ShopProducts> readShopCatalogue(const QByteArray& data, QString* error);

// The catalogue of the company folder. When there is none yet the skeleton is
// written there and message says where and that it must be filled; a file that
// cannot be read or has a bad row gives its message. None in both cases.
std::optional<ShopProducts> loadShopCatalogue(const QString& folder, QString* message);
