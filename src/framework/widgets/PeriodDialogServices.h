#pragma once
#include "core/units/PeriodChoice.h"

#include <QPointer>
#include <functional>

class ClZeitraum;

// The core's period choice (chooseZeitraum) through the period dialog. What
// follows a period change (the bookkeeping's windows and totals) is the
// bookkeeping's to set.
class PeriodDialogServices : public PeriodServices {
public:
    explicit PeriodDialogServices(ClZeitraum* dialog = nullptr) : dialog_(dialog) {}
    void setDialog(ClZeitraum* dialog) { dialog_ = dialog; }
    void setPeriodChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    int openPeriodDialog(PeriodValues& values, bool hideMonat, bool gewinnPopup) override;
    void periodChanged() override;

private:
    QPointer<ClZeitraum> dialog_;
    std::function<void()> changed_;
};
