/*
 * Lists the jobs to be mailed to technicians, composes each message and records its outcome. The
 * kind of job chooses between two layouts: service calls keep the mail state in
 * TabellaAssociataTecnici, one row per technician, while repairs keep it in their own row. The
 * keys that elenco selects for a list row are what messaggio and scriviStato need in a Lavoro to
 * find the record again. account supplies the server's data for sending, and stato turns the
 * result code into the text that is stored and filtered on.
 */
#include "export/Email.h"

#include "core/SegretoProtetto.h"

#include "record/CondizioniSql.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/Variabili.h"
#include "database/Database.h"

#include <QDate>

namespace email {

// The columns match the fields selected by elenco, position by position, so both change together.
// The two of width 0 carry keys: the record's Indice first and the technician row's Indice last,
// which is 0 for repairs.
const std::vector<griglie::Colonna> &colonneElenco()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 500, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1100, griglie::dataPiuLarga()},
        {QStringLiteral("Cliente"), 2400},
        {QStringLiteral("Tecnico"), 1800},
        {QStringLiteral("Stato Email"), 1280},
        {QStringLiteral("--X--"), 450},
        {QString(), 0},
    };
    return colonne;
}

// Conditions and values grow in step: period, technician, state. A new filter must append its text
// and its value at the same point, or the placeholders would take the wrong values.
griglie::Elenco elenco(const Filtri &f)
{
    const bool interventi = f.tipo == Interventi;
    griglie::Elenco e;
    QString condizioni;
    if (interventi) {
        e.campi = QStringLiteral("TabellaInterventi.Indice, TabellaInterventi.NumeroIntervento, TabellaInterventi.Data, "
                                 "TabellaInterventi.Cliente, TabellaAssociataTecnici.Tecnico, TabellaAssociataTecnici.StatoEmail, "
                                 "TabellaInterventi.Vuoto, TabellaAssociataTecnici.Indice");
        // A service call is listed once per technician: the technician row names the list row.
        e.chiave = QStringLiteral("TabellaAssociataTecnici.Indice");
        e.tabelleRighe = QStringLiteral("FROM TabellaInterventi INNER JOIN TabellaAssociataTecnici "
                                        "ON TabellaInterventi.Indice = TabellaAssociataTecnici.IndiceAssociato");
        // The calls lead, by their number or their days, and bring their technicians; a
        // technician's filter leads by its own index instead.
        e.tabelle = f.tecnico.isEmpty() ? QStringLiteral("FROM TabellaInterventi CROSS JOIN TabellaAssociataTecnici "
                                                         "ON TabellaInterventi.Indice = TabellaAssociataTecnici.IndiceAssociato")
                                        : e.tabelleRighe;
        // In SQLite a unary + leaves the value as it is but keeps the column from being looked up
        // by index.
        condizioni = QStringLiteral("WHERE +TabellaInterventi.Indice > 0");
    } else {
        e.campi = QStringLiteral("Indice, NumeroRiparazione, Data, Cliente, Tecnico, Email, Vuoto, 0");
        e.chiave = QStringLiteral("Indice");
        e.tabelle = QStringLiteral("FROM TabellaRiparazioni");
        condizioni = QStringLiteral("WHERE +Indice > 0");
    }
    const QString tabella = interventi ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni");
    core::condizionePeriodo(condizioni, e.valori, tabella + QStringLiteral(".Data"), f.dal, f.al);
    // Has to be read here, before the technician and the state add their values: at this point
    // e.valori holds something only if the period bound a date.
    const bool periodo = !e.valori.isEmpty();
    if (!f.tecnico.isEmpty()) {
        condizioni += interventi ? QStringLiteral(" AND TabellaAssociataTecnici.Tecnico = ?") : QStringLiteral(" AND Tecnico = ?");
        e.valori << f.tecnico;
    }
    if (!f.stato.isEmpty()) {
        condizioni += interventi ? QStringLiteral(" AND TabellaAssociataTecnici.StatoEmail = ?") : QStringLiteral(" AND Email = ?");
        e.valori << f.stato;
    }
    e.condizioni = condizioni;
    // The key's condition (above) leaves the choice of index to the filters and the order.
    // A period (today's, as the window opens) reads its own days by the date's index and
    // sorts those: walking the numbers for a few days' rows would read the whole archive
    // when the period holds less than a screen. Equal repair numbers newest first, as the
    // number's index gives them.
    const QString piu = periodo ? QStringLiteral("+") : QString();
    // With a period the order starts "ORDER BY +TabellaInterventi.NumeroIntervento DESC", which
    // forces a sort of the rows found; without one the + is gone and the number's index can give
    // the order.
    e.ordine = interventi ? QStringLiteral("ORDER BY ") + piu
                                + QStringLiteral("TabellaInterventi.NumeroIntervento DESC, TabellaAssociataTecnici.Indice")
                          : QStringLiteral("ORDER BY ") + piu + QStringLiteral("NumeroRiparazione DESC, Indice DESC");
    // Positions count from 0 as in the field list, so 6 is Vuoto, under the --X-- column.
    e.formati.resize(8);
    e.formati[6] = [](std::string &, const db::RigaCorrente &, int) {};   // the tick starts empty
    return e;
}

