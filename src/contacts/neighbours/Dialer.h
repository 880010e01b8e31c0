#pragma once
#include <QString>

// Dialling a telephone number through the router. The dialling dialog
// implements it with its own issue; until then nothing is dialled.
class Dialer {
public:
    virtual ~Dialer() = default;
    // Opens the dial dialog for a number, showing the person's two name lines.
    virtual void openDialPhone(const QString& name1, const QString& name2, const QString& tel) = 0;
};

Dialer& dialer();
void setDialer(Dialer* d);  // nullptr restores the inert one

class InertDialer : public Dialer {
public:
    void openDialPhone(const QString&, const QString&, const QString&) override {}
};
