#pragma once
#include "framework/store/Link.h"
#include "core/values/Values.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

class Persons;

// Whom a sale price row is for, as the pop-up of the price rows offers it.
// Every item names its choice by the row's "ArtklVkKundenID": 0 the general
// row, a person's Link, or PRICE_GROUP_OFF + a person group's Link, so that
// a re-sort of persons or groups while the box is open never changes what a
// choice stores. Separators have no id.
struct PriceChoice {
    QString title;
    QColor color;
    std::optional<int64_t> id;
};

// "Allgemein"; the customers of rows 5 and up that are not among `shown`;
// "--------- Gruppe ---------" and the person groups that are not deleted;
// "--------- Kunde ---------" and the shown persons that are not deleted.
std::vector<PriceChoice> priceRowChoices(Persons& pers, const Array& rows, const std::vector<Link>& shown);
// The place of the item of an id; 0 (the general item) when none names it.
int priceChoiceIndex(const std::vector<PriceChoice>& choices, int64_t id);
