// The main window's start-up sequence: its steps in order, each under its error rule, and
// what a missing, damaged, full, read-only or newer archive makes of the start.
#include "shell/Avvio.h"
#include "ui_Avvio.h"

#include "configurazioni/F_Configurazioni.h"
#include "configurazioni/Zentaro.h"
#include "core/Archivio.h"
#include "core/Attendere.h"
#include "core/ChiediPassword.h"
#include "core/Configurazione.h"
#include "core/Errori.h"
#include "core/Globali.h"
#include "core/ImmaginiDatabase.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "core/Versione.h"
#include "platform/Dialoghi.h"
#include "schema/Schema.h"
#include "shell/Avviamento.h"
#include "shell/DatiAvvio.h"
#include "shell/Manutenzione.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTime>
#include <QTimer>

namespace {
// Only a database holding every field of every table counts as upgraded, so that a
// failed step of the schema run is tried again.
bool archivioCompleto()
{
    try {
        return schema::archivioCompleto(Archivio::apri());
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return false;
    }
}

// A failure the step passes over goes to the log.
void annotaPassato(const db::DbError &e) { Errori::annota(e); }

const QString MessaggioAggiornamentoIncompleto =
    QStringLiteral("AGGIORNAMENTO NON COMPLETATO: L'ARCHIVIO NON E' STATO AGGIORNATO DEL TUTTO. "
                   "L'AGGIORNAMENTO VERRA' RIPETUTO AL PROSSIMO AVVIO");

// Nested start-ups of the missing-database rule; a database that cannot be created
// must not start them for ever.
int s_ripartenze = 0;
// The damaged file has been told of in this start.
bool s_dannoDetto = false;
// The main window is being brought back after a new database's version check.
bool s_riportata = false;
// The full disk has been told of in this start.
bool s_pienoDetto = false;
// The schema run of an upgrade is under way: a full disk leaves it for the next start.
bool s_aggiornamento = false;

// Marks the schema run under way until the step ends; a full disk keeps the mark for
// its message, which the step's end shows.
auto aggiornamentoInCorso()
{
    s_aggiornamento = true;
    return qScopeGuard([] {
        if (db::Database::istanza().cartellaPiena().isEmpty())
            s_aggiornamento = false;
    });
}

} // namespace

// Seconds on a slow disk or a network share, under the notice that says what is going on.
void Avvio::creaArchivio()
{
    AttesaLavoro attesa(QString::fromLatin1(Archivio::TestoCreazioneInCorso));
    F_Configurazioni::eseguiCreazioneArchivi();
}

// ---- the start-up sequence -------------------------------------------------------

Avvio::Esito Avvio::passo(const std::function<void()> &azione)
{
    // Told the start ends (a damaged file, a full disk): no later step runs, nor writes.
    if (s_dannoDetto || s_pienoDetto)
        return Esito::Fine;
    AttesaBlocco attesa;
    for (;;) {
        try {
            azione();
        } catch (const db::DbError &e) {
            if (e.numero() == db::Bloccato) {
                attesa.pausa();
                continue;
            }
            if (fermaAvvio())
                return Esito::Fine;
            if (e.numero() == db::FileMancante || e.numero() == db::TabellaMancante) {
                archivioMancante();
                return Esito::Fine;
            }
            // Skipped, as the sequence does with any other error; the log keeps it.
            Errori::annota(e);
            return Esito::Avanti;
        } catch (...) {
            Errori::annotaCorrente(QStringLiteral("Avvio.Form_Load"));
            return fermaAvvio() ? Esito::Fine : Esito::Avanti;
        }
        // A step that caught the engine's error itself still stops the sequence.
        return fermaAvvio() ? Esito::Fine : Esito::Avanti;
    }
}

bool Avvio::archivioDanneggiato()
{
    auto &d = db::Database::istanza();
    const QString danno = d.danno();
    if (danno.isEmpty())
        return false;
    if (s_dannoDetto)
        return true;
    s_dannoDetto = true;
    const QString file = d.percorso().isEmpty() ? Globali::PercorsoArchivio : d.percorso();
    // Nothing more is read from the file, nor written to it.
    d.chiudi();
    dannoDaRipristinare(Avviamento::testoArchivioDanneggiato(file, danno));
    return true;
}

