#pragma once
// Texts the editor tests open: RTF as programs on the Mac write it, and a
// form text of the kind a form layout keeps for one document kind.
#include "core/richtext/TextAttributes.h"

#include <QByteArray>

namespace editorfixtures {

// The Mac's text editor: a bold run in a colour of its own between plain ones.
inline QByteArray macTextEditRtf()
{
    return "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
           "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fswiss\\fcharset0 "
           "Helvetica-Bold;}\n"
           "{\\colortbl;\\red255\\green255\\blue255;\\red251\\green2\\blue7;}\n"
           "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c14913\\c0;}\n"
           "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
           "\\deftab720\n"
           "\\pard\\pardeftab720\\partightenfactor0\n\n"
           "\\f0\\fs24 \\cf0 Hallo \n\\f1\\b \\cf2 Welt\n\\f0\\b0 \\cf0 !}";
}

// An older Mac program: the Mac Roman code page, umlauts as "\'hh", a line break in a paragraph.
inline QByteArray macRomanRtf()
{
    return "{\\rtf1\\mac\\ansicpg10000\\cocoartf102\n{\\fonttbl\\f0\\fnil\\fcharset77 LucidaGrande;}\n"
           "{\\colortbl;\\red255\\green255\\blue255;}\n"
           "\\f0\\fs20 \\cf0 Gr\\'9f\\'a7e\\\nM\\'8arz}";
}

// A form text: the head of an invoice with placeholders, tab stops, an
// indented and centred paragraph and a double underline, which the window
// cannot show but the text keeps. Archived texts also keep their fonts'
// flags (`withFlags`), which RTF has no place for.
inline RichText formText(bool withFlags = false)
{
    auto font = [withFlags](const char* name, double size) {
        Dict d;
        d.set(textattr::font(), fontValue(FontChoice{QString::fromLatin1(name), size,
                                                     withFlags ? std::optional<int32_t>(16) : std::nullopt}));
        return d;
    };
    ParagraphFormat columns;
    columns.tabs = {{28.35, AlignLeft}, {340.2, AlignRight}, {425.2, AlignRight, decimalTabTerminators()}};
    columns.headIndent = 14;
    ParagraphFormat centred;
    centred.alignment = AlignCenter;
    centred.paragraphSpacing = 6;

    RichText t;
    Dict head = font("Helvetica-Bold", 14);
    head.set(textattr::paragraph(), paragraphValue(centred));
    t.append(QStringLiteral("<FART> Nr. <FNR>\n"), head);
    Dict line = font("Helvetica", 10);
    line.set(textattr::paragraph(), paragraphValue(columns));
    t.append(QStringLiteral("<KNAME1>\t<FDATUM>\t"), line);
    Dict sum = line.deepCopy();
    sum.set(textattr::underline(), Value::int32(9));
    sum.set(textattr::color(), Value(Color{0.2f, 0.4f, 0.6f, 1.0f}));
    t.append(QStringLiteral("<FBRUTTO>\n"), sum);
    t.append(QStringLiteral("Zahlbar bis <FZAHLDATUM> ohne Abzug."), font("Times-Roman", 11));
    return t;
}

} // namespace editorfixtures
