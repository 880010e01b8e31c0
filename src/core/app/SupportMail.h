#pragma once
#include <QString>
#include <QStringList>

class Saver;

// The support mail with the company's data: saves, then hands the data files,
// the settings and the protocol to the mail program, addressed to the maker's
// support. The files go as copies taken right after the save, so the ".old"
// copies beside them stay the previous versions. With the Master switch the
// files themselves go, and the form folder with them unless the mail program
// is Thunderbird ("EmailClient" 1). The mail's system line notes the windows'
// dark mode. Answers the attachments handed over.
QStringList sendEmailWithFiles(Saver& saver, bool darkMode);
// Where the copies of the last support mail lie; emptied at each new one.
QString supportCopyFolder();
