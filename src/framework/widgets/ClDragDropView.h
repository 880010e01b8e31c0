#pragma once
#include <QFrame>
#include <QStringList>

class QMimeData;

// The drop area of an edit dialog: files dropped on it become attachments of
// the dialog's record at once (filesDropped). It holds the dialog's attachment
// button and draws a focus ring while files are dragged over it. Attachments
// dragged out of the program's own attachment list are not taken: every
// record keeps its own files.
class ClDragDropView : public QFrame {
    Q_OBJECT
public:
    explicit ClDragDropView(QWidget* content = nullptr, QWidget* parent = nullptr);
    bool highlighted() const { return highlighted_; }

    // The local files a drag carries, unless it comes from an attachment list of the program.
    static QStringList droppedFiles(const QMimeData* data);
    // The mark of a drag out of an attachment list.
    static QString ownDragType();

signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHighlighted(bool on);
    bool highlighted_ = false;
};
