#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The commands of the blocks (`bef`). The low 4 bits of a record command are 0;
// an acknowledgement is the command plus its SyncResult.
constexpr uint32_t BJ_AKN = 1;
constexpr uint32_t BJ_PING = 16;
constexpr uint32_t BJ_SERVER_STATUS = 48;
constexpr uint32_t BJ_CLIENT_STATUS = 64;
constexpr uint32_t SYNC_BUCHUNGEN = 0x30100;
constexpr uint32_t SYNC_KONTEN = 0x30110;
constexpr uint32_t SYNC_PROFIT = 0x30120;
constexpr uint32_t SYNC_AFA = 0x30130;
constexpr uint32_t SYNC_BUCHFORMATE = 0x30140;
constexpr uint32_t SYNC_PERSONEN = 0x30200;
constexpr uint32_t SYNC_PERSGROUP = 0x30210;
constexpr uint32_t SYNC_ZAHLART = 0x30220;
constexpr uint32_t SYNC_PERSFORMATE = 0x30230;
constexpr uint32_t SYNC_EMAILTEXT = 0x30250;
constexpr uint32_t SYNC_ARTIKEL = 0x30300;
constexpr uint32_t SYNC_ARTKLFORMATE = 0x30310;
constexpr uint32_t SYNC_ARTKLGROUP = 0x30320;
constexpr uint32_t SYNC_FAKTUR = 0x30400;
constexpr uint32_t SYNC_FORMULARFORMAT = 0x30410;
constexpr uint32_t SYNC_FAKTFORMATE = 0x30420;
constexpr uint32_t SYNC_SUBSTATUS = 0x30430;
constexpr uint32_t SYNC_ZUSATZTEXT = 0x30440;
constexpr uint32_t SYNC_OSKEREMAIL = 0x30450;
constexpr uint32_t SYNC_REGEL = 0x30600;

// What a receive function answers; added to the command in the acknowledgement.
constexpr int SYNC_RET_OK = 1;
constexpr int SYNC_RET_BOTH_CHANGED = 2;  // named only; never returned
constexpr int SYNC_RET_NO_ACK = 3;        // nothing to acknowledge: no answer is sent
constexpr int SYNC_RET_TARGET_NEWER = 4;
constexpr int SYNC_RET_DIALOG_OPEN = 5;
constexpr int SYNC_RET_WRONG_FILEID = 6;
constexpr int SYNC_RET_MUST_NOT_OCCUR = 7;  // named only; never returned

constexpr uint32_t syncResultBits = 0xF;
constexpr uint32_t commandOf(uint32_t bef) { return bef & ~syncResultBits; }
constexpr uint32_t resultOf(uint32_t bef) { return bef & syncResultBits; }

// The digest an acknowledgement carries in its four bytes (0 from a partner that sends none).
inline uint32_t echoedDigest(const QByteArray& content)
{
    return content.size() >= 4 ? uint32_t(uint8_t(content[0])) | uint32_t(uint8_t(content[1])) << 8
                                     | uint32_t(uint8_t(content[2])) << 16 | uint32_t(uint8_t(content[3])) << 24
                               : 0;
}

// The protocol's name of a result: empty for 0, then "OK", "Beide Seiten sind
// geändert", "Error", "Ziel ist neuer", "Dialog ist offen", "Falsche File-ID",
// "Darf nicht vorkommen".
QString syncResultName(uint32_t result);
