#include "framework/widgets/RecordDumpWindow.h"

#include "core/richtext/TextAttributes.h"
#include "framework/widgets/ClEditor.h"

QWidget* showRecordDump(const QString& title, const QString& text)
{
    // A text of nobody's: it can be saved to a file, not taken anywhere.
    RichText dump;
    Dict attributes;
    attributes.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Courier"), 11, std::nullopt}));
    dump.append(text, attributes);
    return openEditorWithString(dump, title, nullptr);
}
