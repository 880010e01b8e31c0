#pragma once
#include "core/shell/MessageWindow.h"

#include <QColor>
#include <QDialog>

class QTextEdit;

// The message window: time-stamped, coloured lines collected during the run.
class ClErrorWindow : public QDialog, public MessageWindow {
    Q_OBJECT
public:
    explicit ClErrorWindow(QWidget* parent = nullptr);

    // The window, titled "<program> <version> / Information", shows the line and comes to the front.
    void appendLine(const QString& text, const QColor& color) override;
    void bringToFront() override;

    // Appends "\n<date> <time>: " and the text in the colour (invalid = normal text colour).
    void setText(const QString& text, const QColor& color = QColor());
    QString plainText() const;
    QTextEdit* textView() const { return textView_; }

public slots:
    void clear();
    void ok();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QTextEdit* textView_;
};
