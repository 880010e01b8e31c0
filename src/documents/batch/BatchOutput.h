#pragma once
#include "documents/output/FaktMail.h"
#include "documents/output/FaktOutput.h"

#include <QStringList>
#include <functional>
#include <vector>

class Documents;

// What a running batch of outputs tells the output of each of its documents.
// Set per document and reset right after it, so that an output outside a
// batch always sees one document and no sending at once. The attachments
// chosen for batch mails stay until they are emptied or the program quits.
struct BatchMailState {
    int64_t count = 1;
    bool sendNow = false;
    QStringList attachments;
};
BatchMailState& batchMailState();

// The last path components of the batch attachments, joined by " & ".
QString batchAttachmentNames();

// What the caller of a batch brings: the subject dialog of a mail batch of
// two or more documents (false: cancelled; it sets whether the mails go at
// once) and the delivery of one document for print and save as PDF (the
// mail modes mail by themselves). batchPos is 1 for the first document of
// the batch, 2 for every following one.
struct BatchSteps {
    std::function<bool(bool* sendNow)> askSubject;
    std::function<bool(int index, const QString& title, int batchPos)> deliver;
};

// Outputs the documents (table indices, in display order) one after the
// other in the mode. First every customer is checked ("Empfänger fehlt"
// stops before anything is output) and, for mails, a missing address is
// asked about. The first document that is refused or fails ends the batch:
// a message names it, the documents before it stay output, those after it
// are not touched. 0 when every document went out (or there were none), -1
// when the batch was cancelled or ended early.
int stapelausgabe(Documents& docs, const std::vector<int>& indices, OutputMode mode, const BatchSteps& steps);

// Completes the documents in display order (erledigeFaktur: booked,
// stock questions, done). A document whose booking is refused stays open and
// the next one follows. Answers how many were completed.
int erledigeFakturen(Documents& docs, const std::vector<int>& indices);
