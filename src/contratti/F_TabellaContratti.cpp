/*
 * Edits the model contracts: one is picked by name, shown, then stored or deleted. A pick in the
 * incremental search leads to a read by key, which fills the text boxes and the key box. That key
 * box then steers the other actions: a key the archive still knows means a change to that model,
 * any other is saved as 0, and deletion stops when there is none. m_ricercaInCorso is shared with
 * the search by address and is raised while a model is shown or the boxes are emptied.
 */
#include "contratti/F_TabellaContratti.h"
#include "ui_F_TabellaContratti.h"

#include "contratti/Contratti.h"
#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/RicercaIncrementale.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"

#include <QScopedValueRollback>

using namespace contratti;

F_TabellaContratti::F_TabellaContratti(QWidget *parent) : Finestra(parent), ui(new Ui::F_TabellaContratti)
{
    ui->setupUi(this);
    RicercaIncrementale::Definizione modelli;
    modelli.tabella = QStringLiteral("TabellaContratti");
    modelli.campoRicerca = QStringLiteral("NomeContratto");
    modelli.vociMinime = 0;
    m_ricerca = new RicercaIncrementale(ui->NomeContratto, ui->IndiceContratto, &m_ricercaInCorso, modelli, this);
    m_ricerca->collega();
    m_ricerca->impostaGestoreErrori(
        [](const db::DbError &e) { Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico); });
    connect(m_ricerca, &RicercaIncrementale::scelto, this,
            [this](const QString &, int p) { NomeContratto_Click(p); });
    connect(ui->Nuovo, &QPushButton::clicked, this, &F_TabellaContratti::Nuovo_Click);
    connect(ui->Registra, &QPushButton::clicked, this, &F_TabellaContratti::Registra_Click);
    connect(ui->Cancella, &QPushButton::clicked, this, &F_TabellaContratti::Cancella_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_TabellaContratti::Fine_Click);
}

F_TabellaContratti::~F_TabellaContratti()
{
    // Frees only the structure of pointers; the widgets are children of the window and Qt deletes
    // them with it.
    delete ui;
}

// Both callers take 0 as no model chosen.
qint64 F_TabellaContratti::indice() const { return core::intero(ui->IndiceContratto->currentText()); }

void F_TabellaContratti::NomeContratto_Click(int posizione)
{
    const qint64 chiave = core::intero(m_ricerca->chiave(posizione));
    // Stays empty both when the read fails and when the key has no model; either way the boxes
    // keep what they had, without a message.
    std::optional<Modello> m;
    if (!Archivio::tentaInSilenzio([&] { m = modello(Archivio::apri(), chiave); }) || !m)
        return;
    QScopedValueRollback ricerca(m_ricercaInCorso, true);
    ui->IndiceContratto->setEditText(QString::number(m->indice));
    ui->DescrizioneContratto->setPlainText(m->descrizioneContratto);
    ui->PrestazioniIncluse->setPlainText(m->prestazioniIncluse);
    ui->PrestazioniEscluse->setPlainText(m->prestazioniEscluse);
    ui->Clausole->setPlainText(m->clausole);
    ui->ObblighiCliente->setPlainText(m->obblighiCliente);
}

void F_TabellaContratti::Nuovo_Click()
{
    {
        // The inner block drops the flag again before cerca() runs, so the list is searched afresh
        // with the name already empty.
        QScopedValueRollback ricerca(m_ricercaInCorso, true);
        ui->IndiceContratto->setEditText(QString());
        ui->NomeContratto->setEditText(QString());
        for (QPlainTextEdit *p : {ui->DescrizioneContratto, ui->PrestazioniIncluse, ui->PrestazioniEscluse,
                                  ui->Clausole, ui->ObblighiCliente})
            p->clear();
    }
    ui->NomeContratto->setFocus();
    m_ricerca->cerca();
}

void F_TabellaContratti::Registra_Click()
{
    if (ui->NomeContratto->currentText().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE IL NOME DEL CONTRATTO"), Dialoghi::Icona::Critico);
        return;
    }
    if (!core::controllaCampi({{ui->NomeContratto, QStringLiteral("TabellaContratti"), QStringLiteral("NomeContratto")}}))
        return;
    bool esiste = false;
    const qint64 chiave = indice();
    // A key of 0 skips the read. A key whose model has since gone leaves esiste false, so with 12
    // in the box and no model 12 the save goes ahead with 0 and asks nothing.
    if (!Archivio::tenta([&] { esiste = chiave != 0 && modello(Archivio::apri(), chiave).has_value(); }))
        return;
    if (esiste
        && Dialoghi::messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO ESISTENTE, CONTINUARE?"),
                               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si)
        return;
    // Filled by position: ObblighiCliente comes before Clausole here. All the texts are strings,
    // so a swap would compile and store them in each other's place.
    const Modello m{esiste ? chiave : 0,
                    ui->NomeContratto->currentText(),
                    ui->DescrizioneContratto->toPlainText(),
                    ui->PrestazioniIncluse->toPlainText(),
                    ui->PrestazioniEscluse->toPlainText(),
                    ui->ObblighiCliente->toPlainText(),
                    ui->Clausole->toPlainText()};
    qint64 salvato = 0;
    if (!Archivio::tenta([&] { salvato = salvaModello(Archivio::apri(), m); }))
        return;
    // The key returned goes back into the box, so that a second press finds this model and asks
    // before changing it.
    ui->IndiceContratto->setEditText(QString::number(salvato));
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
}

void F_TabellaContratti::Cancella_Click()
{
    const qint64 chiave = indice();
    if (chiave == 0) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE IL MODELLO DI CONTRATTO DA CANCELLARE"), Dialoghi::Icona::Critico);
        return;
    }
    if (Dialoghi::messaggio(QStringLiteral("EFFETTURARE LA CANCELLAZIONE?"), Dialoghi::Icona::Informazione,
                            Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    // On failure the boxes stay filled, so the deletion can be tried again.
    if (!Archivio::tenta([&] { eliminaModello(Archivio::apri(), chiave); }))
        return;
    Dialoghi::messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
    // Empties the key box, which would otherwise still name the deleted model, and searches the
    // names again.
    Nuovo_Click();
}

void F_TabellaContratti::Fine_Click()
{
    Finestre::scarica(this);
}
