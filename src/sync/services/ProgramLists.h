#pragma once

class SyncSite;

// The lists of the running company that travel, in pass order, each under its
// command: the person groups and projects, the payment methods and the persons
// (from the persons file), the article groups and the articles (from the
// articles file). The lists of later modules join here as they come.
void addProgramLists(SyncSite& site);
