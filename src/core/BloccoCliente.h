#pragma once
// The customer block of the stock-document and rental sheets: the name box that
// searches the customers as the user types, the hidden box of their keys, and the
// contact boxes the window gives, each with the customer field it shows.
//
//     m_cliente = new core::BloccoCliente(ui->Cliente, ui->IndiceCliente, &m_caricamento,
//                                         {{ui->Indirizzo, "Indirizzo"}, {ui->Cap, "Cap"}, {ui->Citta, "Citta"},
//                                          {ui->Provincia, "Provincia"}, {ui->Piva, "Piva"}}, this);
//     m_cliente->modifica = [this] { m_modificato = true; };   // typing, a pick, a contact box changed
//
//     void F_X::Form_Activate() { m_cliente->Form_Activate(); ... }    // hand-back from the card
//     void F_X::Command5_Click() { m_cliente->apriSchedaCliente(core::Modo::Modale); }
//
//     // the checks of the save, then the write-through of what the sheet changed:
//     core::controllaCampi(m_cliente->caselleDaControllare("TabellaMovimentiMagazzino", true));
//     core::AggiungiCliente(db, indice, nome, core::campiDaScrivere(db, indice, campi, cambiati));
//     // after the sheet loaded its own record or saved: m_cliente->azzeraCambiati();
//
// The block leaves the window's other boxes alone; the window's own load fills the
// customer boxes with the guard set, so neither the search nor the change record runs.

#include "core/AperturaSchede.h"
#include "core/ControlliCampi.h"
#include "core/Scheda.h"
#include "record/ScritturaCliente.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;
class RicercaIncrementale;

namespace core {

class BloccoCliente : public QObject {
    Q_OBJECT

public:
    // A contact box and the field of TabellaContatti it shows ("Indirizzo", "Cap",
    // "Citta", "Provincia", "Piva", "InfoTel", "InfoCell", "CodFis").
    struct Contatto {
        QLineEdit *casella;
        QString campo;
    };

    // guardia: the window's loading flag (Caricamento): while it is set a change of the
    // name starts no search and a change of a contact box is not the user's.
    BloccoCliente(QComboBox *cliente, QComboBox *indiceCliente, bool *guardia, QList<Contatto> contatti,
                  QObject *parent = nullptr);

    // Called at every change the user or the block makes to the customer (a key in the
    // name, a pick, a contact box changed).
    std::function<void()> modifica;
    // Where Enter in the name box sends the focus (default: the "Indirizzo" box).
    QWidget *dopoInvio = nullptr;
    // After a customer is loaded into the boxes, with the guard still set (a sheet
    // takes the customer's price list).
    std::function<void(const ClienteScheda &)> caricato;
    // An engine error while a customer is loaded is shown (else only logged); the
    // boxes keep what was filled so far either way.
    bool mostraErrori = false;

    // The load of the entry picked at a position, or of the customer the card handed
    // back; the contact boxes keep their text when no customer is found.
    void Cliente_Click(int posizione);
    // The hand-back from the customer card: loads the customer it showed last. True when
    // a customer was handed back.
    bool Form_Activate();
    // Gives the name box the focus, then opens the customer card on this sheet's customer
    // and waits for its hand-back.
    void apriSchedaCliente(Modo modo);

    qint64 indiceCliente() const;
    QString nome() const;
    // The contact fields as the sheet shows them, and those the user changed since the
    // last load of the customer or of the sheet.
    CampiCliente campi() const;
    QStringList cambiati() const { return m_cambiati; }
    void azzeraCambiati() { m_cambiati.clear(); }

    // The length checks of the customer's texts: against the sheet's table (a field
    // named as its box) and, when the sheet writes the customer through, against the
    // customer's fields too, the narrower one first.
    std::vector<Casella> caselleDaControllare(const QString &tabellaScheda, bool scriveCliente) const;

    RicercaIncrementale *ricerca() const { return m_ricerca; }

private:
    void Cliente_KeyPress(int &tasto);
    void carica(qint64 chiave);

    QPointer<QComboBox> m_cliente;
    QPointer<QComboBox> m_indiceCliente;
    bool *m_guardia;
    QList<Contatto> m_contatti;
    RicercaIncrementale *m_ricerca;
    QStringList m_cambiati;
};

// The block on a sheet of core::Scheda that tracks the customer fields through its
// binding: a key typed in the name, a pick or a hand-back marks the sheet changed (the
// program's own writes do not); a customer loaded resets the fields the sheet changed,
// then caricato runs; a failed load says why, a failed type-ahead keeps its list.
void collegaAllaScheda(BloccoCliente *blocco, Scheda &scheda, std::function<void(const ClienteScheda &)> caricato);

} // namespace core
