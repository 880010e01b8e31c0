#pragma once
#include "core/ui/RecordMenuItem.h"
#include "framework/store/Link.h"

#include <QString>
#include <vector>

class Persons;

// The persons a supplier menu offers (the article list's and the article
// dialog's), each titled "<Nr> <display name>", its tag the person's Link:
// the chosen supplier first (marked), then the suppliers (person group 2,
// "Lieferant") that are not deleted, inactive ones only with the setting
// "ShowInaktivePers". With mode 1 and no filter text the persons the person
// list shows (`shownPersons`, Links) are offered instead, whatever their
// groups; with a filter text only persons whose "Name1" holds it (ignoring case).
std::vector<RecordMenuItem> supplierMenuItems(Persons& pers, Link chosen, int64_t mode, const QString& filterText,
                                              const std::vector<Link>& shownPersons);
