/*
 * Shows the program's name, icon and version line above buttons that lead to the maker's mail,
 * home page and social page. The constructor makes the widgets once, and fill puts in the values
 * that may differ from one showing to the next. fill runs at construction and again in each show
 * event. The link buttons pass on to functions of the maker namespace and leave the window open;
 * only OK closes it.
 */
#include "core/widgets/ClInfoWindow.h"

#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/update/MakerSettings.h"
#include "core/widgets/ProgramIcon.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ClInfoWindow::ClInfoWindow(QWidget* parent)
    : QDialog(parent),
      dateLine_(new QLabel(this)),
      image_(new QLabel(this)),
      emailButton_(new QPushButton(this)),
      homeButton_(new QPushButton(QStringLiteral("Homepage"), this)),
      socialButton_(new QPushButton(QStringLiteral("Soziale Medien"), this)),
      okButton_(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("InfoWin"));
    setModal(false);
    dateLine_->setObjectName(QStringLiteral("dateLine"));
    image_->setObjectName(QStringLiteral("image"));
    emailButton_->setObjectName(QStringLiteral("emailButton"));
    homeButton_->setObjectName(QStringLiteral("homeButton"));
    socialButton_->setObjectName(QStringLiteral("socialButton"));
    okButton_->setObjectName(QStringLiteral("okButton"));
    dateLine_->setTextFormat(Qt::PlainText);
    dateLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    image_->setAlignment(Qt::AlignCenter);

    // Push buttons in a dialog are auto-default, so a link button with the focus would take
    // Return. With that switched off, Return goes to OK from there too.
    for (QPushButton* b : {emailButton_, homeButton_, socialButton_}) b->setAutoDefault(false);
    okButton_->setDefault(true);
    connect(emailButton_, &QPushButton::clicked, this, &ClInfoWindow::sendEmail);
    connect(homeButton_, &QPushButton::clicked, this, &ClInfoWindow::callQuenholtB);
    connect(socialButton_, &QPushButton::clicked, this, &ClInfoWindow::callFacebook);
    connect(okButton_, &QPushButton::clicked, this, &ClInfoWindow::ok);

    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("programName"));
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    name->setFont(big);
    name->setText(g.progName);
    name->setAlignment(Qt::AlignCenter);
    dateLine_->setAlignment(Qt::AlignCenter);

    auto* links = new QHBoxLayout;
    links->addWidget(emailButton_);
    links->addWidget(homeButton_);
    links->addWidget(socialButton_);
    auto* buttons = new QDialogButtonBox(this);
    // The box becomes the parent of the button and places it. Its accepted signal is not
    // connected, so closing rests on the clicked connection to ok above.
    buttons->addButton(okButton_, QDialogButtonBox::AcceptRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image_);
    layout->addWidget(name);
    layout->addWidget(dateLine_);
    layout->addSpacing(8);
    layout->addLayout(links);
    layout->addStretch(1);
    layout->addWidget(buttons);
    fill();
    // Needs fill first, as the icon, version line and address count in the size hint. Each
    // dimension is raised to its minimum on its own: a hint of 500 by 280 gives 500 by 300.
    resize(sizeHint().expandedTo(QSize(440, 300)));
}

// Overwrites the earlier values, so it may run any number of times. The large name label is not
// among them: it keeps the name read in the constructor.
void ClInfoWindow::fill()
{
    setWindowTitle(fmt(loc(QStringLiteral("%@ / Info")), g.progName));
    dateLine_->setText(g.versionLine);
    image_->setPixmap(programIcon().pixmap(128, 128));
    emailButton_->setText(maker::mailAddress());
}

void ClInfoWindow::showEvent(QShowEvent* event)
{
    fill();  // the maker's address is a setting that may have changed
    QDialog::showEvent(event);
}

// Takes the place of QDialog::open, which would make the dialog window-modal; this one stays
// modeless. If the window is already visible, show does nothing and sends no show event, so the
// contents are not refilled, and the other two calls bring it forward.
void ClInfoWindow::open()
{
    show();
    raise();
    activateWindow();
}

void ClInfoWindow::sendEmail() { maker::openMail(); }
void ClInfoWindow::callQuenholtB() { maker::openPage(maker::homePage()); }
void ClInfoWindow::callFacebook() { maker::openPage(maker::socialPage()); }
void ClInfoWindow::ok() { close(); }
