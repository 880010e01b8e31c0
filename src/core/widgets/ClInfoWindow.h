#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The program's info window: the version line, the icon, and the ways to the
// maker (mail, web page, social page).
class ClInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClInfoWindow(QWidget* parent = nullptr);

public slots:
    // Fills the window and brings it to the front.
    void open() override;
    void sendEmail();
    void callQuenholtB();
    void callFacebook();
    void ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    QLabel* dateLine_;
    QLabel* image_;
    QPushButton* emailButton_;
    QPushButton* homeButton_;
    QPushButton* socialButton_;
    QPushButton* okButton_;
};
