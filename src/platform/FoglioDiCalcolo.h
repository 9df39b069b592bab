#pragma once
// Writing rows into a copy of a spreadsheet template (Office Open XML workbook).
//
//     FoglioDiCalcolo foglio;
//     if (!foglio.apri(modello))                       // reads the template, finds "Foglio1"
//         return mostra(foglio.erroreModello("repxls"));
//     for (const auto &r : righe)                      // one open, many rows, one save
//         if (!foglio.aggiungiRiga({{1, Cella::Testo, r.numero},
//                                   {2, Cella::Data, r.data},
//                                   {4, Cella::Numero, r.prezzo}}))   // first row with A empty
//             return mostra(foglio.errore());
//     if (!foglio.salvaCome(destinazione))             // temporary file beside it, then rename
//         return mostra(foglio.errore());
//
// Columns count from 1 (A). A row is free when every column given to
// aggiungiRiga as "must be empty" (column A unless told otherwise) holds no value
// and no empty text; rows are searched from 1 to 32767. Cells are written with
// the style the template gives them (cell, row or column); a date whose style
// has no date format gets a copy of that style with day/month/year added, so
// borders, fills and fonts stay. Formula cells count as filled. Once rows are
// written, every formula of the workbook loses its saved result and the
// workbook asks its reader to calculate on load: a template's totals show the
// rows written, not the template's own zero (the saved order of calculation is
// left out, the reader makes it again). Every other part of the template
// is copied unchanged. A null value writes an empty text, or a cell without
// value for the other kinds.
//
// libxlsxwriter bundles a minizip whose symbols clash with QuaZip's: it must
// never be linked into a program that uses this class. The delivered templates
// are made by the separate tool platform/modelli/CreaModelli.c.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

struct Cella {
    enum Tipo { Testo, Data, Intero, Numero };
    int colonna = 1;
    Tipo tipo = Testo;
    QVariant valore;
};

class FoglioDiCalcolo
{
public:
    static constexpr int UltimaRiga = 32767;

    // Reads the template and its sheet; false with errore() when the file is
    // missing, is not a workbook or has no sheet of that name.
    bool apri(const QString &modello, const QString &nomeFoglio = QStringLiteral("Foglio1"));

    // The first row from 1 whose given columns are all empty, 0 when none is.
    int primaRigaLibera(const QList<int> &colonneVuote = {1}) const;

    // Writes the cells into the first free row; returns the row, 0 (with
    // errore()) when no row up to UltimaRiga is free.
    int aggiungiRiga(const QList<Cella> &celle, const QList<int> &colonneVuote = {1});

    // Writes the cells into the given row.
    void scrivi(int riga, const QList<Cella> &celle);

    // Writes the workbook to a temporary file beside the target and renames it
    // over the target; on failure an earlier file of that name stays as it was.
    bool salvaCome(const QString &destinazione);

    QString errore() const { return m_errore; }

    // What the user is told when apri failed, for the template of that name:
    // "MODELLO <nome> MANCANTE O NON VALIDO", and for a file that is there (an old
    // binary .xls, an .ods, a workbook without the sheet) what the program reads.
    QString erroreModello(const QString &nome) const;

    // "A", "B", ..., "AA" for 1, 2, ..., 27.
    static QString lettereColonna(int colonna);

private:
    struct Parte {
        QString nome;
        QByteArray dati;
    };
    bool vuota(int riga, int colonna) const;
    bool leggiFoglio(const QByteArray &xml);
    bool leggiStili(const QByteArray &xml);
    bool leggiTesti(const QByteArray &xml);
    bool leggiRelazioni(const QString &cartella, const QByteArray &rels, QHash<QString, QPair<QString, QString>> &perId);
    QByteArray foglioScritto(const QByteArray &modello);
    QByteArray stiliScritti();
    void libroDaCalcolare(QList<Parte> &parti) const;
    int stileData(int stileBase);
    int stileColonna(int colonna) const;

    QList<Parte> m_parti;
    int m_indiceFoglio = -1;
    int m_indiceStili = -1;
    int m_indiceLibro = -1;
    int m_indiceRelLibro = -1;
    int m_indiceCatena = -1;                // the order of calculation a spreadsheet program saved
    int m_indiceTipi = -1;                  // [Content_Types].xml
    QList<int> m_indiciFogli;               // every worksheet of the workbook
    QString m_nomeFoglio;
    bool m_modelloMancante = false;
    QString m_errore;

    // Column numbers holding a value, per row, as read from the template.
    QHash<int, QList<int>> m_occupate;
    QHash<int, int> m_stileRiga;           // row -> style of a formatted row
    QList<std::tuple<int, int, int>> m_stiliColonne;   // min, max, style
    QList<bool> m_testoCondivisoVuoto;
    // Styles: number format of each cell style, and whether each format is a date.
    QList<int> m_formatoStile;
    QHash<int, QString> m_codiciFormato;
    int m_stiliModello = 0;                 // cell styles the template has
    QHash<int, int> m_stileDataDi;          // template style -> its copy with the date format
    QList<int> m_basiAggiunte;              // template style of each copy, in order; -1 none
    int m_formatoDataAggiunto = -1;
    bool m_formatoDataNuovo = false;

    QMap<int, QMap<int, Cella>> m_scritte;  // row -> column -> cell
    int m_primaLiberaA = 1;                  // the search for column A alone resumes here
};
