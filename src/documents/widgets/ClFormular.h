#pragma once
#include "forms/rows/FormRows.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClMyWindow.h"

#include <QPointer>
#include <functional>
#include <cstdint>
#include <set>
#include <vector>

class FormularRowView;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMimeData;
class QAction;

// The window of one open document: the document as it prints, row by row.
// A click on a row opens what made it (a line, the header, the address...),
// lines are selected whole, dragged within and between document windows,
// articles and persons are dropped on it; the toolbar and the header menus
// change kind, sub-state, form layout, payment method, addresses, employee,
// delivery time, additional text and the six display switches. It names its
// document by Link and finds its table index again before every use.
class ClFormular : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClFormular(Link document, QWidget* parent = nullptr);

    Link documentLink() const { return link_; }
    // The document's table index now, -1 when it is gone.
    int fPos() const;
    const FormRows& printData() const { return rows_; }
    FormularRowView* outlineView() const { return view_; }

    // The layout pass; while a drop or a command runs, requests wait for its end.
    void calcDisp();
    void requestLayout();
    // Kind, flags and menus anew, then a layout pass.
    void kindChanged();
    void showInfoline();
    void selectLine(int64_t line);

    // What a click on row `row` at x (points) opens.
    void editRow(int row, double x);
    void editEntry();
    void deleteEntry();
    // A drop at child index (before that row; the row count for the end), copying with `copy`.
    bool dropData(const QMimeData* data, int childIndex, bool copy);
    // The drag of the selected lines; nullptr when no line row is selected.
    QMimeData* dragSelectedLines() const;

    // The dialogs a click opens (tests put recorders in their place).
    struct Editors {
        bool (*lineEditor)(int fPos, int64_t index, int disp, bool newEntry);
        bool (*header)(int fPos, int disp, bool newEntry);
    };
    static Editors& editors();
    // The commands of the action menu on the window's document.
    void duplizieren();
    void duplizierenAlsPreisanfrage();
    void lieferbarkeit();
    void subLager();
    void addLager();
    void recalcPrice();
    void erledigen();
    void erzeugeBestellungen();
    void artikelErsetzen();
    // The article list shows the stock anew after a command moved it.
    static void redrawArticleList();
    // The first marked article of the article list, by Link (0: none); tests put their own in its place.
    static Link (*&markedArticle())();
    // Output of the document (ClFormularOutput.cpp): print, save as PDF, mail
    // with the PDF or issue only, each through outputFaktur; the preview of its pages.
    int outputDocument(int mode);
    // Issues the document (as "Nur fakturieren") with its e-invoice saved
    // through the save panel as what goes out.
    int saveXRechnungDocument();
    void showPreview();
    // The e-invoice's text in an editor window, titled "Vorschau XRechnung.xml".
    void xRechnungVorschau();
    // The document as plain text on the clipboard.
    void copyText();
    // A one-line purchase order saved as the supplier's XML order.
    void kelvXMLBestellung();
    // Issues the document and puts its payment QR text on the clipboard.
    void sepaQRCode();

    // Layout passes so far (one per change).
    int layoutPasses() const { return passes_; }

    // The display switches.
    QCheckBox *showNettoBut = nullptr, *showCur2But = nullptr, *showSkontoBut = nullptr, *showRabattBut = nullptr,
              *showMitgliederBut = nullptr, *showGewichtBut = nullptr;
    QComboBox *formArtPopup = nullptr, *subStatusPopup = nullptr;
    QLabel* infoField = nullptr;
    QMenu *formatMenu = nullptr, *zahlartMenu = nullptr, *rechAdrMenu = nullptr, *liefAdrMenu = nullptr,
          *zusatztextMenu = nullptr, *mitarbeiterMenu = nullptr, *lieferzeitMenu = nullptr;
    QMenu* actionMenu = nullptr;
    QAction *editAction = nullptr, *deleteAction = nullptr, *printAction = nullptr, *mailAction = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolbar();
    void buildActionMenu();
    void connectCommands();
    std::vector<int64_t> selectedLineIndices() const;
    void connectOutputActions();
    void setMenus();
    void fillHeaderMenu(QMenu* menu);
    void setCheckboxes();
    void switchChanged(QCheckBox* box);
    void onKey(QKeyEvent* event);
    void editAdress();
    void editLayout();
    void editFormBundleMember(int row);
    // The document is gone: say so once and close.
    int documentOrClose();
    // A change of the document by a menu or pop-up: found again, laid out once after.
    void changeDocument(const std::function<void(int)>& change);
    struct Batch;

    Link link_;
    FormRows rows_;
    FormularRowView* view_ = nullptr;
    int batch_ = 0;
    bool layoutPending_ = false;
    bool settingUp_ = false;
    std::set<QMenu*> staleMenus_;
    int passes_ = 0;
};
