/*
 * Loads the mail account from two stores and saves it back through the shared record merge. The
 * user name and password are columns of the first Configurazioni row; the other four fields are
 * saved values, told apart by the prefix of their keys. immagine lays both out as one list of
 * fields, so that core::salvaRecord handles them together, and soloDi splits the merged result
 * again for writing. salvaAccount supplies its steps as lambdas that share the row, the stored
 * account and the adjusted answers.
 */
#include "export/AccountEmail.h"

#include "core/SegretoProtetto.h"
#include "core/Variabili.h"

namespace email {

namespace {

const QString Configurazioni = QStringLiteral("Configurazioni");
const QString NomeUtente = QStringLiteral("NomeUtenteEmail");
const QString Password = QStringLiteral("PasswordEmail");
// The saved values of the server's settings, by their keys.
const QString Server = QStringLiteral("F_ConfigurazioneEmail_Server");
const QString Porta = QStringLiteral("F_ConfigurazioneEmail_Porta");
const QString Sicurezza = QStringLiteral("F_ConfigurazioneEmail_Sicurezza");
const QString Mittente = QStringLiteral("F_ConfigurazioneEmail_Mittente");

// The prefix decides where a field is stored: a new server setting needs a key that starts with
// it, or the save would take it for a column of Configurazioni.
bool diVariabili(const QString &campo) { return campo.startsWith(QLatin1String("F_ConfigurazioneEmail_")); }

// Each name here also stands in tracciatoAccount, which gives it its caption; a field added to one
// belongs in both.
core::Immagine immagine(const Account &a)
{
    return {{{NomeUtente, a.nomeUtente},
             {Password, a.password},
             {Server, a.server},
             {Porta, a.porta},
             {Sicurezza, a.sicurezza},
             {Mittente, a.mittente}},
            {}};
}

// The fields of the configuration record alone, or the saved values alone.
db::Campi soloDi(const db::Campi &campi, bool variabili)
{
    db::Campi scelti;
    for (const auto &c : campi)
        if (diVariabili(c.nome) == variabili)
            scelti.push_back(c);
    return scelti;
}

// The row with the lowest Indice is the configuration, the same one leggiAccount reads.
std::optional<qint64> rigaConfigurazione(db::Database &db)
{
    const QVariant indice = db.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
    return indice.isValid() ? std::optional<qint64>(indice.toLongLong()) : std::nullopt;
}

// A password is never shown, not even protected: the question says whose it is.
const QString PasswordRegistrata = QStringLiteral("(UNA PASSWORD REGISTRATA DA UN'ALTRA POSTAZIONE)");
const QString PasswordDigitata = QStringLiteral("(LA PASSWORD DIGITATA QUI)");
// An empty password stays empty, so the question can still show that one side has none.
QString passwordComeDetta(const QVariant &v, const QString &di)
{
    return v.toString().isEmpty() ? QString() : di;
}

} // namespace

const core::Tracciato &tracciatoAccount()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Configurazioni;
        t.campi = {{NomeUtente, core::Forma::Testo, QStringLiteral("Nome Utente")},
                   {Password, core::Forma::Testo, QStringLiteral("Password")},
                   {Server, core::Forma::Testo, QStringLiteral("Server SMTP")},
                   {Porta, core::Forma::Testo, QStringLiteral("Porta")},
                   {Sicurezza, core::Forma::Testo, QStringLiteral("Sicurezza")},
                   {Mittente, core::Forma::Testo, QStringLiteral("Indirizzo mittente")}};
        return t;
    }();
    return t;
}

// Without a configuration row the name and password stay empty, while the saved values are still
// read.
Account leggiAccount(db::Database &db)
{
    Account a;
    const db::Risultato r =
        db.query(QStringLiteral("SELECT NomeUtenteEmail, PasswordEmail FROM Configurazioni ORDER BY Indice LIMIT 1"));
    if (!r.vuoto()) {
        a.nomeUtente = r.prima().testo(NomeUtente);
        a.password = r.prima().testo(Password);
    }
    a.server = variabili::leggi(db, Server);
    a.porta = variabili::leggi(db, Porta);
    a.sicurezza = variabili::leggi(db, Sicurezza);
    a.mittente = variabili::leggi(db, Mittente);
    return a;
}

std::optional<QString> passwordInChiaro(const Account &a, const QString &percorsoArchivio)
{
    return SegretoProtetto::svela(a.password, percorsoArchivio);
}

core::Salvataggio salvaAccount(db::Database &db, const AccountDaSalvare &a, const core::Scelte &scelte)
{
    // controlla fills riga and registrato and the later steps read them by reference, so it has to
    // run before those.
    std::optional<qint64> riga;
    Account registrato;
    // A password answered about was shown as whose it is: the answer holds for the one stored.
    core::Scelte risposte = scelte;
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        riga = rigaConfigurazione(db);
        registrato = leggiAccount(db);
        // The contrasts returned below carry PasswordRegistrata in place of the value, so an
        // answer may bring that text back; the password just read replaces it.
        for (auto &s : risposte.scelte)
            if (s.parte < 0 && s.campo == Password)
                s.registratoVisto = registrato.password;
        return std::nullopt;
    };
    // With no configuration row yet its fields read empty, as stored.
    passi.daFondere = [&](qint64) {
        // -1 stands for a row that does not exist yet.
        core::DaFondere f{riga.value_or(-1), immagine(a.caricato), immagine(a.ora), immagine(registrato)};
        f.mostrata = immagine(a.mostrato);
        return f;
    };
    // Works on the merged result, so it reaches a clear password whether it was typed here or
    // already stored. An empty or already protected one is left alone, since protecting it twice
    // would make it unreadable.
    passi.primaDiScrivere = [&](core::Decisione &d, qint64 &) -> std::optional<core::Salvataggio> {
        for (auto &c : d.fusa.testata)
            if (c.nome == Password && !c.valore.toString().isEmpty() && !SegretoProtetto::protetto(c.valore.toString()))
                if (const auto protetta = SegretoProtetto::proteggi(c.valore.toString(), db.percorso()))
                    c.valore = *protetta;
        return std::nullopt;
    };
    // The server settings are saved values beside the record's fields.
    passi.scrivi = [&](core::Decisione &d, std::vector<std::vector<qint64>> *) -> qint64 {
        const db::Campi record = soloDi(d.fusa.testata, false);
        // An existing row is written against its stored fields; without one a new row is inserted
        // and its index returned.
        const qint64 indice =
            riga ? core::scriviImmagine(db, tracciatoAccount(), *riga, {record, {}}, {soloDi(d.registrata.testata, false), {}})
                 : db.inserisci(Configurazioni, record);
        // A setting is written only when it differs from the stored one or has no stored
        // counterpart, so untouched settings are not rewritten.
        for (const auto &c : soloDi(d.fusa.testata, true)) {
            const QVariant *prima = core::valoreDi(d.registrata.testata, c.nome);
            if (!prima || !core::ugualiValori(*prima, c.valore))
                variabili::scrivi(db, c.nome, c.valore.toString());
        }
        return indice;
    };
    core::Salvataggio fatto = core::salvaRecord(db, tracciatoAccount(), risposte, passi);
    // Done after the merge, which needs the real values; from here on the contrasts only say whose
    // password each one is.
    for (auto &c : fatto.contrasti)
        if (c.campo == Password) {
            c.registrato = passwordComeDetta(c.registrato, PasswordRegistrata);
            c.mio = passwordComeDetta(c.mio, PasswordDigitata);
        }
    return fatto;
}

} // namespace email