QSet<QString> tecniciAbilitati(db::Database &d, const QString &tipo)
{
    // A column name cannot be a bound value, so %1 takes one of these two fixed names.
    const QString campo = tipo == Interventi ? QStringLiteral("AbilitaEmailInterventi") : QStringLiteral("AbilitaEmailRiparazioni");
    QSet<QString> nomi;
    const db::Risultato r = d.query(QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE %1 = 1").arg(campo));
    for (int i = 0; i < r.conta(); ++i)
        nomi.insert(r.riga(i).valore(0).toString().toLower());
    return nomi;
}

QStringList tecniciFiltro(db::Database &d)
{
    QStringList nomi;
    const db::Risultato r = d.query(
        QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Interventi' ORDER BY Tecnico DESC"));
    for (int i = 0; i < r.conta(); ++i)
        nomi << r.riga(i).valore(0).toString();
    return nomi;
}

// Empty when the technician has no row enabled for this kind of job, or no address in it. A row
// whose Tipo is NULL or empty serves both kinds, and among several the lowest Indice wins.
QString indirizzoTecnico(db::Database &d, const QString &tipo, const QString &tecnico)
{
    const QString campo = tipo == Interventi ? QStringLiteral("AbilitaEmailInterventi") : QStringLiteral("AbilitaEmailRiparazioni");
    const QVariant v = d.scalare(QStringLiteral("SELECT Email FROM TabellaTecnici WHERE Tecnico = ? "
                                                "AND (Tipo = ? OR Tipo IS NULL OR Tipo = '') AND %1 = 1 ORDER BY Indice LIMIT 1")
                                     .arg(campo),
                                 {tecnico, tipo});
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Only composes the message. The recipient may come back empty, and a record no longer there gives
// an empty body, so neither is certain to hold text.
Posta::Messaggio messaggio(db::Database &d, const QString &tipo, const Lavoro &l)
{
    const bool interventi = tipo == Interventi;
    Posta::Messaggio m;
    m.destinatario = indirizzoTecnico(d, tipo, l.tecnico);
    // The number is cut to a whole one for the subject: for 12 a service call starts "Intervento
    // N°12 del: " and a repair "Riparazione N°12 del: ".
    const QString numero = QString::number(qint64(ConvertiNumero(l.numero)));
    m.oggetto = (interventi ? QStringLiteral("Intervento N°") : QStringLiteral("Riparazione N°")) + numero
        + QStringLiteral(" del: ") + l.data + QStringLiteral(" Cliente: ") + l.cliente;
    const QVariant corpo = d.scalare(interventi ? QStringLiteral("SELECT InterventoRichiesto FROM TabellaInterventi WHERE Indice = ?")
                                                : QStringLiteral("SELECT Difetto FROM TabellaRiparazioni WHERE Indice = ?"),
                                     {l.chiave});
    m.corpo = corpo.isNull() ? QString() : corpo.toString();
    return m;
}

// 0 gives "Inviata" and 5 gives "Err. 5". The filter in elenco compares the stored text exactly,
// so a change of wording here would no longer match the rows already written.
QString stato(int esito) { return esito == 0 ? QStringLiteral("Inviata") : QStringLiteral("Err. ") + QString::number(esito); }

void scriviStato(db::Database &d, const QString &tipo, const Lavoro &l, const QString &s)
{
    if (tipo != Interventi) {
        d.esegui(QStringLiteral("UPDATE TabellaRiparazioni SET Email = ? WHERE Indice = ?"), {s, l.chiave});
        return;
    }
    // The lookups and the update run in one transaction, so the row found is the row written.
    db::Transazione t(d, true);
    // The list row's own key counts only while it still belongs to this call and this technician.
    // Otherwise the first 'Intervento' row of the same pair takes its place, and when there is
    // none nothing is updated.
    const QVariant propria = d.scalare(QStringLiteral("SELECT Indice FROM TabellaAssociataTecnici WHERE Indice = ? "
                                                      "AND IndiceAssociato = ? AND Tecnico = ?"),
                                       {l.rigaTecnico, l.chiave, l.tecnico});
    const QVariant riga = propria.isValid() && !propria.isNull()
        ? propria
        : d.scalare(QStringLiteral("SELECT Indice FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? "
                                   "AND Tipo = 'Intervento' AND Tecnico = ? ORDER BY Indice LIMIT 1"),
                    {l.chiave, l.tecnico});
    if (riga.isValid() && !riga.isNull())
        d.esegui(QStringLiteral("UPDATE TabellaAssociataTecnici SET StatoEmail = ? WHERE Indice = ?"), {s, riga});
    t.conferma();
}

Posta::Account account()
{
    Posta::Account a;
    a.server = LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Server"));
    const QString porta = LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Porta"));
    const QString sicurezza = LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Sicurezza"));
    // TLS is recognised in upper or lower case; every other text, the empty one included, means
    // StartTls.
    a.sicurezza = sicurezza.compare(QStringLiteral("TLS"), Qt::CaseInsensitive) == 0 ? Posta::Sicurezza::Tls
                                                                                    : Posta::Sicurezza::StartTls;
    bool ok = false;
    const int p = porta.toInt(&ok);
    // A text that is no number, or a port outside 1 to 65535, gives way to the usual one: "" and
    // "70000" both become 465 with TLS and 587 with StartTls.
    a.porta = ok && p > 0 && p < 65536 ? p : (a.sicurezza == Posta::Sicurezza::Tls ? 465 : 587);
    a.mittente = LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Mittente"));
    a.fileCa = LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_FileCA"));
    // The login is taken from memory, not from the database, so Globali must already hold the
    // current account.
    a.utente = Globali::CredenzialiEmail.NomeUtenteEmail;
    a.password = Globali::CredenzialiEmail.PasswordEmail;
    return a;
}

// True when the configuration row lacks the name or the password, or when the password cannot be
// read on this archive. With no row at all the answer is false, and the server's settings are not
// looked at.
bool accountIncompleto(db::Database &d)
{
    const db::Risultato r = d.query(QStringLiteral("SELECT NomeUtenteEmail, PasswordEmail FROM Configurazioni ORDER BY Indice LIMIT 1"));
    if (r.vuoto())
        return false;
    const QString password = r.prima().valore(1).toString();
    return r.prima().valore(0).toString().isEmpty() || password.isEmpty()
           || !SegretoProtetto::svela(password, d.percorso());
}

} // namespace email
