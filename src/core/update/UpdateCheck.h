#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The update check and message feed. The feed is a short text: the release
// record (characters 0 to 19: the packed version in hexadecimal, the date
// "yyyy-MM-dd" from character 9), the beta record (20 to 39, the same) and
// from character 40 the message list (see ClParseXML).
//
// A check runs beside the event loop; its text waits in the request until the
// tick hands it out. The daily check starts on the first working tick of a day
// ("LastVersionCheck"). A failed check is logged and ends the request, so the
// next one can start; a check the user asked for also says so in the message
// window. Nothing of a failure ever shows a box.
class UpdateCheck {
public:
    struct Request {
        int64_t busy = 0;             // above 0 while a download runs
        std::optional<QString> text;  // the downloaded text, until the tick handles it
        bool automatic = false;       // started by the daily check
    };

    // 0 when started, -1 when a check is running already or no downloader is
    // there. The flag is taken first: a user's check while the daily one runs
    // turns that one into the user's.
    int checkForUpdates(bool automatic);
    // The tick's share: the daily check, then the waiting text.
    void tick();
    // Hands out a downloaded text: the announcement of the release record, of
    // the beta record where allowed, then the messages for this version; a
    // message that ends the program asks for the ordinary quit.
    void handleText(const QString& text);

    Request& request() { return request_; }
    // What a quitting message calls (the controller's quit, after the tick).
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

private:
    void delivered(bool ok, const QString& text, const QString& error);
    bool openUpdateWin(const QString& record, bool beta);

    Request request_;
    std::function<void()> quit_;
};

UpdateCheck& updateCheck();
// The menu's "Nach Updates suchen …".
void checkUpdateCommand();
