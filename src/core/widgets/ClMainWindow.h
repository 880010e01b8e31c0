#pragma once
#include <QMainWindow>

class QLabel;
class QToolBar;

// The window that carries the main menu on desktops without a global menu bar.
class ClMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ClMainWindow(QWidget* parent = nullptr);
    QLabel* statusLabel() const { return status_; }
    // The module windows' buttons.
    QToolBar* toolbar() const { return toolbar_; }
    // Shows the company that is open.
    void showCompany();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* status_;
    QToolBar* toolbar_;
};
