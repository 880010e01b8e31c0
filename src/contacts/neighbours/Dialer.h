#pragma once
#include <QString>

// Dialling a telephone number through the router. The program puts the dial
// dialog in place (installDialPhone); with the inert one nothing is dialled
// and the dial commands stay disabled.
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
