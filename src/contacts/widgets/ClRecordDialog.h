#pragma once
#include "framework/widgets/ClDialog.h"

#include <cstdint>

class RecordStore;

// What the record dialogs of the list windows (persons, articles) share: OK,
// Next and Previous store first (collectData) and step through the list in
// one modal run; the close box stores by the setting "EditCloseMode" (0 ask,
// 1 store, 2 leave the record as it was); a stored record makes its list
// sort again shortly after the dialog ends; closed() once the window goes.
// Nothing is stored while a field holds a text it cannot read (acceptFields).
// The fields scroll when the window is made smaller than they need.
class ClRecordDialog : public ClDialog {
    Q_OBJECT
public:
    explicit ClRecordDialog(QWidget* parent = nullptr) : ClDialog(parent, Body::Scrolling) {}

    // The record was stored while the dialog was open.
    bool sortLater = false;

    // 0 stored or nothing to store, -1 stay in the dialog. Called once every
    // field can be read.
    virtual int collectData(bool ask) = 0;

    void ok() override;
    void next() override;
    void previous() override;
    void hideDialog() override;

signals:
    // The dialog closed (a step to the next record does not count).
    void closed(ClRecordDialog* dialog);

protected:
    bool windowShouldClose() override;
    // The store whose list re-sorts after the dialog stored.
    virtual RecordStore& sortedStore() = 0;
    // Opens the neighbour `delta` rows away in this dialog (or, after a new
    // record, another new one); false at the end of the list or when the
    // neighbour's own window came to the front.
    virtual bool openNeighbour(int64_t row, int delta, bool wasNew, bool modal) = 0;
    void sortNow();

private:
    bool step(uint8_t exitCode, int delta, bool wasNew);
    bool stepping_ = false;
};
