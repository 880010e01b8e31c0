#pragma once
#include "framework/list/RecordCells.h"

#include <QString>

// The cells of the performance and asset rows: "Year" as "Start" in the
// start row, shares with three places, the yearly returns and the ten-year
// mean with one, the other amounts and percentages with two (German
// decimal comma); the yearly returns red when negative.
class InvestRowCells final : public RecordCells {
public:
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& row, int rowNumber) override;
    QColor textColor(const ListColumn& column, const Dict& row) override;
};

// The composition's "Summe", "Prozent" and "Groups" (the groups' names).
class DictStore;
class CompositionCells final : public RecordCells {
public:
    explicit CompositionCells(const DictStore& groups) : groups_(&groups) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& record, int rowNumber) override;

private:
    const DictStore* groups_;
};

// "%@%@ %@ / <view>": the changed marker, the program's name and version.
QString investWindowTitle(const QString& view, bool unsaved);
