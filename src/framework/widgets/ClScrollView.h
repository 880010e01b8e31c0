#pragma once
#include <QScrollArea>

// A scroll view that pages with the keyboard: a line is 30 pixels, the arrow
// keys move two lines, Home goes to the top and End to the bottom.
class ClScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ClScrollView(QWidget* parent = nullptr);
    static constexpr int lineStep = 30;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
