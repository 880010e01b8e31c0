/*
 * Announces a version and stores the user's two choices when the window is dismissed.
 * showAnnouncement copies the announcement into the widgets and brings the window forward. Both
 * buttons call close, which QDialog turns into reject and then done, where the state of the boxes
 * goes to rememberUpdateChoice together with the current date. The website button opens a page
 * after that.
 */
#include "core/widgets/ClUpdateWindow.h"

#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/update/MakerSettings.h"
#include "core/widgets/ProgramIcon.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClUpdateWindow::ClUpdateWindow(QWidget* parent)
    : QDialog(parent),
      updateText_(new QLabel(this)),
      isfreeText_(new QLabel(this)),
      noRemindThisVersionCheck_(new QCheckBox(QStringLiteral("Nicht mehr an diese Version erinnern"), this)),
      noShowBetaVersionCheck_(new QCheckBox(QStringLiteral("Keine Beta-Versionen anzeigen"), this)),
      websiteButton_(new QPushButton(QStringLiteral("Zur Webseite …"), this)),
      closeButton_(new QPushButton(QStringLiteral("Schließen"), this))
{
    setObjectName(QStringLiteral("UpdateWin"));
    setWindowTitle(fmt(QStringLiteral("%@ / Update"), g.progName));
    setModal(false);
    updateText_->setObjectName(QStringLiteral("updateText"));
    isfreeText_->setObjectName(QStringLiteral("isfreeText"));
    noRemindThisVersionCheck_->setObjectName(QStringLiteral("noRemindThisVersionCheck"));
    noShowBetaVersionCheck_->setObjectName(QStringLiteral("noShowBetaVersionCheck"));
    websiteButton_->setObjectName(QStringLiteral("websiteButton"));
    closeButton_->setObjectName(QStringLiteral("closeButton"));

    QFont big = updateText_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    updateText_->setFont(big);
    updateText_->setWordWrap(true);
    // Without this QLabel guesses the format and would render text that looks like markup; here it
    // is shown literally.
    updateText_->setTextFormat(Qt::PlainText);
    isfreeText_->setTextFormat(Qt::PlainText);
    isfreeText_->setWordWrap(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(updateText_);
    texts->addWidget(isfreeText_);
    texts->addStretch(1);
    texts->addWidget(noRemindThisVersionCheck_);
    texts->addWidget(noShowBetaVersionCheck_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The roles only decide where the buttons are placed, since the box's own signals are not
    // connected; the clicked connections below do the work.
    buttons->addButton(websiteButton_, QDialogButtonBox::ActionRole);
    buttons->addButton(closeButton_, QDialogButtonBox::RejectRole);
    // Return only closes; the browser opens when asked for.
    closeButton_->setDefault(true);
    // An auto-default button would become the default as soon as it had the focus.
    websiteButton_->setAutoDefault(false);
    connect(closeButton_, &QPushButton::clicked, this, &ClUpdateWindow::updateClose);
    connect(websiteButton_, &QPushButton::clicked, this, &ClUpdateWindow::updateWebsite);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    resize(480, 220);
}

// Sets the text, visibility and check marks anew, as the widgets still hold what an earlier
// announcement left. The check marks are set for hidden boxes too, because done reads both boxes
// whether they are shown or not.
void ClUpdateWindow::showAnnouncement(const UpdateAnnouncement& a)
{
    // Kept in a member because updateWebsite needs it to choose the page, long after the
    // announcement was passed in.
    betaAvailable_ = a.beta;
    updateText_->setText(a.updateText);
    isfreeText_->setText(a.isfreeText);
    // A hidden label takes no room in the layout, so without a note there is no gap.
    isfreeText_->setVisible(!a.isfreeText.isEmpty());
    noRemindThisVersionCheck_->setVisible(a.noRemindVisible);
    noRemindThisVersionCheck_->setEnabled(a.noRemindEnabled);
    noRemindThisVersionCheck_->setChecked(a.noRemindChecked);
    noShowBetaVersionCheck_->setVisible(a.noBetaVisible);
    noShowBetaVersionCheck_->setChecked(a.noBetaChecked);
    show();
    raise();
    activateWindow();
}

void ClUpdateWindow::updateClose() { close(); }

// Closing comes first, so the choices are stored before the page is opened. betaAvailable_ is not
// touched by closing and still belongs to the announcement that was shown.
void ClUpdateWindow::updateWebsite()
{
    close();
    maker::openPage(betaAvailable_ ? maker::betaPage() : maker::homePage());
}

// Stores the choices only while the window is visible, so a second call, or one before the first
// showing, writes nothing. The base call has to stay last: it hides the window, and isVisible
// would then be false.
void ClUpdateWindow::done(int result)
{
    if (isVisible())
        rememberUpdateChoice(g.userDefDic, noRemindThisVersionCheck_->isChecked(), noShowBetaVersionCheck_->isChecked(),
                             dateOfDateTime(programClock().now()));
    QDialog::done(result);
}
