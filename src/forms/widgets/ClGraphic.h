#pragma once
#include "forms/rows/FormRows.h"
#include "framework/widgets/ClMyWindow.h"

#include <memory>

class ClGraphicView;
class QScrollArea;

// The preview and print window: the laid-out rows as paper pages, each with
// the letterhead of the document they belong to when asked for. It is also
// how documents, reports and lists are printed and saved as PDF.
class ClGraphic : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClGraphic(QWidget* parent = nullptr);
    // The rows (copied, so the caller may go on), the window title, and
    // whether the pages show their letterheads.
    void setData(const FormRows& rows, const QString& header, bool pdf);
    void showWindow(bool bringToFront);
    // Prints with the print panel.
    void print();
    // Prints with the kept print settings, asking with the print panel when
    // showPanel is set; the settings of a print that ran are kept for the next.
    bool printView(bool showPanel);
    // Saves the pages as PDF at the path, without panel and margins; a failure is shown.
    bool savePDF(const QString& path);
    ClGraphicView* graphicView() const { return graphicView_; }
    QScrollArea* scrollView() const { return scrollView_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ClGraphicView* graphicView_;
    QScrollArea* scrollView_;
    std::shared_ptr<const FormRows> rows_;
    bool withBackgrounds_ = false;
};

// Opens a preview window on the rows (the window deletes itself when closed).
ClGraphic* openGraphicWindow(const FormRows& rows, const QString& header, bool pdf);
