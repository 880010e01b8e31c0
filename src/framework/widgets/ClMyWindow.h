#pragma once
#include <QMainWindow>

// The window every list window stands on: it asks windowShouldClose before it
// closes (the list-output, editor and form-list windows refuse at times), and
// it carries the application menu in a menu bar of its own, as every window of
// this desktop does.
class ClMyWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    virtual bool windowShouldClose() { return true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
