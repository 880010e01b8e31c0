#pragma once
#include <QString>

// Values of the installation that a firm may change in one place
// ("<config>/Tavolin2/Installation.ini"); the defaults stand otherwise.
namespace installation {
QString homepage();       // the maker's web site (https only)
QString supportEmail();   // the maker's support address
QString value(const QString& key, const QString& def);
}
