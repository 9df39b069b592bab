#pragma once
// A RAR 4 archive of stored (uncompressed) files, for the tests of the updater: Debian has
// no RAR writer, and stored files are all a reader needs to be fed.

#include <QByteArray>
#include <QList>
#include <QString>

namespace prova {

struct VoceRar {
    QString nome;            // path inside the archive, "/" or "\" separated
    QByteArray dati;
    quint32 modo = 0100644;  // Unix mode
};

inline quint32 crc32(const QByteArray &dati)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : dati) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray archivioRar(const QList<VoceRar> &voci)
{
    auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xFFFF)); le16(b, quint16(v >> 16)); };
    // A header: its CRC (low 16 bits of CRC-32 over the rest) in front of the rest.
    auto blocco = [&](const QByteArray &resto) {
        QByteArray b;
        le16(b, quint16(crc32(resto) & 0xFFFF));
        return b + resto;
    };
    QByteArray rar("Rar!\x1A\x07\x00", 7);
    QByteArray principale;
    principale.append(char(0x73));
    le16(principale, 0);
    le16(principale, 13);
    le16(principale, 0);
    le32(principale, 0);
    rar += blocco(principale);
    const quint32 dataDos = (quint32(2026 - 1980) << 25) | (1u << 21) | (1u << 16);
    for (const VoceRar &v : voci) {
        const QByteArray nome = v.nome.toUtf8();
        QByteArray h;
        h.append(char(0x74));
        le16(h, 0x8000);                      // sizes follow
        le16(h, quint16(32 + nome.size()));
        le32(h, quint32(v.dati.size()));      // packed
        le32(h, quint32(v.dati.size()));      // unpacked
        h.append(char(3));                    // Unix
        le32(h, crc32(v.dati));
        le32(h, dataDos);
        h.append(char(20));                   // version needed 2.0
        h.append(char(0x30));                 // stored
        le16(h, quint16(nome.size()));
        le32(h, v.modo);
        h += nome;
        rar += blocco(h) + v.dati;
    }
    QByteArray fine;
    fine.append(char(0x7B));
    le16(fine, 0x4000);
    le16(fine, 7);
    rar += blocco(fine);
    return rar;
}

} // namespace prova