bool Avvio::discoPieno()
{
    auto &d = db::Database::istanza();
    const QString cartella = d.cartellaPiena();
    if (cartella.isEmpty())
        return false;
    if (s_pienoDetto)
        return true;
    s_pienoDetto = true;
    const QString testo = db::testoDiscoPieno(
        cartella, s_aggiornamento ? QStringLiteral("riavviare il programma, che ora termina: l'aggiornamento dell'archivio, "
                                                   "non completato, sarà ripetuto al prossimo avvio")
                                  : QStringLiteral("riavviare il programma, che ora termina"));
    s_aggiornamento = false;
    d.chiudi();
    Errori::annota(db::DiscoPieno, testo);
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
    Programma::termina();
    return true;
}

void Avvio::dannoDaRipristinare(const QString &testo)
{
    Errori::annota(db::FormatoNonRiconosciuto, testo);
    if (Dialoghi::messaggio(testo, Dialoghi::Icona::Critico, Dialoghi::Pulsanti::SiNo) == Dialoghi::Risposta::Si) {
        const QString scelto = Dialoghi::scegliFile(Dialoghi::ModoFile::Apri, QStringLiteral("Backup da ripristinare"),
                                                    Percorsi::cartellaBackupAutomatico(), QStringLiteral("Archivi (*.mdb)"));
        bool ripristinato = false;
        if (!scelto.isEmpty()) {
            // The restore unloads this window and shows the main window again, on the
            // backup, once it is in place. Run in a loop of its own, as from the program's
            // loop even before that one starts: the messages it shows in between must not
            // find a program without windows and end it.
            QEventLoop ciclo;
            QTimer::singleShot(0, &ciclo, [&] {
                const QFileInfo fi(scelto);
                ripristinato = Manutenzione::RipristinaBackup(fi.absolutePath(), fi.fileName());
                ciclo.quit();
            });
            ciclo.exec();
        }
        if (ripristinato)
            return;
    }
    Programma::termina();
}

bool Avvio::controllaGiornali()
{
    const auto giornali = Avviamento::ControlloGiornali();
    for (const QString &m : giornali.messaggi) {
        Errori::annota(db::ErroreGenerico, m);
        Dialoghi::messaggio(m, giornali.fermaAvvio ? Dialoghi::Icona::Critico : Dialoghi::Icona::Avviso);
    }
    if (giornali.fermaAvvio)
        Programma::termina();
    return !giornali.fermaAvvio;
}

void Avvio::aggiornamentoImpossibile(const QString &motivo)
{
    const QString testo = Avviamento::testoSolaLetturaDaAggiornare(Globali::PercorsoArchivio, motivo,
                                                                  QString::fromLatin1(Avviamento::Versione));
    Errori::annota(db::ArchivioSolaLettura, testo);
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
    Programma::termina();
}

bool Avvio::archivioPiuRecente()
{
    if (!QFileInfo::exists(Globali::PercorsoArchivio))
        return false;
    QString versione;
    try {
        versione = schema::versioneArchivio(Archivio::apri());
    } catch (const db::DbError &e) {
        // Not readable: the steps that follow say why.
        Errori::annota(e);
        return false;
    }
    if (confrontaVersioni(versione, QString::fromLatin1(Avviamento::Versione)) <= 0)
        return false;
    const QString testo = Avviamento::testoArchivioPiuRecente(Globali::PercorsoArchivio, versione,
                                                             QString::fromLatin1(Avviamento::Versione));
    Errori::annota(db::ErroreGenerico, testo);
    if (Dialoghi::messaggio(testo, Dialoghi::Icona::Critico, Dialoghi::Pulsanti::SiNo) == Dialoghi::Risposta::Si) {
        // The updater reads this workstation's program and version from the hand-over file.
        Avviamento::ScriviProgrammaInf(QString::fromLatin1(Avviamento::Versione));
        Avviamento::AvviaDownload();
    }
    Programma::termina();
    return true;
}

