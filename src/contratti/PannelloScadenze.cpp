// The expiries of the contract sheet: the list, an expiry picked into its boxes, and its
// save compared with what is stored now, or its deletion.
#include "contratti/PannelloScadenze.h"

#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/RegistraScheda.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace contratti {

namespace {

// Called inside the step lambdas below, so that an error while opening the archive ends where the
// step's own errors do.
db::Database &archivio() { return Archivio::apri(); }

void messaggioStop(const QString &testo)
{
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
}

} // namespace

PannelloScadenze::PannelloScadenze(ContestoContratto &contesto, const CaselleScadenze &caselle, QObject *parent)
    : QObject(parent), m_contesto(contesto), ui(caselle)
{
    connect(ui.Command3, &QAbstractButton::clicked, this, &PannelloScadenze::Command3_Click);
    connect(ui.Command4, &QAbstractButton::clicked, this, &PannelloScadenze::Command4_Click);
    connect(ui.Command6, &QAbstractButton::clicked, this, &PannelloScadenze::Command6_Click);
    connect(ui.GrigliaScadenze, &Griglia::click, this, [this](int, int) { GrigliaScadenze_Click(); });
    // A click on an expiry puts its months here: Esc takes back the keys typed over them.
    Eventi::escRimette(ui.Scadenza);
}

// Forgetting the expiry picked matters as much as emptying the boxes: it is the base the next save
// compares with. m_scadenzaMostrata may keep its old value, since it is read only when there is a
// base.
void PannelloScadenze::svuota()
{
    m_scadenzaScelta.reset();
    ui.IndiceScadenza->setEditText(QString());
    ui.Scadenza->clear();
    ui.DescrizioneScadenza->clear();
}

void PannelloScadenze::AggiornaScadenze_Click()
{
    rileggi(ui.GrigliaScadenze, scadenzeSql(), {m_contesto.indice()});
    DimensionaGrigliaScadenze_Click();
}

void PannelloScadenze::DimensionaGrigliaScadenze_Click()
{
    // Only the months are visible, but mostraScadenza reads the hidden columns as well: 0 is the
    // key and 3 the description. Their order must follow the query's.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Mesi Scadenza"), 1500},
        {QString(), 0},
    };
    ui.GrigliaScadenze->impostaColonne(colonne);
}

void PannelloScadenze::GrigliaScadenze_Click()
{
    Griglia *g = ui.GrigliaScadenze;
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    mostraScadenza(g->row());
}

// Takes the expiry from the grid's row without a query, so the row must be a data row of a list
// just read or still current. Command3_Click calls it too, after a save.
void PannelloScadenze::mostraScadenza(int riga)
{
    const Griglia *g = ui.GrigliaScadenze;
    const Scadenza s{core::intero(g->textMatrix(riga, 0)), g->textMatrix(riga, 2), g->textMatrix(riga, 3)};
    ui.IndiceScadenza->setEditText(QString::number(s.indice));
    ui.Scadenza->setText(s.scadenza);
    ui.DescrizioneScadenza->setPlainText(s.descrizione);
    // What the save compares with: the expiry as listed, and as its boxes read it.
    m_scadenzaScelta = s;
    // The boxes are read back because a control can change what it is given: a description stored
    // with "\r\n" comes back from toPlainText with "\n". Compared with the raw value, a text
    // nobody touched would look edited.
    m_scadenzaMostrata = {s.indice, ui.Scadenza->text(), ui.DescrizioneScadenza->toPlainText()};
}

