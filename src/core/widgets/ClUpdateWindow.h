#pragma once
#include "core/update/UpdateWindow.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The announcement of a new version: its text, the note of a bugfix update and
// the two boxes "do not remind me of this version" and "no beta versions",
// which closing the window remembers. One window for the run; a later
// announcement replaces the earlier one's text.
class ClUpdateWindow : public QDialog, public UpdateWindow {
    Q_OBJECT
public:
    explicit ClUpdateWindow(QWidget* parent = nullptr);

    void showAnnouncement(const UpdateAnnouncement& a) override;
    bool betaAvailable() const { return betaAvailable_; }

public slots:
    // Closes the window (what the boxes say is kept).
    void updateClose();
    // Closes the window and opens the maker's page: the beta page for a beta version.
    void updateWebsite();

protected:
    // Every way of closing ends here: the buttons, Escape, the close box, the quit.
    void done(int result) override;

private:
    QLabel* updateText_;
    QLabel* isfreeText_;
    QCheckBox* noRemindThisVersionCheck_;
    QCheckBox* noShowBetaVersionCheck_;
    QPushButton* websiteButton_;
    QPushButton* closeButton_;
    bool betaAvailable_ = false;
};
