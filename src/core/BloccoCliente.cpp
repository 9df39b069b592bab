/*
 * Keeps a name box, a hidden key box and a set of contact boxes in step with one customer record.
 * A pick in the search list and a hand-back from the customer card both end in carica, which reads
 * the record and fills the boxes while the shared guard flag is set. The contact boxes' handlers
 * test that flag, so m_cambiati gathers only fields changed outside a load. Two globals carry the
 * customer's key to the card and back.
 */
#include "core/BloccoCliente.h"

#include "core/Archivio.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/RicercaIncrementale.h"
#include "core/Scheda.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>
#include <limits>

namespace core {

namespace {

const QString Clienti = QStringLiteral("TabellaContatti");

} // namespace

BloccoCliente::BloccoCliente(QComboBox *cliente, QComboBox *indiceCliente, bool *guardia, QList<Contatto> contatti,
                             QObject *parent)
    : QObject(parent), m_cliente(cliente), m_indiceCliente(indiceCliente), m_guardia(guardia),
      m_contatti(std::move(contatti))
{
    // The search holds the same guard pointer as the block, so the window's flag must outlive
    // both. As a child of the block, the search is deleted with it.
    m_ricerca = new RicercaIncrementale(cliente, indiceCliente, guardia, RicercaIncrementale::clienti(), this);
    m_ricerca->impostaGestoreErrori(
        [](const db::DbError &e) { Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico); });
    m_ricerca->collega();
    connect(m_ricerca, &RicercaIncrementale::scelto, this, [this](const QString &, int p) { Cliente_Click(p); });
    Eventi::keyPress(cliente, [this](int &tasto) { Cliente_KeyPress(tasto); });

    for (const Contatto &c : std::as_const(m_contatti)) {
        if (!dopoInvio && c.campo.compare(QLatin1String("Indirizzo"), Qt::CaseInsensitive) == 0)
            dopoInvio = c.casella;
        const QString campo = c.campo;
        Eventi::change(c.casella, [this, campo] {
            // What the window or the block fills in is not the user's change.
            if (!*m_guardia && !m_cambiati.contains(campo, Qt::CaseInsensitive))
                m_cambiati << campo;
            // Unlike the record above, this runs with the guard set too; a hook that must ignore
            // the program's writes tests for them itself, as collegaAllaScheda does.
            if (modifica)
                modifica();
        });
    }
}

void BloccoCliente::Cliente_KeyPress(int &tasto)
{
    // Enter only moves on: passing through the name changes nothing.
    if (modifica && tasto != Eventi::Invio)
        modifica();
    if (tasto == Eventi::Invio) {
        if (dopoInvio)
            dopoInvio->setFocus();
        tasto = 0;
    }
}

// The picked key goes into the key box first, because indiceCliente() reads it back from there. A
// waiting hand-back wins: a pick of key 7 while the globals hold 12 loads 12.
void BloccoCliente::Cliente_Click(int posizione)
{
    {
        QScopedValueRollback blocco(*m_guardia, true);
        m_indiceCliente->setEditText(m_ricerca->chiave(posizione));
    }
    // A card that handed back no customer (0) leaves the pick to the list.
    carica(Globali::ClienteDaCaricare && Globali::IndiceClienteDaAprire != 0 ? Globali::IndiceClienteDaAprire
                                                                             : indiceCliente());
}

void BloccoCliente::carica(qint64 chiave)
{
    {
        // At the end of this scope the flag returns to its former value, not simply to false, so a
        // load made while the window has it set leaves it set.
        QScopedValueRollback blocco(*m_guardia, true);
        // A lock waits behind the busy notice; another error keeps what was filled so far.
        const auto passo = [&] {
            // Read before any box is written, so a key with no record leaves the boxes as they
            // are; modifica below still runs.
            const auto cliente = caricaCliente(Archivio::apri(), chiave);
            if (!cliente)
                return;
            m_indiceCliente->setEditText(QString::number(cliente->indice));
            scriviTestoIn(m_cliente, cliente->ragSociale);
            for (const Contatto &c : std::as_const(m_contatti))
                scriviTestoIn(c.casella, valoreCliente(*cliente, c.campo));
            m_cambiati.clear();
            if (caricato)
                caricato(*cliente);
        };
        if (mostraErrori)
            Archivio::tenta(passo);
        else
            Archivio::tentaInSilenzio(passo);
    }
    if (modifica)
        modifica();
}

