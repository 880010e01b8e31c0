#pragma once
#include <QColor>
#include <QDialog>

class QTextEdit;

// The message window: time-stamped, coloured lines collected during the run.
class ClErrorWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClErrorWindow(QWidget* parent = nullptr);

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
