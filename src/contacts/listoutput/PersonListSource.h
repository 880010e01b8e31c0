#pragma once
#include "framework/neighbours/ListOutputSource.h"

// The person list as the list output places it: the person with its
// addresses from the third on ("#A") and its "Info" ("#I"); the sum is "Umsatz".
class PersonListSource final : public DisplayedListSource {
public:
    using DisplayedListSource::DisplayedListSource;
    QString moduleName() const override { return QStringLiteral("Personen"); }
    ListOutputEntry entry(int row) override;
};

// The person list's list output for the program.
void installPersonListSource();
