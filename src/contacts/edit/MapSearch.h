#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// The search of an address on the web map service named by the setting
// "MapServiceHost" (an http or https address; default the common one):
// "<host>/maps?q=" with street, town, postcode and country as
// "street,town,postcode+country", blanks as "+", and every other character
// that could end or change the query percent-encoded. None without an
// address or with a host of another kind.
std::optional<QUrl> mapSearchUrl(const QString& street, const QString& town, const QString& plz, const QString& country);
