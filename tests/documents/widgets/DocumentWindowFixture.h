/*
 * Sets up a company whose documents can be laid out and opened in real windows, and undoes it
 * after each test. SetUp fills preferences, form layout, customer and articles, then installs its
 * own members as the global document source and services. The editors a document window would call
 * are replaced by recorders, so opening a line or header leaves an entry in calls instead of a
 * dialog. TearDown reverses this while the members still exist. Derived fixtures must call both
 * methods, SetUp before their own preparation and TearDown after their own cleanup.
 */
#pragma once
#include "documents/DocumentsFixture.h"

#include "core/state/CompanyState.h"
#include "documents/lines/FormArtkl.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/totals/FaktSummen.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/FormularRowView.h"
#include "documents/widgets/FormularWindows.h"
#include "forms/formats/DefaultLayouts.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RecordContext.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "support/Shots.h"

#include <QApplication>
#include <QPointer>

// A company's documents with the installation's form layout, its customer and
// articles, and the real document windows in place.
class DocumentWindowFixture : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        companyState().dataPath = dataFolder();
        prefSetLong(KEY("BorderLeft"), 16);
        prefSetLong(KEY("BorderRight"), 16);
        prefSetLong(KEY("BorderTop"), 5);
        prefSetDouble(KEY("LinesZoll"), 6.0);
        prefSetDouble(KEY("SpaltenZoll"), 12.0);
        prefSetDouble(KEY("FormZoomFaktor"), 1.0);
        // Layout state and record context are global, so they are cleared before and after each
        // test to keep one test's page out of the next.
        lay = LayState();
        clearRecordContext();
        // These globals point at members of this object. TearDown has to reset them, or they would
        // outlive what they point to.
        setFormDocumentSource(&source);
        setDocumentServices(&services);
        setDocumentWindows(&formularWindows());
        Array formats = docs().formularFormatArray();
        // The array is a shared handle: clearing and appending here changes the documents' own
        // list. Afterwards the default layout is its first entry.
        formats.clear();
        formats.append(Value(defaultFormLayout()));
        customer = addSampleCustomer();
        screw = article(QStringLiteral("Schraube M8"), 119);
        drill = article(QStringLiteral("Bohrmaschine"), 11900);
        // The editors are static and shared by the windows, so the old ones are kept for TearDown
        // to put back.
        saved = ClFormular::editors();
        ClFormular::editors().lineEditor = [](int fPos, int64_t index, int disp, bool newEntry) {
            calls.push_back({fPos, index, disp, newEntry});
            return true;
        };
        ClFormular::editors().header = [](int fPos, int, bool) {
            // Header calls carry the fixed values -100 and -1, which tells them from line calls in
            // the same list.
            calls.push_back({fPos, -100, -1, false});
            return true;
        };
        // The list is static and would otherwise still hold the calls of the test before.
        calls.clear();
    }
    void TearDown() override
    {
        // Windows are closed and their pending events handled first, while the services and the
        // form source they use are still installed.
        formularWindows().closeAll();
        QApplication::processEvents();
        ClFormular::editors() = saved;
        setDocumentWindows(nullptr);
        setDocumentServices(nullptr);
        setFormDocumentSource(nullptr);
        clearRecordContext();
        lay = LayState();
        DocumentsFixture::TearDown();
    }
    // An invoice of the customer with lines alternating screw and drill.
    int document(int lineCount, int kind = FaktKind::rechnung)
    {
        // Even lines are the screw at 119 and odd lines the drill at 11900. Three lines give Pos0
        // screw, Pos1 drill, Pos2 screw, and the names let a test follow a line after reordering.
        // A count of 0 gives a document without lines.
        const int i = addDoc(kind);
        docs().record(i)->fPersLink = int32_t(linkOf(customer));
        docs().record(i)->set(FaktBit::euro, true);
        for (int n = 0; n < lineCount; ++n) {
            Dict l = line(n % 2 ? drill : screw, 100, n % 2 ? 11900 : 119);
            dicSetString(l, KEY("ArtklBezeich"), QStringLiteral("Pos%1").arg(n));
            lines(i).append(Value(l));
        }
        return i;
    }
    ClFormular* open(int i)
    {
        ClFormular* w = formularWindows().getFormularWindow(i);
        QApplication::processEvents();
        return w;
    }
    QStringList lineNames(int i)
    {
        QStringList out;
        for (const Value& v : lines(i).items()) out << dicString(v.toDict(), KEY("ArtklBezeich"));
        return out;
    }
    // The first row of line `line` in the window.
    static int firstRowOf(ClFormular* w, int64_t line)
    {
        // A line may take several layout rows, so the first match is its top row. The result is -1
        // if the line has no row in the current layout.
        const std::vector<LayoutRow>& rows = w->printData().rows;
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].kind == FaktRow::line && rows[size_t(r)].index == line) return r;
        return -1;
    }
    // Returns the first row of the kind, or -1. Row numbers are valid for the current layout only
    // and must be asked for again after a new pass.
    static int rowOfKind(ClFormular* w, int kind)
    {
        const std::vector<LayoutRow>& rows = w->printData().rows;
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].kind == kind) return r;
        return -1;
    }
    // Grabbing renders the widget itself, so windows covering it do not matter.
    void shoot(QWidget* w, const QString& name) { saveShot(w->grab().toImage(), dataFolder(), name); }

    struct Call {
        int fPos;
        int64_t index;
        int disp;
        bool newEntry;
    };
    // Static because the recording editors have no access to the fixture object.
    static inline std::vector<Call> calls;
    FakturFormSource source;
    RealDocumentServices services;
    ClFormular::Editors saved{};
    Dict customer, screw, drill;
};