void Avvio::archivioMancante()
{
    if (s_ripartenze > 0)
        return;
    ++s_ripartenze;
    creaArchivio();
    if (const QString motivo = Archivio::motivoNonCreato(); !motivo.isEmpty()) {
        Dialoghi::messaggio(Archivio::testoNonCreato(motivo), Dialoghi::Icona::Critico);
        --s_ripartenze;
        return;
    }
    Dialoghi::messaggio(QString::fromLatin1(Archivio::TestoCreato), Dialoghi::Icona::Informazione);
    passo([this] { ControllaVersione(QString::fromLatin1(Avviamento::Versione)); });
    Finestre::scarica(this);
    Finestre::mostra<Avvio>();
    --s_ripartenze;
}

void Avvio::Form_Load()
{
    db::Database::istanza().dimenticaDanno();
    db::Database::istanza().dimenticaDiscoPieno();
    s_dannoDetto = false;
    s_pienoDetto = false;
    // 3-4: program folder and shared folder.
    if (passo([] {
            if (Globali::PercorsoProgramma.isEmpty())
                Globali::PercorsoProgramma = QCoreApplication::applicationDirPath();
        }) == Esito::Fine)
        return;
    passo([] {
        Globali::CartellaCondivisa = Percorsi::cartellaCondivisa();
        QDir().mkpath(Globali::CartellaCondivisa);
    });
    // 5-9: regional formats, working folder, time of day, caption and version.
    Avviamento::ControlloCompatibilita();
    QDir::setCurrent(Globali::PercorsoProgramma);
    m_mora->setText(QTime::currentTime().toString(QStringLiteral("HH.mm.ss")));
    Globali::TitoloProgramma = QString::fromLatin1(Avviamento::Titolo);
    ui->Ver->setText(ui->Ver->text() + QLatin1Char(' ') + QString::fromLatin1(Avviamento::Versione));
    setWindowTitle(Globali::TitoloProgramma + QStringLiteral(" Ver.") + QString::fromLatin1(Avviamento::Versione));
    // Before the first connection: the engine would roll any journal it finds into the file.
    if (!controllaGiornali())
        return;
    // 10-11: database path.
    const Avviamento::EsitoPercorso percorso = Avviamento::LetturaPath();
    Globali::PercorsoArchivio = percorso.percorso;
    if (percorso.errore == db::PercorsoNonValido) {
        ui->ErroreAvvio->setText(Avviamento::testoErroreAccesso(percorso.errore));
        ui->ErroreAvvio->setCursorPosition(0);
        ui->ErroreAvvio->setVisible(true);
    }
    static bool avvisatoRipiego = false;
    if (percorso.errore != 0 && percorso.errore != db::FormatoNonRiconosciuto && !avvisatoRipiego) {
        // A workstation must not type a day's work into an empty local file unawares.
        avvisatoRipiego = true;
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE: l'archivio indicato in Percorso.txt non è raggiungibile:\r%1\r"
                                           "Il programma usa l'archivio locale %2")
                                .arg(percorso.letto, Globali::PercorsoArchivio),
                            Dialoghi::Icona::Avviso);
    }
    const auto stato = Avviamento::ControlloArchivio(Globali::PercorsoArchivio);
    if (stato.danneggiato) {
        dannoDaRipristinare(stato.messaggio);
        return;
    }
    // Before anything is written to the archive: a later version's format is not ours.
    if (archivioPiuRecente())
        return;
    if (stato.solaLettura) {
        // An upgrade it cannot write would be tried, and refused, at every start of
        // the window: one message, and the program ends.
        bool daAggiornare = false;
        try {
            daAggiornare = Avviamento::DaAggiornare(QString::fromLatin1(Avviamento::Versione));
        } catch (const db::DbError &e) {
            Errori::annota(e);
        }
        if (fermaAvvio())
            return;
        if (daAggiornare) {
            aggiornamentoImpossibile(stato.motivo);
            return;
        }
    }
    if (!stato.messaggio.isEmpty())
        Dialoghi::messaggio(stato.messaggio, Dialoghi::Icona::Avviso);
    if (!Avviamento::eLocale(Globali::PercorsoArchivio))
        setWindowTitle(windowTitle() + QStringLiteral(" (Net)"));
    // 12: day grid.
    CaricaDate_Click();
    Aggiorna_Click();
    if (fermaAvvio())
        return;
    // 13: configuration.
    if (passo([] { CaricaConfigurazione(); }) == Esito::Fine)
        return;
    // 14: password. A database that was missing is created by the question, and the
    // program then ends: the next start finds it.
    bool archivioNuovo = false;
    if (!Globali::AggiornamentoEseguito) {
        try {
            archivioNuovo = !datiAvvio::haConfigurazioni(Archivio::apri());
        } catch (const db::DbError &e) {
            // The password question creates a missing archive; anything else is logged.
            if (e.numero() != db::FileMancante && e.numero() != db::TabellaMancante)
                Errori::annota(e);
            archivioNuovo = true;
        }
        ChiediPassword();
    }
    Globali::AggiornamentoEseguito = false;
    if (fermaAvvio())
        return;
    if (archivioNuovo) {
        Programma::termina();
        return;
    }
    if (!Globali::PasswordConfermata) {
        // A refused password has already ended the program from its window.
        if (!scaricata())
            Programma::termina();
        return;
    }
    static bool avvisatoRegistrazione = false;
    if (const QString r = Avviamento::ControlloRegistrazione(); !r.isEmpty() && !avvisatoRegistrazione) {
        avvisatoRegistrazione = true;
        Dialoghi::messaggio(r, Dialoghi::Icona::Critico);
    }
    // Work files of a compaction or re-alignment that was killed half way.
    passo([] { Manutenzione::RimuoviAvanzi(); });
    // 15: documents printer (its name; the print service is asked on first use).
    passo([] { PreparaStampanteDocumenti(); });
    // 16-19: automatic backup, expired contracts, warehouse.
    if (passo([this] { ControllaSalvataggioAutomatico(); }) == Esito::Fine)
        return;
    passo([] {
        if (Globali::ImportazioneAutomaticaAnagrafiche)
            zentaro::ImportaAnagrafiche();
    });
    passo([] { Avviamento::ControllaIndici(); });
    passo([] { Avviamento::ControllaContrattiScaduti(); });
    passo([this] {
        CaricaAbilitaMagazzino();
        const bool magazzino = Globali::AbilitaMagazzino != 0;
        ui->Magazzino->setVisible(magazzino);
        for (QAction *a : {m_documenti, m_etichette})
            a->setVisible(magazzino);
        m_utility->menuAction()->setVisible(magazzino);
    });
    // 20-21: layout and version.
    passo([this] { Ridimensiona(); });
    if (passo([this] { ControllaVersione(QString::fromLatin1(Avviamento::Versione)); }) == Esito::Fine)
        return;
    // 22-25: reseller, hand-over file, first configuration record, logo.
    passo([this] { ControllaRivenditore(); });
    passo([] { Avviamento::ScriviProgrammaInf(QString::fromLatin1(Avviamento::Versione)); });
    if (passo([this] { VerificaConfigurazioneIniziale(); }) == Esito::Fine)
        return;
    passo([] {
        // The settings loaded unseen for the first record show the logo stored now.
        if (ImportaLogo())
            if (auto *f = Finestre::istanza<F_Configurazioni>())
                Archivio::tentaInSilenzio([f] { f->mostraLogo(); });
    });
    m_sequenzaFinita = true;
    // A new database's version check closed this window: bring the main window back,
    // once; a check that fails again must not bring it back for ever.
    if (scaricata() && !Finestre::caricata<Avvio>() && !s_riportata) {
        s_riportata = true;
        const auto fine = qScopeGuard([] { s_riportata = false; });
        Finestre::mostra<Avvio>();
    }
}
void Avvio::ControllaSalvataggioAutomatico()
{
    if (Avviamento::SalvataggioAutomaticoAttivo())
        BackupAutomatico();
}

