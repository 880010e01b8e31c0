#pragma once
#include <QMainWindow>

// The window every list window stands on: it asks windowShouldClose before it
// closes (the list-output, editor and form-list windows refuse at times).
class ClMyWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    virtual bool windowShouldClose() { return true; }

protected:
    void closeEvent(QCloseEvent* event) override;
};
