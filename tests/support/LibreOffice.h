#pragma once
// A workbook opened by LibreOffice (headless, with a profile of its own so tests
// running side by side do not share one) and read back as it computes it: what a
// firm sees in its spreadsheet program, formulas included.
//
//     LIBREOFFICE_O_SALTA();
//     const auto righe = LibreOffice::righe(file);      // righe[0][6] is G1
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace LibreOffice {

inline QString programma() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// The cells of the sheet (counted from 1) by row and column from 0, values
// unformatted ("3723009.63"); empty, with the reason as a warning, when
// LibreOffice could not convert it.
QList<QStringList> righe(const QString &file, int foglio = 1);

// The file converted by LibreOffice with the filter ("ods", "xls", or a filter
// with its options) into the folder; the path of what it wrote, "" (with the
// reason as a warning) when nothing.
QString converti(const QString &file, const QString &filtro, const QString &cartella);

// The cell named like "G1", "" when outside what was read.
QString cella(const QList<QStringList> &righe, const QString &riferimento);

} // namespace LibreOffice

// scripts/test installs LibreOffice; a machine without it skips, saying so.
#define LIBREOFFICE_O_SALTA()                                                                                \
    do {                                                                                                      \
        if (LibreOffice::programma().isEmpty())                                                               \
            QSKIP("soffice is not installed (Debian package libreoffice-calc-nogui, installed by scripts/test)"); \
    } while (false)
