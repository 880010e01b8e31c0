#pragma once
#include <QImage>
#include <QLabel>

class QMenu;
class QMimeData;

// The picture of a person or article record: takes a picture dropped on it
// (highlighted while a drag is over it), loads one from a file or from the
// picture collection, removes it. Pictures are scaled to the setting
// "PicPixel" (longest edge, default 128). The dialog that owns the view takes
// the picture into its record on OK.
class ClMyImageView : public QLabel {
    Q_OBJECT
public:
    explicit ClMyImageView(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image);
    bool highlighted() const { return highlighted_; }

    void loadImage();
    void chooseImage();
    void deleteImage();
    // The context menu, made anew on each request.
    QMenu* menuForEvent();
    // Takes the picture of a drop (image data or the first local file); false when there is none.
    bool takeDropped(const QMimeData* data);
    // A picture scaled as records keep it.
    static QImage scaledForRecord(const QImage& image);

signals:
    void imageChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void takeFile(const QString& path);
    void setHighlighted(bool on);
    QImage image_;
    bool highlighted_ = false;
};
