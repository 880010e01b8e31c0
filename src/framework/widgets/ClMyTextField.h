#pragma once
#include <QLineEdit>

// A text field with a length limit that holds for every change: typing,
// pasting, dropping and setting the text. A longer text is cut to the limit
// with a beep (limit 0: none). After each key, and when the field gets the
// focus, it says so (keyed), so that its window can follow the text.
class ClMyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ClMyTextField(QWidget* parent = nullptr);
    qsizetype lenLimit() const { return lenLimit_; }
    void setLenLimit(qsizetype limit);

signals:
    void keyed(ClMyTextField* field);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void enforceLimit();
    qsizetype lenLimit_ = 0;
};
