#pragma once
#include "core/units/PeriodChoice.h"
#include "documents/history/SalesHistory.h"
#include "framework/widgets/ClListbox.h"

#include <memory>

class HistoryCells;
class QCheckBox;

// The sales history window (module "ArtikelHistory"): the document lines of
// the asked articles or of one customer, narrowed by kind (filter pop-up),
// period and search words; the info line sums the selected rows. Not modal;
// one for the program. Its check box carries the object name "bundleMemberCheck".
class ClArtikelHistory : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtikelHistory(QWidget* parent = nullptr);
    ~ClArtikelHistory() override;

    // Opens the window on the articles (or none and a customer); true when the list changed.
    bool openHistory(const std::vector<Link>& articleLinks, Link kundeLink);

    // ---- Commands
    void filter_all() override;
    void setZeitraum();
    void inDatei();
    void addBundleMember(bool on);
    void doubleClick(int row) override;
    void print() override {}
    void newEntry() override {}
    void duplizieren() override {}
    void deleteEntry() override {}
    void editEntry() override {}
    void takeEntry() override {}

    // Rebuilds the rows from the documents (the filter in force) and shows them.
    void calcHistory();
    const PeriodValues& period() const { return period_; }
    const HistoryRequest& request() const { return request_; }
    // The store indices of the selected rows, in display order.
    std::vector<int> selectedIndices() const;

protected:
    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString&) override { return true; }
    bool prepareFilter(int64_t filterNumber) override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool shouldEdit(const ListColumn&, int) override { return false; }
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<HistoryCells> cells_;
    HistoryRequest request_;
    PeriodValues period_;
    QCheckBox* bundleMemberCheck_ = nullptr;
};

// The program's history window, made on first use.
ClArtikelHistory* artikelHistoryWindow();
// The window as the article and person lists reach it, registered as "ArtikelHistory".
void installArtikelHistory();
void uninstallArtikelHistory();
