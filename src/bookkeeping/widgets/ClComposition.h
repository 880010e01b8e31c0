#pragma once
#include "bookkeeping/invest/Composition.h"
#include "framework/widgets/ClListbox.h"

#include <functional>
#include <memory>

class Books;
class ClCompositionGroupBox;
class CompositionCells;

// The look-through holdings of the funds: import of a fund's file, the sums
// by the funds' balances, the groups of the marked records.
class ClComposition : public ClListbox {
    Q_OBJECT
public:
    // The store is the caller's; the list attaches it to the books' file when it opens.
    ClComposition(Books& books, CompositionStore& store, QWidget* parent = nullptr);
    ~ClComposition() override;

    static ClComposition* adr4c();
    CompositionStore& store() { return *store_; }

    // Asks for one file and imports it; the sums follow.
    void importComposition();
    // Imports the file at the path (its name names the fund); false when it was refused.
    bool importCompositionFile(const QString& path);
    void calcSum();
    void setGroup();
    ClCompositionGroupBox& groupBox();
    static void setReportPrinter(std::function<int(int tag)> printer);
    // The installation's fund numbers and names (read when the list is made).
    void setSettings(const InvestSettings& settings) { settings_ = settings; }

public slots:
    void prepareOpen();

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool printsList() const override;
    void print() override;
    InfoLine infoLine() override;

private:
    void followBooks();
    Books* books_;
    CompositionStore* store_;
    InvestSettings settings_;
    std::unique_ptr<CompositionCells> cells_;
    std::unique_ptr<ClCompositionGroupBox> groupBox_;
};

// The groups of the composition: the chooser of its group filter and the
// list that assigns groups to the marked records.
class ClCompositionGroupBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClCompositionGroupBox(CompositionStore& store, QWidget* parent = nullptr);
    int64_t openCompositionGroupBox(bool assign);
    // Keeps the filter mode, confirms, and lets the list rebuild its filter menu when the groups changed.
    void ok() override;
    void filter_all() override { cancel(); }
    void setOnGroupsChanged(std::function<void()> f) { onGroupsChanged_ = std::move(f); }

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }

private:
    CompositionStore* store_;
    std::function<void()> onGroupsChanged_;
};