void Avvio::BackupAutomatico() { Manutenzione::BackupAutomatico(); }

void Avvio::ControllaVersione(const QString &versione)
{
    auto &d = Archivio::apri();
    const auto riga = Archivio::riprovaSeBloccato([&] { return datiAvvio::leggiVersione(d); });
    if (!riga) {
        const auto aggiornamento = aggiornamentoInCorso();
        if (!F_Configurazioni::eseguiCreazioneArchivi())
            return;
        // A run the disk stopped is not stamped: the next start runs it again.
        if (!db::Database::istanza().cartellaPiena().isEmpty())
            return;
        if (!archivioCompleto()) {
            Dialoghi::messaggio(MessaggioAggiornamentoIncompleto, Dialoghi::Icona::Critico);
            return;
        }
        try {
            Archivio::riprovaSeBloccato([&] { datiAvvio::aggiungiVersione(Archivio::apri(), versione); });
        } catch (const db::DbError &e) {
            if (e.numero() != db::ArchivioSolaLettura)
                throw;
            aggiornamentoImpossibile(e.descrizione());
            return;
        }
        Dialoghi::messaggio(QStringLiteral("AGGIORNAMENTO ESEGUITO CON SUCCESSO"), Dialoghi::Icona::Informazione);
        return;
    }
    const QVariant memorizzata = riga->versione;
    // Only an older archive is brought up to this version; a later one never gets here
    // (the start-up ends before), and is never written down to this one.
    if (memorizzata.isNull() || memorizzata.toString().isEmpty() || confrontaVersioni(memorizzata.toString(), versione) >= 0)
        return;
    // The main window shown again below loads and checks the version once more:
    // while an upgrade is under way, that check leaves it to this one.
    static bool inCorso = false;
    if (inCorso)
        return;
    inCorso = true;
    const auto fine = qScopeGuard([] { inCorso = false; });
    const qint64 indice = riga->indice;
    Globali::AggiornamentoEseguito = true;
    // The new version is written only once the run got to its end: an interrupted
    // upgrade, or one the disk stopped, is tried again at the next start.
    const auto aggiornamento = aggiornamentoInCorso();
    if (!F_Configurazioni::eseguiCreazioneArchivi())
        return;
    if (!db::Database::istanza().cartellaPiena().isEmpty())
        return;
    const bool completo = archivioCompleto();
    // The version and the fix-up of the configuration record are written together: a start
    // killed before finds the upgrade to run again, one killed after finds both. An archive
    // without the record gets it, and its fix-up, from the nested start below, or from the
    // next start when this one is killed before (VerificaConfigurazioneIniziale).
    // False when the archive refused.
    const auto concludi = [&](const std::optional<QString> &nuova) {
        try {
            Archivio::riprovaSeBloccato([&] {
                datiAvvio::concludiAggiornamento(Archivio::apri(), indice, nuova, annotaPassato);
            });
        } catch (const db::DbError &e) {
            if (e.numero() != db::ArchivioSolaLettura)
                throw;
            aggiornamentoImpossibile(e.descrizione());
            return false;
        }
        return true;
    };
    if (!concludi(completo ? std::optional<QString>(versione) : std::nullopt))
        return;
    Finestre::mostra<Avvio>();
    if (completo)
        Dialoghi::messaggio(QStringLiteral("E' stato eseguito un aggiornamento"), Dialoghi::Icona::Informazione);
    else
        Dialoghi::messaggio(MessaggioAggiornamentoIncompleto, Dialoghi::Icona::Critico);
}

void Avvio::ControllaRivenditore()
{
    const QString nome = LeggiRivenditore();
    if (nome.trimmed().isEmpty())
        return;
    ui->Rivenditore->setText(nome);
    ui->Rivenditore->setVisible(true);
    ui->ImmagineRivenditore->setVisible(true);
}

void Avvio::VerificaConfigurazioneIniziale()
{
    if (Avviamento::ConfigurazioneMancante()) {
        // The first record is the settings window's own save, on the window loaded
        // unseen, followed by the empty logo.
        Globali::CreazioneConfigurazione = true;
        try {
            if (auto *f = Finestre::carica<F_Configurazioni>())
                f->Command4_Click();
            if (auto *f = Finestre::istanza<F_Configurazioni>())
                f->Command20_Click();
        } catch (...) {
            Globali::CreazioneConfigurazione = false;
            throw;
        }
        Globali::CreazioneConfigurazione = false;
    }
    // The fields the settings window does not write: filled whenever they are empty, so a
    // start killed after the upgrade's stamp and before this never leaves them so.
    datiAvvio::riempiCampiConfigurazioni(Archivio::apri(), annotaPassato);
}
