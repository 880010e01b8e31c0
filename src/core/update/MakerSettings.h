#pragma once
#include <QString>
#include <QUrl>

// The maker's name, addresses and pages, settings of the installation
// ("Installation.ini") with the maker's own as defaults.
namespace maker {
QString name();
QString mailAddress();     // the support address
QString homePage();
QString betaPage();
QString socialPage();
// The update and message feed. Only https is fetched; plain http only from
// this machine itself (a test's server), never over the network.
QUrl feedUrl();
bool isFetchableFeedUrl(const QUrl& url);
// Opens one of the maker's pages in the browser: https addresses only.
bool openPage(const QString& address);
// Opens a new mail to the maker's address.
bool openMail();
} // namespace maker
