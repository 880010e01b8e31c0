/*
 * Runs one operation over several documents, either output or completion. Both turn the table
 * indices into Links first and look each document up again just before using it, because the work
 * may move or remove records. stapelausgabe checks all recipients and asks for the mail subject
 * before the first output, so cancelling there leaves nothing half done. While one document is
 * being output, the shared BatchMailState carries the batch's size and send choice.
 */
#include "documents/batch/BatchOutput.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/messages/MessageBoxes.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/functions/FaktTitle.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktLookups.h"
#include "documents/window/DocumentCommands.h"

#include <QFileInfo>

BatchMailState& batchMailState()
{
    static BatchMailState state;
    return state;
}

QString batchAttachmentNames()
{
    QStringList names;
    for (const QString& path : batchMailState().attachments) names << QFileInfo(path).fileName();
    return names.join(QStringLiteral(" & "));
}

namespace {
bool isMailMode(OutputMode mode) { return mode == OutputMode::mailPdf || mode == OutputMode::mailText; }

// The documents by Link: an output may move records of the table.
std::vector<Link> linksOf(Documents& docs, const std::vector<int>& indices)
{
    std::vector<Link> links;
    // An index without a record is dropped, so the result can be shorter than the input.
    for (int i : indices)
        if (const FaktRecord* r = docs.record(i)) links.push_back(Link(uint32_t(r->f_link)));
    return links;
}

// Resets the batch's share of the mail state whatever way one output ends.
struct BatchPosition {
    // Lives for one document's output; the destructor restores the values for a single document
    // even when the output fails or returns early.
    BatchPosition(int64_t count, bool sendNow)
    {
        batchMailState().count = count;
        batchMailState().sendNow = sendNow;
    }
    ~BatchPosition()
    {
        batchMailState().count = 1;
        batchMailState().sendNow = false;
    }
};

// Every customer is there; in the mail modes a missing address may be passed over.
bool checkRecipients(Documents& docs, const std::vector<Link>& links, OutputMode mode)
{
    for (Link link : links) {
        // The index needs no check here: the Links were collected just before and nothing has been
        // output yet.
        const int i = findFakturByLink(docs, link);
        const std::optional<Dict> person = pers4Link(persons(), Link(uint32_t(docs.record(i)->fPersLink)));
        // A missing customer stops the batch in every mode, whereas a missing mail address only
        // leads to a question.
        if (!person) {
            errBox(QStringLiteral("||Empfänger fehlt"));
            return false;
        }
        // The address the output itself mails to (invoice or delivery address).
        if (isMailMode(mode) && faktMailAddressee(docs, i).address.trimmed().isEmpty()
            && askBox(QStringLiteral("E-Mail-Adresse von||%1||fehlt").arg(persAdrName1Disp(*person, 0)),
                      QStringLiteral("Abbruch"), QString(), QStringLiteral("Weiter"), BoxAnswer::First)
                   != BoxAnswer::Last)
            return false;
    }
    return true;
}
} // namespace

int stapelausgabe(Documents& docs, const std::vector<int>& indices, OutputMode mode, const BatchSteps& steps)
{
    const std::vector<Link> links = linksOf(docs, indices);
    if (links.empty()) return 0;
    if (!checkRecipients(docs, links, mode)) return -1;
    bool sendNow = false;
    // Only a mail batch of two or more asks for the subject. If the caller gave no askSubject,
    // such a batch counts as cancelled.
    if (isMailMode(mode) && links.size() >= 2 && (!steps.askSubject || !steps.askSubject(&sendNow))) return -1;

    // The count is fixed at the start, so documents removed during the run are still included in
    // it.
    const int64_t count = int64_t(links.size());
    for (size_t n = 0; n < links.size(); ++n) {
        const int i = findFakturByLink(docs, links[n]);
        if (i < 0) continue;  // removed meanwhile (a received deletion)
        const int batchPos = n == 0 ? 1 : 2;
        int result = -1;
        {
            // The inner block ends the batch state before the error box below can open.
            BatchPosition position(count, sendNow);
            // outputFaktur calls this back with the index and title to deliver. The two mail modes
            // are served here and every other mode goes to steps.deliver; without that function
            // the delivery reports failure.
            result = outputFaktur(docs, i, mode, batchPos, [&](int at, const QString& title) {
                FaktMailBatch batch;
                batch.count = int(batchMailState().count);
                batch.sendNow = batchMailState().sendNow;
                batch.extraAttachments = batchMailState().attachments;
                if (mode == OutputMode::mailPdf) return mailFakturPdf(docs, at, title, batch);
                if (mode == OutputMode::mailText) return mailFakturText(docs, at, title, batch);
                return steps.deliver && steps.deliver(at, title, batchPos);
            });
        }
        // The output may have moved the record, so the old index must not be used for the message
        // or the change mark.
        const int at = findFakturByLink(docs, links[n]);
        if (result < 0) {
            // If the document has vanished meanwhile, the message appears with an empty name.
            const QString name = at >= 0 ? faktTitle(docs, at, docs.record(at)->fStatus) : QString();
            errBox(QStringLiteral("Die Ausgabe endet bei|%1||Die Formulare davor sind ausgegeben, die folgenden "
                                  "nicht.")
                       .arg(name));
            return -1;
        }
        if (at >= 0) markFakturChanged(docs, at);
    }
    return 0;
}

int erledigeFakturen(Documents& docs, const std::vector<int>& indices)
{
    int done = 0;
    for (Link link : linksOf(docs, indices)) {
        const int i = findFakturByLink(docs, link);
        // A refused or vanished document is not counted, and the loop goes on to the next one.
        if (i >= 0 && erledigeFaktur(docs, i)) ++done;
    }
    return done;
}