bool BloccoCliente::Form_Activate()
{
    if (!Globali::ClienteDaCaricare || Globali::IndiceClienteDaAprire == 0)
        return false;
    carica(Globali::IndiceClienteDaAprire);
    Globali::ClienteDaCaricare = false;
    Globali::IndiceClienteDaAprire = 0;
    return true;
}

void BloccoCliente::apriSchedaCliente(Modo modo)
{
    if (m_cliente)
        m_cliente->setFocus();
    const qint32 cliente = qint32(indiceCliente());
    apriScheda(
        QStringLiteral("F_Contatti"),
        [cliente] {
            Globali::IndiceClienteDaAprire = cliente;
            Globali::ClienteDaCaricare = true;
        },
        modo);
}

qint64 BloccoCliente::indiceCliente() const
{
    // The block keeps no copy of the key: the text of this box is what says which customer is
    // chosen.
    return intero(m_indiceCliente->currentText());
}

QString BloccoCliente::nome() const
{
    return m_cliente->currentText();
}

CampiCliente BloccoCliente::campi() const
{
    CampiCliente campi;
    for (const Contatto &c : m_contatti)
        campi.append({c.campo, c.casella->text()});
    return campi;
}

std::vector<Casella> BloccoCliente::caselleDaControllare(const QString &tabellaScheda, bool scriveCliente) const
{
    std::vector<Casella> caselle;
    const auto aggiungi = [&](QWidget *casella, const QString &campoScheda, const QString &campoCliente) {
        Casella scheda{casella, tabellaScheda, campoScheda};
        if (!scriveCliente) {
            caselle.push_back(scheda);
            return;
        }
        Casella cliente{casella, Clienti, campoCliente};
        // The narrower field first: its width is the one the user has to keep to.
        const auto larghezza = [](const Casella &c) {
            const int l = larghezzaCampo(c.tabella, c.campo);
            return l > 0 ? l : std::numeric_limits<int>::max();
        };
        // controllaCampi stops at the first failure, so the first entry sets the limit the user is
        // told. With 30 for the sheet and 50 for the customer, the swap puts the sheet's entry
        // first; an unknown width counts as the largest and never goes ahead of a known one.
        if (larghezza(scheda) < larghezza(cliente))
            std::swap(scheda, cliente);
        caselle.push_back(cliente);
        caselle.push_back(scheda);
    };
    aggiungi(m_cliente, QStringLiteral("Cliente"), QStringLiteral("RagSociale"));
    // The box's object name serves as the column name in the sheet's table, so renaming a box
    // changes which field is checked.
    for (const Contatto &c : m_contatti)
        aggiungi(c.casella, c.casella->objectName(), c.campo);
    return caselle;
}

void collegaAllaScheda(BloccoCliente *blocco, Scheda &scheda, std::function<void(const ClienteScheda &)> caricato)
{
    // The hooks hold the sheet by reference, so it must outlive every call the block makes to
    // them.
    blocco->modifica = [&scheda] {
        if (!scheda.scrive())
            scheda.segnaModificato();
    };
    blocco->mostraErrori = true;
    blocco->ricerca()->impostaGestoreErrori({});
    blocco->caricato = [&scheda, caricato = std::move(caricato)](const ClienteScheda &cliente) {
        scheda.azzeraCampiCliente();
        if (caricato)
            caricato(cliente);
    };
}

} // namespace core
