#pragma once
#include <QObject>

// The application controller: starts the client company, runs the company's
// part of the tick, saves and quits.
class ClTavo : public QObject {
    Q_OBJECT
public:
    static ClTavo* adr4c();

    void awakeFromNib();
    // The company's share of every working tick.
    void timer();
    // 0 cancel, 1 quit.
    int applicationShouldTerminate();
    // Asks, then drops the pending sync of every record.
    void clearSyncFlags();
    // The quit command: quits when the controller agrees.
    void quit();

private:
    ClTavo() = default;
    bool awake_ = false;
};
