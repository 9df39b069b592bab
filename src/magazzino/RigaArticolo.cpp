/*
 * Fills the article part of a row-entry line and moves the focus along it. Enter in the code box
 * looks the article up by code, a pick in the description list looks it up by key, and both end in
 * riempi(), which writes the three boxes and emits caricato(). The Uso chosen at construction
 * decides the scope of the searches and where the focus goes. Two free functions tie the serial
 * box to the quantity and the Enter key to inserting the row.
 */
#include "magazzino/RigaArticolo.h"

#include "core/Archivio.h"
#include "record/ControlliValori.h"
#include "core/Eventi.h"
#include "record/Routines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <optional>

namespace magazzino {

namespace {

Ambito ambitoDi(RigaArticolo::Uso uso)
{
    return uso == RigaArticolo::Uso::Noleggio ? Ambito::Apparecchiature : Ambito::Tutti;
}

} // namespace

RigaArticolo::RigaArticolo(QLineEdit *codice, QComboBox *descrizione, QComboBox *indice, QLineEdit *qta, Uso uso,
                           bool *guardia, QObject *parent)
    : QObject(parent), m_codice(codice), m_descrizione(descrizione), m_indice(indice), m_qta(qta), m_uso(uso),
      m_guardia(guardia)
{
    m_ricerca = ricercaArticoli(descrizione, indice, guardia, Campo::Descrizione, ambitoDi(uso), this);
    // The line is a grid row being written: a key typed into a box that holds a value
    // replaces it.
    for (QWidget *w : {static_cast<QWidget *>(codice), static_cast<QWidget *>(descrizione),
                       static_cast<QWidget *>(qta)})
        Eventi::sostituzione(w);
    connect(m_ricerca, &RicercaIncrementale::scelto, this, [this](const QString &, int p) { DescrizioneArticolo_Click(p); });
    Eventi::keyPress(codice, [this](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        CodiceArticolo_Invio();
    });
    Eventi::keyPress(descrizione, [this](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        Eventi::apri(m_qta);
    });
}

qint64 RigaArticolo::indiceArticolo() const
{
    // The key is kept nowhere but in the hidden box's text, so whatever writes that box changes
    // the article of the line.
    return core::intero(m_indice->currentText());
}

bool RigaArticolo::riempi(const std::optional<Articolo> &articolo)
{
    if (!articolo)
        return false;
    m_indice->setEditText(QString::number(articolo->indice));
    m_codice->setText(articolo->codice);
    // After a pick the flag is already true: this rollback puts true back, and the outer one in
    // DescrizioneArticolo_Click restores the earlier value.
    if (m_guardia) {
        QScopedValueRollback blocco(*m_guardia, true);
        m_descrizione->setEditText(articolo->descrizione);
    } else {
        m_descrizione->setEditText(articolo->descrizione);
    }
    emit caricato(articolo->indice);
    return true;
}

bool RigaArticolo::CodiceArticolo_Invio()
{
    std::optional<Articolo> articolo;
    // A lock waits behind the busy notice; another error fills nothing, silently.
    Archivio::tentaInSilenzio([&] { articolo = articoloPerCodice(Archivio::apri(), m_codice->text(), ambitoDi(m_uso)); });
    // A failed look-up and an unknown code end alike: articolo is empty, the boxes keep their
    // contents and the focus goes to the description.
    const bool trovato = riempi(articolo);
    if (trovato && m_uso == Uso::Noleggio) {
        m_qta->setText(QStringLiteral("1"));
        Eventi::apri(m_qta);
    } else {
        m_descrizione->setFocus();
    }
    return trovato;
}

void RigaArticolo::DescrizioneArticolo_Click(int posizione)
{
    {
        // The inner block ends the guard before the focus moves to the quantity; the optional is
        // there because the guard may be null.
        std::optional<QScopedValueRollback<bool>> blocco;
        if (m_guardia)
            blocco.emplace(*m_guardia, true);
        // Written before the look-up, which reads the key back from this box through
        // indiceArticolo().
        m_indice->setEditText(m_ricerca->chiave(posizione));
        // The key read has no scope: the list already holds only what the sheet may take.
        std::optional<Articolo> articolo;
        Archivio::tentaInSilenzio([&] { articolo = articoloPerIndice(Archivio::apri(), indiceArticolo()); });
        riempi(articolo);
    }
    if (m_uso == Uso::Documento)
        Eventi::apri(m_qta);
}

void collegaSeriale(QLineEdit *qta, QLineEdit *seriale)
{
    Eventi::change(qta, [qta, seriale] {
        const bool unPezzo = Val(qta->text()) <= 1;
        if (!unPezzo)
            seriale->clear();
        seriale->setEnabled(unPezzo);
    });
}

void collegaInvioRiga(QLineEdit *prezzo, QLineEdit *seriale, std::function<void()> inserisci)
{
    Eventi::keyPress(prezzo, [seriale, inserisci](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        // Tested at each Enter, since collegaSeriale may have switched the box since the
        // connection.
        if (seriale->isEnabled())
            seriale->setFocus();
        else
            inserisci();
    });
    Eventi::keyPress(seriale, [inserisci](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        inserisci();
    });
}

} // namespace magazzino
