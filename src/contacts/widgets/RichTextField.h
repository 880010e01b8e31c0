#pragma once
#include "core/values/RichText.h"

#include <QTextEdit>
#include <QWidget>

class QComboBox;
class QFontComboBox;
class QToolButton;

// A record's rich text (info texts, the protected text) in a text field with
// a small bar for font, size, bold, italic, underline, colour and paragraph
// alignment. It shows the stored runs and gives them back as they were
// wherever the user did not change them (see core/richtext/RichTextDocument).
// Pasted pictures are left out: stored rich texts hold none. Its document
// counts as modified once the user changed it after setRichText.
class RichTextField : public QWidget {
    Q_OBJECT
public:
    explicit RichTextField(QWidget* parent = nullptr);

    void setRichText(const RichText& text);
    RichText richText() const;
    bool isEmpty() const;
    QTextEdit* editor() const;

    // The bar's buttons, for tests and for the window's own shortcuts.
    QToolButton* boldButton = nullptr;
    QToolButton* italicButton = nullptr;
    QToolButton* underlineButton = nullptr;
    QToolButton* colorButton = nullptr;
    QToolButton* alignButton = nullptr;
    QFontComboBox* fontBox = nullptr;
    QComboBox* sizeBox = nullptr;

signals:
    void textChanged();

private:
    class Editor;
    void mergeFormat(const QTextCharFormat& format);
    void setAlignment(Qt::Alignment alignment);
    void showFormatOfCursor();
    Editor* edit_ = nullptr;
};
