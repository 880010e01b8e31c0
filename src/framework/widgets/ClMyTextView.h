#pragma once
#include <QTextEdit>
#include <functional>

class QMenu;

// The program's rich-text view: its context menu adds "Datum einfügen" and
// "Attribute löschen" (and, where the view's window saves its text, "Sichern"
// and "Sichern unter …") to the standard edit items; Tab moves the focus on
// (Ctrl+Tab types a tab) and the Enter key of the keypad takes the text where
// the window offers that (the text editor's "Übernehmen"), while Return
// breaks the line.
class ClMyTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ClMyTextView(QWidget* parent = nullptr);

    // What the window does with the text: save it, save it under another
    // name, take it. A view without them offers no such items.
    std::function<void()> saveText, saveTextAs, takeEntry;

    // The standard menu of the view, with the save items when `add` is set
    // and the window saves; the caller owns it.
    QMenu* getDefaultMenu(bool add);
    bool addItems() const { return addItems_; }

    // Today's date and ": " replace the selection.
    void insertDate();
    // The selection loses its fonts, sizes and styles and keeps only the
    // text colour of the desktop; without a selection a message says so.
    void deleteAttri();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMenu* menuWithItems(QMenu* menu, bool saveItems);
    bool addItems_ = false;
};
