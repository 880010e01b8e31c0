/*
 * Translates key events of a list view into calls on its controller. The return value tells the
 * view whether the key was used; on false the view passes it to its base class. Insert and Help
 * are swallowed at the press and act at the release, so the two functions must be used together.
 */
#include "framework/widgets/ListKeys.h"

#include "framework/widgets/ListController.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

namespace {
// Selects the last (or first) row, with Shift the rows from the current one to it, and shows it.
void goToRow(QAbstractItemView* view, bool last, bool extend)
{
    QAbstractItemModel* model = view->model();
    QItemSelectionModel* selection = view->selectionModel();
    if (!model || !selection || model->rowCount() == 0) return;
    const QModelIndex current = view->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    const QModelIndex target = model->index(last ? model->rowCount() - 1 : 0, column);
    const auto rows = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // With current row 3 of 10, Shift+End selects rows 3 to 9. Row 9 then becomes the current one,
    // so a following Shift+Home selects from there up to row 0.
    if (extend && current.isValid()) selection->select(QItemSelection(current, target), rows);
    else selection->select(target, rows);
    // NoUpdate moves the current index without touching the selection just made.
    selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    view->scrollTo(target);
}
} // namespace

bool listKeyPress(QAbstractItemView* view, ListController* c, QKeyEvent* e, bool handleLetters)
{
    if (!c) return false;
    // On macOS, Qt reports the Command key as ControlModifier and the Control key as MetaModifier.
    const bool command = e->modifiers() & Qt::ControlModifier;
    const bool control = e->modifiers() & Qt::MetaModifier;
    const int key = e->key();
    const QString text = e->text();
    switch (key) {
    case Qt::Key_Escape: c->filter_all(); return true;
    case Qt::Key_Return:
        // With handleLetters set, Return, Enter, plain Backspace and characters are left to the
        // view, while Escape, Delete and the command keys still act on the list.
        if (handleLetters) return false;
        c->editEntry();
        return true;
    case Qt::Key_Enter:
        if (handleLetters) return false;
        c->takeEntry();
        return true;
    case Qt::Key_N:
        if (command || control) {
            c->newEntry();
            return true;
        }
        // A plain N goes on to the type-ahead below.
        break;
    case Qt::Key_Delete: c->deleteEntry(); return true;
    case Qt::Key_Backspace:
        if (command) {
            c->deleteEntry();
            return true;
        }
        if (handleLetters) return false;
        return c->characterKey(8, false);
    case Qt::Key_End:
    case Qt::Key_Home:
        // A table would move along its columns; a list goes to its last or first row.
        if (!qobject_cast<QTableView*>(view)) return false;
        goToRow(view, key == Qt::Key_End, e->modifiers() & Qt::ShiftModifier);
        return true;
    case Qt::Key_Insert:
    case Qt::Key_Help:
        return true;  // acted on at key-up
    default: break;
    }
    if (text.isEmpty()) return false;  // an event without characters is left alone
    const char16_t ch = text.at(0).unicode();
    // Characters from 32 to 255 pass: "é" (233) does, "€" (8364) does not. With command held only
    // plus and minus go through, so other shortcuts stay with the view.
    if (handleLetters || ch < 32 || ch > 255 || (command && ch != u'+' && ch != u'-')) return false;
    return c->characterKey(ch, command);
}

bool listKeyRelease(ListController* c, QKeyEvent* e)
{
    // Auto-repeat sends releases too while a key is held; skipping them keeps one long press from
    // making several entries.
    if (!c || e->isAutoRepeat()) return false;
    if (e->key() == Qt::Key_Insert || e->key() == Qt::Key_Help) {
        c->newEntry();
        return true;
    }
    return false;
}
