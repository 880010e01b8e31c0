#pragma once

class SyncSite;

// The lists of the running company that travel, each under its command: the
// account groups, accounts, bookings and recurring bookings (from the
// bookkeeping file), the person groups and projects, the payment methods and
// the templates of serial e-mails (from the settings, under the persons
// file's id), the persons (from the persons file), the article groups and the articles
// (from the articles file) and the documents; the pass takes them in that order.
void addProgramLists(SyncSite& site);
