#pragma once
#include "framework/StoreFixture.h"
#include "framework/dialog/DialogSession.h"
#include "framework/store/DictStore.h"

#include <memory>
#include <vector>

// The window of a dialog as a test sees it: what it was asked to show.
class FakeDialogWindow : public DialogSession::Window {
public:
    QObject* modalWindow() const override { return nullptr; }
    QString modalName() const override { return QStringLiteral("TestDialog"); }
    void closeBox() override
    {
        if (session) session->finish(ExitCancel);
    }
    void showDialog(const DialogButtons& b, bool modal) override
    {
        shown.push_back(b);
        lastModal = modal;
        visible = true;
    }
    void hideDialog() override { visible = false; }
    void keepLastButton(uint8_t exitCode) override { lastButton = exitCode; }

    DialogSession* session = nullptr;
    std::vector<DialogButtons> shown;
    bool lastModal = false;
    bool visible = false;
    int lastButton = -1;  // the last exit the window kept
};

// A sync list of persons and one dialog on it.
class DialogFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        store = std::make_unique<DictStore>(QStringLiteral("Person"), recordsWithLinks({1, 2, 3}));
        store->setSetDeleteFlag(true);
        session = std::make_unique<DialogSession>(window);
        window.session = session.get();
        g.noModal = 0;
    }
    void TearDown() override
    {
        session.reset();
        store.reset();
        StoreFixture::TearDown();
    }
    // Presses a button of the dialog inside its modal run.
    void press(uint8_t code)
    {
        prompts.inDialog(QStringLiteral("TestDialog"), [this, code](QObject*) { session->finish(code); });
    }
    Dict record(Link link) const { return store->dict(store->indexOfLink(link)); }

    FakeDialogWindow window;
    std::unique_ptr<DictStore> store;
    std::unique_ptr<DialogSession> session;
};