// The checks that need no database come first, then the look-up of the key, the confirmation and
// the save. Each refusal returns before anything is written and leaves the boxes as typed.
void PannelloScadenze::Command3_Click()
{
    const qint64 contratto = m_contesto.indice();
    if (contratto == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE UN CONTRATTO"));
        return;
    }
    if (ui.Scadenza->text().isEmpty()) {
        messaggioStop(QStringLiteral("INSERIRE IL NUMERO DI MESI DELLA SCADENZA"));
        return;
    }
    if (!core::controllaCampi({{ui.Scadenza, QStringLiteral("TabellaScadenzeContratti"), QStringLiteral("Scadenza")}}))
        return;
    // The key comes from the box, whose text can differ from the row last picked; the base below
    // allows for that.
    const qint64 chiave = core::intero(ui.IndiceScadenza->currentText());
    bool esiste = false;
    // With key 0 the test stops at its first half and the archive is not even opened. The step may
    // run again after a lock, which is harmless as it just sets the flag.
    if (!Archivio::tenta([&] { esiste = chiave != 0 && esisteScadenza(archivio(), chiave); }))
        return;
    // The question is asked only when a stored expiry would be changed; a new one goes straight
    // on.
    if (esiste
        && Dialoghi::messaggio(
               QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UNA SCADENZA ASSOCIATA AL CONTRATTO, CONTINUARE?"),
               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si)
        return;
    // An expiry picked from the list is compared with what is stored now; one deleted
    // meanwhile is offered to be stored again.
    const Scadenza mia{chiave, ui.Scadenza->text(), ui.DescrizioneScadenza->toPlainText()};
    // The picked expiry is the base only while the key box still holds its key. With 12 picked and
    // 15 typed over it there is no base, and 15 is handled by whether it exists.
    const std::optional<Scadenza> base =
        chiave != 0 && m_scadenzaScelta && m_scadenzaScelta->indice == chiave ? m_scadenzaScelta : std::nullopt;
    // With no base, what was shown is set equal to what is typed, so the two do not differ.
    const Scadenza mostrata = base ? m_scadenzaMostrata : mia;
    // With a base, the messages name the expiry by the months it had in the list, not by those
    // just typed.
    const core::NomiRegistrazione nomi =
        core::nomiDescritti(QStringLiteral("LA SCADENZA DI ") + (base ? base->scadenza : mia.scadenza)
                                + QStringLiteral(" MESI DEL CONTRATTO N.RO ") + m_contesto.numeroContratto(),
                            {}, tracciatoScadenza());
    const auto fine = core::registraFondendo(
        [&](const core::Scelte &scelte) {
            // The typed key is kept when there is a base, even if that record has gone meanwhile,
            // or when the key exists. Otherwise 0 replaces it: a typed 15 that matches no record
            // is not used as a key.
            return salvaScadenza(archivio(), contratto, base, mostrata, base || esiste ? mia : Scadenza{0, mia.scadenza, mia.descrizione}, scelte);
        },
        nomi);
    if (fine.fermata == core::Esito::Fermata) {
        messaggioStop(QStringLiteral("IL CONTRATTO NON E' PIU' IN ARCHIVIO: SCADENZA NON REGISTRATA"));
        return;
    }
    if (!fine.salvato)
        return;
    // The key is taken from the record saved, since an expiry passed with key 0 has no usable one
    // in the box.
    const qint64 registrata = fine.salvato->indice;
    ui.IndiceScadenza->setEditText(QString::number(registrata));
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    AggiornaScadenze_Click();
    // The boxes show the expiry as stored, so that its next save compares with it.
    const Griglia *g = ui.GrigliaScadenze;
    // After the new reading the row is found by its key, because its position may have changed.
    for (int r = 1; r < g->rows(); ++r)
        if (core::intero(g->textMatrix(r, 0)) == registrata)
            mostraScadenza(r);
}

void PannelloScadenze::Command4_Click()
{
    const qint64 chiave = core::intero(ui.IndiceScadenza->currentText());
    if (chiave == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE UNA SCADENZA"));
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = esisteScadenza(archivio(), chiave); }))
        return;
    // An expiry already gone needs neither question nor deletion, and ends like one deleted here:
    // message, list read again, boxes emptied. Answering no, or a database error, returns before
    // the list and boxes are touched.
    if (esiste) {
        if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE LA SCADENZA SELEZIONATA?"),
                                Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
            != Dialoghi::Risposta::Si)
            return;
        if (!Archivio::tenta([&] { eliminaScadenza(archivio(), chiave); }))
            return;
    }
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    AggiornaScadenze_Click();
    Command6_Click();
}

// With no expiry picked and the key box empty, the next save has no base to compare with.
void PannelloScadenze::Command6_Click()
{
    svuota();
    ui.Scadenza->setFocus();
}

} // namespace contratti
