#pragma once
// A full disk for a test, made by the engine itself: while it lives, every connection
// opened afterwards writes through a file layer of the test, and a write that would
// take the files of one folder (its subfolders included) past a number of bytes fails
// as the disk's own does, with SQLITE_FULL. No mount, no root, the same on every machine.
//
//     amb.db().chiudi();                                   // reopened through the layer
//     DiscoPieno disco(amb.cartella(), 64 * 1024);         // 64 KB more, then full
//     ... the program writes, the engine says the disk is full ...
//     disco.libera();                                      // space freed on the disk
//
// Connections opened before it keep writing past the limit: close them first. One at a
// time.

#include <QString>

class DiscoPieno {
public:
    // libero: how many bytes the folder's files may still grow by, counted from now.
    DiscoPieno(const QString &cartella, qint64 libero);
    ~DiscoPieno();
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

    // Space enough from now on, as after the user freed the disk.
    void libera();
    // Full again, with libero bytes left from the folder's size now.
    void riempi(qint64 libero);
    // Writes refused so far.
    int rifiuti() const;
    // What the folder's files take now.
    static qint64 occupato(const QString &cartella);
};
