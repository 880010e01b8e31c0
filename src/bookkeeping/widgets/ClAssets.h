#pragma once
#include "framework/widgets/ClListbox.h"

#include <functional>
#include <memory>

class Books;
class InvestRowCells;

// The yearly asset overview by asset class, computed at each opening.
class ClAssets : public ClListbox {
    Q_OBJECT
public:
    explicit ClAssets(Books& books, QWidget* parent = nullptr);
    ~ClAssets() override;

    // The current year is the program's today; false (with the message) for a journal not sorted by date.
    bool calcAssets();
    static void setReportPrinter(std::function<int(int tag)> printer);

public slots:
    void prepareOpen();

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    bool printsList() const override;
    void print() override;
    void fillDisp() override;
    InfoLine infoLine() override;

private:
    Books* books_;
    std::unique_ptr<InvestRowCells> cells_;
};
