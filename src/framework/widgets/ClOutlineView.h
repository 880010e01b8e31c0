#pragma once
#include <QMenu>
#include <QPointer>
#include <QTreeView>

class ListController;
class QMenu;

// The outline of a list window that shows its records as a tree (the forms):
// the same keys and clicks as the table.
class ClOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit ClOutlineView(QWidget* parent = nullptr);

    ListController* myController() const { return controller_; }
    void setMyController(ListController* c) { controller_ = c; }
    QMenu* contextMenu = nullptr;
    QPointer<QMenu> altContextMenu;
    void setAltContextMenu(QMenu* menu) { altContextMenu = menu; }
    bool handleLetters() const { return handleLetters_; }
    void setHandleLetters(bool on) { handleLetters_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ListController* controller_ = nullptr;
    bool handleLetters_ = false;
};
