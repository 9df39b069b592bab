#pragma once
// The article part of a row-entry line (stock document, rented equipment): the code
// box looked up with Enter, the description box that searches the articles as the
// user types, and the hidden box of their keys. Both ways leave the article's key,
// code and description in the line, where the window's row entry reads them.
//
//     // stock document: every article; Enter on a code goes on to the description
//     m_articolo = new magazzino::RigaArticolo(ui->CodiceArticolo, ui->DescrizioneArticolo,
//                                              ui->IndiceArticolo, ui->Qta,
//                                              magazzino::RigaArticolo::Uso::Documento, nullptr, this);
//     // rental sheet: equipment only, fills under the window's loading flag, a code
//     // found puts "1" into the quantity, selected
//     m_articolo = new magazzino::RigaArticolo(..., magazzino::RigaArticolo::Uso::Noleggio, &m_caricamento, this);
//     connect(m_articolo, &magazzino::RigaArticolo::caricato, this, [this] { ... });
//     const qint64 articolo = m_articolo->indiceArticolo();
//
// No price is looked up: the row's price is typed.

#include "magazzino/Articoli.h"
#include "magazzino/RicercaArticoli.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class RicercaIncrementale;

namespace magazzino {

class RigaArticolo : public QObject {
    Q_OBJECT

public:
    enum class Uso {
        Documento,   // all articles; after a code the focus goes to the description, after a pick to Qta
        Noleggio,    // equipment only; a code found gives Qta "1" selected, a pick keeps the focus
    };

    // guardia: the window's loading flag, set while the line fills the description so
    // that no search runs (null: the search keeps a flag of its own and runs then too).
    RigaArticolo(QLineEdit *codice, QComboBox *descrizione, QComboBox *indice, QLineEdit *qta, Uso uso,
                 bool *guardia, QObject *parent = nullptr);

    // Enter in the code box: the article with that code (none found: nothing filled).
    // True when it was found.
    bool CodiceArticolo_Invio();
    // The pick of the description at a position (a filler entry: key empty, nothing loaded).
    void DescrizioneArticolo_Click(int posizione);

    qint64 indiceArticolo() const;
    RicercaIncrementale *ricerca() const { return m_ricerca; }

signals:
    // An article was put into the line (by code or by pick).
    void caricato(qint64 indice);

private:
    bool riempi(const std::optional<Articolo> &articolo);

    QPointer<QLineEdit> m_codice;
    QPointer<QComboBox> m_descrizione;
    QPointer<QComboBox> m_indice;
    QPointer<QLineEdit> m_qta;
    Uso m_uso;
    bool *m_guardia;
    RicercaIncrementale *m_ricerca;
};

// The serial box follows the quantity: a row of more than one piece carries no serial
// number ("2,5" reads as 2, "1,5" as 1), so the serial is emptied and disabled.
void collegaSeriale(QLineEdit *qta, QLineEdit *seriale);

// Enter in the price goes on to the serial, or inserts the row when the serial is
// disabled; Enter in the serial inserts the row.
void collegaInvioRiga(QLineEdit *prezzo, QLineEdit *seriale, std::function<void()> inserisci);

} // namespace magazzino
