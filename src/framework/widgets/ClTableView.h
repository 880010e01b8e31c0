#pragma once
#include <QMenu>
#include <QPointer>
#include <QTableView>

class ListController;
class QMenu;

// The table of a list window: passes keys and clicks to its list window
// (myController), shows its context menu, and takes the list font and row
// height from the settings under its autosave name.
class ClTableView : public QTableView {
    Q_OBJECT
public:
    explicit ClTableView(QWidget* parent = nullptr);

    ListController* myController() const { return controller_; }
    void setMyController(ListController* c) { controller_ = c; }
    QMenu* contextMenu = nullptr;
    QPointer<QMenu> altContextMenu;
    void setAltContextMenu(QMenu* menu) { altContextMenu = menu; }
    bool handleLetters() const { return handleLetters_; }
    void setHandleLetters(bool on) { handleLetters_ = on; }
    // The name under which font and row lines are kept ("<name>Font", "<name>RowLines").
    QString autosaveName;
    int64_t rowLines = 1;

    // Reads the list font and row lines of the settings and applies them.
    void setListFont();
    // A font chosen in the font panel: applied and stored as the list font.
    void changeFont(const QFont& font);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyFont(const QFont& font);
    ListController* controller_ = nullptr;
    bool handleLetters_ = false;
};
