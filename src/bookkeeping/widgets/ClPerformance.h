#pragma once
#include "bookkeeping/invest/Performance.h"
#include "framework/widgets/ClListbox.h"

#include <functional>

class Books;
class InvestRowCells;

// The yearly performance of one securities account, chosen in the filter
// pop-up (the accounts with "WKN", by Link). Each opening computes every
// securities account anew and writes the results into the accounts.
class ClPerformance : public ClListbox {
    Q_OBJECT
public:
    explicit ClPerformance(Books& books, QWidget* parent = nullptr);
    ~ClPerformance() override;

    // Computes and shows the rows; false (with the message) for a journal not sorted by date.
    bool calcPerformance();
    // Fills the pop-up with the securities accounts (in their colours).
    void setPerfMenu(const PerformanceResult& result);
    // Shows the account with the Link.
    void changeWKN(Link konto);
    Link shownAccount() const { return shown_; }

    // How the list is printed (none: "Print" is disabled).
    static void setReportPrinter(std::function<int(int tag)> printer);

public slots:
    void prepareOpen();

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    bool printsList() const override;
    void print() override;
    bool prepareFilter(int64_t filterNumber) override;
    void fillDisp() override;
    InfoLine infoLine() override;

private:
    void showRows();
    Books* books_;
    std::unique_ptr<InvestRowCells> cells_;
    PerformanceResult result_;
    Link shown_ = -1;
};

// Builds the investment windows once ("Performance", "Assets", "Composition")
// and registers them; the uninstall takes them down again.
void installInvestmentWindows(Books& books);
void uninstallInvestmentWindows();
