/*
 * Opens a URL with the desktop's own program for it, but only if it is valid and a web, mail or
 * file one; callers reach this through a replaceable pointer that is never null.
 */
#include "platform/Workspace.h"

#include <QDesktopServices>

namespace {
class DesktopWorkspace : public Workspace {
public:
    bool open(const QUrl& url) override { return isOpenableUrl(url) && QDesktopServices::openUrl(url); }
};

DesktopWorkspace desktop;
Workspace* current = &desktop;
} // namespace

Workspace& workspace() { return *current; }
void setWorkspace(Workspace* w) { current = w ? w : &desktop; }

bool isOpenableUrl(const QUrl& url)
{
    if (!url.isValid()) return false;
    const QString s = url.scheme().toLower();
    return s == QLatin1String("https") || s == QLatin1String("http") || s == QLatin1String("mailto")
        || s == QLatin1String("file");
}
