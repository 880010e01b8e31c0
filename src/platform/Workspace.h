#pragma once
#include <QUrl>

// Hands addresses and files to the desktop. Only http, https, mailto and local
// files are ever passed on.
class Workspace {
public:
    virtual ~Workspace() = default;
    virtual bool open(const QUrl& url) = 0;
};

Workspace& workspace();
void setWorkspace(Workspace* w);  // nullptr restores the desktop's
bool isOpenableUrl(const QUrl& url);
