#pragma once
// The entry row of the sheet grids: a row of boxes above a Griglia, edited as a
// working copy of the sheet's linked rows.
//
// - a click on a data row highlights it and keeps its number in a hidden
//   position box: the next insert goes there, in front of it;
// - a double click takes the row out into the entry boxes (it leaves the grid);
// - the insert puts the entry row back at the kept position, or at the end when
//   the box is empty or 0; a position past the end appends;
// - a double click on any grid sharing the same flag suspends the clicks of all
//   of them until one of them gets the focus again;
// - a row taken out is held in the entry boxes until it is put back; it is never
//   dropped without a word: taking out another row, or the sheet's save
//   (rilasciaTutte), first asks whether to put it back (Si, through the window's
//   ">>", `rimetti`), to leave it out (No: the row is removed) or to stop (Annulla).
//
//     m_riga = new RigaDiInserimento(ui->GrigliaRiferimenti, ui->IndiceRigaRiferimenti, &doppioClick, this);
//     m_riga->impostaRipresa({{4, ui->descrizione}, {5, ui->Spesa}});
//     m_riga->scrivi = [this](Griglia &g, int r) { g.setTextMatrix(r, 4, ui->descrizione->text()); ... };
//     m_riga->dopoModifica = [this] { FormattaGrigliaRiferimenti(); ... };
//     connect(ui->InserisciRiferimento, &QPushButton::clicked, this, [this] { if (controlla()) m_riga->inserisci(); });
//
// Nothing here touches the database: the sheet's save writes what the grid holds.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class Griglia;
class QLineEdit;
class QWidget;

class RigaDiInserimento : public QObject {
    Q_OBJECT

public:
    // The plain highlight, or the form that gives the previous row back its own colour.
    enum class Evidenziazione { Semplice, ConColore };

    // An entry box and the grid column it shows.
    struct Campo {
        int colonna;
        QWidget *casella;
    };

    // posizione: the hidden position box; doppioClick: the flag shared by the
    // grids of one window (may be null: the row keeps its own).
    RigaDiInserimento(Griglia *griglia, QLineEdit *posizione, bool *doppioClick, QObject *parent = nullptr);

    // Columns copied into the entry boxes by the double click, as the grid shows them.
    // Each box given selects what it holds when the focus arrives from the keyboard or
    // the program, so a key typed replaces it.
    QList<Campo> ripresa;
    void impostaRipresa(QList<Campo> campi);
    // Column renumbered 1..n after every insert and take-out (-1: none).
    int colonnaNumero = 2;
    // Column that receives the position the row was inserted at, 0 when it was
    // appended (-1: none).
    int colonnaPosizione = 3;
    // Column of the stored row's key (-1: none): a row taken out and put back keeps it,
    // so the save sees a row corrected, not one removed and one added.
    int colonnaChiave = -1;
    // The grid was filled again: a row taken out before belongs to it no more (its key
    // names no row of it), nothing is held.
    void dimenticaRipresa()
    {
        m_chiaveRipresa.clear();
        m_trattenuta = false;
    }
    // An appended row writes its own number into the position box and the
    // position column (the parts grid), instead of leaving 0.
    bool numeraInCoda = false;
    // The click only highlights: the position box is left alone, so the next insert
    // goes at the end (or where a double click took a row from).
    bool clicSoloEvidenzia = false;
    Evidenziazione evidenziazione = Evidenziazione::Semplice;
    QColor coloreEvidenziazione = QColor(0xC0, 0xC0, 0xFF);   // &HFFC0C0
    // The window's search guard, set while the double click fills the entry boxes.
    bool *guardia = nullptr;

    // Writes the entry row into the new grid row (the cells the window fills).
    std::function<void(Griglia &griglia, int riga)> scrivi;
    // The window's ">>" for this row: its checks, then inserisci(). Unset: inserisci().
    std::function<void()> rimetti;
    // The entry box whose text names a held row in the question (none: no name).
    QWidget *nome = nullptr;
    // After a row went in or came out: formatting, totals, sheet price.
    std::function<void()> dopoModifica;

    // The insert, once the window has checked its entry row. Returns the new row.
    int inserisci();
    // The click on the current row (skipped while the double-click flag is set).
    void clic();
    // Takes the current data row out into the entry boxes; 0 on the title row, or when
    // the row held before stays held (its question answered Annulla, or its put-back
    // refused by the window's checks).
    int doppioClic();

    // Before the row held in the entry boxes (taken out, not put back yet) would be
    // lost: the question above. True when the caller may go on (nothing held, the row
    // put back, or left out by the user's No).
    bool rilascia();
    // The same for every entry row of a window (its panels' included), in their order:
    // false at the first that stops.
    static bool rilasciaTutte(const QObject *finestra);
    // The question, naming the row by `nome`'s text (may be empty).
    static QString domanda(const QString &nome);

    Griglia *griglia() const { return m_griglia; }
    bool doppioClickInCorso() const { return *m_doppio; }
    void azzeraDoppioClick() { *m_doppio = false; }

    // Number written 1..n into colonnaNumero.
    void rinumera();

    // Text of an entry box whatever its kind (line edit, combo box, check box as "1"/"0").
    static QString testo(const QWidget *casella);
    static void impostaTesto(QWidget *casella, const QString &testo);

signals:
    void inserita(int riga);
    void ripresaRiga(int riga);

private:
    Griglia *m_griglia;
    QPointer<QLineEdit> m_posizione;
    bool m_doppioProprio = false;
    QString m_chiaveRipresa;
    bool m_trattenuta = false;
    int m_ultimaInserita = 0;
    bool *m_doppio;
};
