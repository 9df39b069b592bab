/*
 * Stores the program settings, the technicians and the work types. The settings are the first row
 * of Configurazioni by Indice, and every function that reads or writes them picks it with the same
 * ordering. campiConfigurazione is the single list behind both the values read and the layout used
 * for the merging save, so a field added there reaches both. That save compares the loaded, stored
 * and new values through core::salvaRecord, while the other overload writes the given fields as
 * they are. Technicians and work types share scriviRiga, esiste and elimina, told apart by the
 * table name.
 */
#include "configurazioni/DatiImpostazioni.h"
#include "record/DatiScheda.h"
#include "record/Salvataggio.h"

#include "database/Database.h"
#include "core/Password.h"

namespace impostazioni {

namespace {

const QString Configurazioni = QStringLiteral("Configurazioni");
const QString TabellaTecnici = QStringLiteral("TabellaTecnici");
const QString TabellaLavorazioni = QStringLiteral("TabellaLavorazioni");

// Changes the row of the key, or adds one when it is not there.
qint64 scriviRiga(db::Database &d, const QString &tabella, qint64 indice, const QStringList &campi,
                 const QVariantList &valori)
{
    // Update and possible insert share one write transaction, so no other writer can come in
    // between them.
    db::Transazione t(d, true);
    qint64 risultato = indice;
    // A key of 0 or less means a new record and skips the update. With key 7, an update that
    // changes no row means the record is gone: it is inserted again, and since campi carries no
    // Indice it gets a key of its own. Callers must therefore go on with the returned key, not the
    // one they passed.
    if (indice <= 0 || d.aggiorna(tabella, QStringLiteral("Indice"), indice, campi, valori) == 0)
        risultato = d.inserisci(tabella, campi, valori);
    t.conferma();
    return risultato;
}

bool esiste(db::Database &d, const QString &tabella, qint64 indice)
{
    // A table name cannot be a bound parameter, so it is put into the text; it comes only from the
    // constants above, while the key is bound.
    return d.scalare(QStringLiteral("SELECT 1 FROM %1 WHERE Indice = ?").arg(tabella), {indice}).isValid();
}

// A technician and a work type are records of one table, with no rows.
void elimina(db::Database &d, const QString &tabella, qint64 indice)
{
    core::Tracciato t;
    t.tabella = tabella;
    core::eliminaRecord(d, t, indice);
}

} // namespace

const std::vector<CampoConfigurazione> &campiConfigurazione()
{
    // Each entry gives column, kind and caption; the optional fourth text replaces the caption in
    // the question put to the user, needed where boxes share one: "Cap/Comune/Pr" stands over
    // three fields, asked about as "Cap", "Comune" and "Provincia". Password and Logo are not
    // listed, so valoriConfigurazione and the merging save leave them alone.
    static const std::vector<CampoConfigurazione> campi = {
        {"RagSociale", Genere::Testo, "Rag. Sociale"},
        {"Indirizzo", Genere::Testo, "Indirizzo/N°"},
        {"Cap", Genere::Testo, "Cap/Comune/Pr", "Cap"},
        {"Comune", Genere::Testo, "Cap/Comune/Pr", "Comune"},
        {"Provincia", Genere::Testo, "Cap/Comune/Pr", "Provincia"},
        {"Piva", Genere::Testo, "P.Iva"},
        {"Tel", Genere::Testo, "Tel/Fax", "Telefono"},
        {"Fax", Genere::Testo, "Tel/Fax", "Fax"},
        {"VisualizzaIntestazione", Genere::Interruttore, "Visualizza Intestazione in Stampa"},
        {"VisualizzaLogo", Genere::Interruttore, "Visualizza Logo in Stampa"},
        {"Percorso", Genere::Testo, "Scegli Logo"},
        {"PercorsoBackup", Genere::Testo, "Backup"},
        {"prnDocs", Genere::Testo, "Stampante Predefinita"},
        {"SalvataggioAutomatico", Genere::Interruttore, "Abilita Salvataggio Automatico Archivi"},
        {"NascondiVelk", Genere::Interruttore, "Non mostrare in stampa il sito web del produttore"},
        {"AbilitaMagazzino", Genere::Interruttore, "MODULI"},
        {"PrezzoAdOra", Genere::Prezzo, "Prezzo Ad Ora Interventi"},
        {"PrezzoAdOraRiparazioni", Genere::Prezzo, "Prezzo Ad Ora Riparazioni"},
        {"MessaggioFineDoc", Genere::Testo, "Messaggio fine documenti"},
        {"MostraMessaggioFineDoc", Genere::Interruttore, "Mostra in stampa messaggio fine documenti"},
        {"MessaggioSuOfferte", Genere::Testo, "Clausole Su Offerte"},
        {"MostraClausoleOfferte", Genere::Interruttore, "Stampa Clausole Su Offerte"},
        {"Banca", Genere::Testo, "Banca"},
        {"Cab", Genere::Testo, "Cab/Abi/Cin/CC", "CAB"},
        {"Abi", Genere::Testo, "Cab/Abi/Cin/CC", "ABI"},
        {"Cin", Genere::Testo, "Cab/Abi/Cin/CC", "CIN"},
        {"CC", Genere::Testo, "Cab/Abi/Cin/CC", "CC"},
        {"Iban", Genere::Testo, "Iban"},
        {"Agenzia", Genere::Testo, "Agenzia"},
        {"NomePersonalizzazione", Genere::Testo, "Personalizzazione Stampe"},
        {"MostraOraIntervento", Genere::Interruttore, "Mostra ora nella stampa degli interventi"},
        {"ImportazioneAutomaticaAnagrafiche", Genere::Interruttore, "Abilita Importazione Automatica Anagrafiche"},
        {"AbilitaAllegatoG", Genere::Interruttore, "Abilita Gestione Allegato G"},
        {"AbilitaGestioneCantieri", Genere::Interruttore, "Abilita Gestione Cantieri"},
        {"PrezzoDirittoDiChiamata", Genere::Prezzo, "Prezzo Diritto di Chiamata"},
        {"NascondiTotaleInStampaSchedaIntervento", Genere::Interruttore, "Nascondi Totale In Stampa Scheda Intervento"},
    };
    return campi;
}

std::optional<db::Risultato> leggiConfigurazione(db::Database &d)
{
    auto r = d.query(QStringLiteral("SELECT * FROM Configurazioni ORDER BY Indice LIMIT 1"));
    // No row is reported as nullopt, so a caller can tell missing settings from blank ones.
    if (r.vuoto())
        return std::nullopt;
    return r;
}

void salvaConfigurazione(db::Database &d, const QStringList &campi, const QVariantList &valori)
{
    // The look-up is inside the write transaction: otherwise two first saves could both find the
    // table empty and add two rows.
    db::Transazione t(d, true);
    const QVariant indice = d.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
    if (indice.isValid())
        d.aggiorna(Configurazioni, QStringLiteral("Indice"), indice, campi, valori);
    else
        d.inserisci(Configurazioni, campi, valori);
    t.conferma();
}

std::optional<db::Campi> valoriConfigurazione(db::Database &db)
{
    return valoriConfigurazione(db.query(QStringLiteral("SELECT * FROM Configurazioni ORDER BY Indice LIMIT 1")));
}

std::optional<db::Campi> valoriConfigurazione(const db::Risultato &r)
{
    if (r.vuoto())
        return std::nullopt;
    db::Campi valori;
    for (const auto &campo : campiConfigurazione()) {
        const QString nome = QString::fromLatin1(campo.nome);
        // A listed column that the table lacks is skipped, so the result can hold fewer fields
        // than campiConfigurazione. Code using it must look fields up by name, not by position.
        if (r.indiceCampo(nome) >= 0)
            valori.push_back({nome, r.prima().valore(nome)});
    }
    return valori;
}

const core::Tracciato &tracciatoConfigurazione()
{
    // Built once, on the first call, and then shared by reference.
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Configurazioni;
        for (const auto &c : campiConfigurazione()) {
            // Starts as a plain value, which is what switches keep; texts and prices get their own
            // form and view below.
            core::DescrizioneCampo d{QString::fromLatin1(c.nome), core::Forma::Valore, QString::fromUtf8(c.didascalia)};
            if (c.genere == Genere::Testo) {
                d.forma = core::Forma::Testo;
                d.vista = core::Vista::RigheLF;
            } else if (c.genere == Genere::Prezzo) {
                d.forma = core::Forma::Numero;
                d.vista = core::Vista::Centesimi;
            }
            if (c.domanda)
                d.nellaDomanda = QString::fromUtf8(c.domanda);
            t.campi.push_back(d);
        }
        return t;
    }();
    return t;
}

core::Salvataggio salvaConfigurazione(db::Database &db, const std::optional<ConfigurazioneCaricata> &caricata,
                                      const db::Campi &campi, const core::Scelte &scelte)
{
    core::PassiSalvataggio passi;
    // The key handed in is ignored, because the settings are always the first row. The lambda
    // holds references to this function's arguments, so it must not outlive the call to
    // salvaRecord.
    passi.daFondere = [&](qint64) {
        const QVariant indice = db.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
        // With no row yet the settings are its first row, written whole.
        if (!indice.isValid())
            return core::DaFondere{0, std::nullopt, {campi, {}}, std::nullopt};
        // Three states meet here: campi is what the window wants to save, the image built on this
        // line is what the row holds now, and caricata is what it held when the window loaded it.
        // Without caricata no loaded image is set.
        core::DaFondere f{indice.toLongLong(), std::nullopt, {campi, {}},
                          core::Immagine{valoriConfigurazione(db).value_or(db::Campi{}), {}}};
        if (caricata) {
            f.caricata = core::Immagine{caricata->registrata, {}};
            // A field still stored as loaded gets the window's value, as the save always wrote
            // it; one stored anew meanwhile is the window's change only when its box changed.
            f.mostrata = core::Immagine{};
            // Example: Tel was loaded as "111". If the row still holds "111", Tel stays out of
            // mostrata. If it now holds "222", the value the window first showed is added, so that
            // the merge can tell an edited box from an untouched one. A field missing from either
            // image is left out.
            for (const auto &m : caricata->mostrata) {
                const QVariant *letto = core::valoreDi(caricata->registrata, m.nome);
                const QVariant *ora = core::valoreDi(f.registrata->testata, m.nome);
                if (letto && ora && !core::ugualiValori(*letto, *ora))
                    f.mostrata->testata.push_back(m);
            }
        }
        return f;
    };
    return core::salvaRecord(db, tracciatoConfigurazione(), scelte, passi);
}

bool salvaPassword(db::Database &d, const QString &password)
{
    // Worked out before the transaction opens, so a refusal below leaves the archive untouched.
    const QString memorizzata = Password::formaMemorizzata(password);
    // An empty result for a typed password would silently remove the password.
    if (!password.isEmpty() && memorizzata.isEmpty())
        return false;
    db::Transazione t(d, true);
    const QVariant indice = d.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
    // With a row present an empty password is written too, which is how it gets cleared. With no
    // row, a typed password creates one holding only that column, while an empty one has nothing
    // to clear and adds no row; the result is still true.
    if (indice.isValid())
        d.aggiorna(Configurazioni, QStringLiteral("Indice"), indice, {QStringLiteral("Password")}, {memorizzata});
    else if (!password.isEmpty())
        d.inserisci(Configurazioni, {QStringLiteral("Password")}, {memorizzata});
    t.conferma();
    return true;
}

QByteArray leggiLogo(db::Database &d)
{
    // No settings row, or a Null logo, gives an empty array rather than an error.
    return d.scalare(QStringLiteral("SELECT Logo FROM Configurazioni ORDER BY Indice LIMIT 1")).toByteArray();
}

QString percorsoBackup(db::Database &d)
{
    // Empty when there is no settings row or no path is stored; the two cases look alike to the
    // caller.
    return d.scalare(QStringLiteral("SELECT PercorsoBackup FROM Configurazioni ORDER BY Indice LIMIT 1")).toString();
}

TabellePresenti tabellePresenti(db::Database &d)
{
    // Filled by position: technicians first, work types second.
    return {d.esisteTabella(QStringLiteral("TabellaTecnici")), d.esisteTabella(QStringLiteral("TabellaLavorazioni"))};
}

QStringList nomiTecnici(db::Database &d)
{
    // Grouping makes two records with the same name a single entry. Null names are left out, but
    // an empty one is not.
    const auto r = d.query(QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE Tecnico IS NOT NULL "
                                          "GROUP BY Tecnico ORDER BY Tecnico"));
    QStringList nomi;
    for (int i = 0; i < r.conta(); ++i)
        nomi << r.riga(i).testo(QStringLiteral("Tecnico"));
    return nomi;
}

namespace {
QStringList campiTecnico()
{
    // Paired by position with valoriTecnico, eight entries each. A column added here needs its
    // value at the same place there, or the values after it land in the wrong columns.
    return {QStringLiteral("Tecnico"), QStringLiteral("Tipo"), QStringLiteral("PrezzoAdOraTecnico"),
            QStringLiteral("PercentualeTecnico"), QStringLiteral("PrezzoAdOraTecnicoAlCliente"), QStringLiteral("Email"),
            QStringLiteral("AbilitaEmailInterventi"), QStringLiteral("AbilitaEmailRiparazioni")};
}
QVariantList valoriTecnico(const Tecnico &t)
{
    // The two e-mail switches are stored as 1 or 0.
    return {t.nome, t.tipo, t.prezzoAdOra, t.percentuale, t.prezzoAlCliente, t.email,
            t.emailInterventi ? 1 : 0, t.emailRiparazioni ? 1 : 0};
}
QStringList campiLavorazione()
{
    // The same pairing holds with valoriLavorazione: code, description, type.
    return {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("TipoLavorazione")};
}
QVariantList valoriLavorazione(const Lavorazione &l) { return {l.codice, l.descrizione, l.tipo}; }
} // namespace

qint64 salvaTecnico(db::Database &d, const Tecnico &t)
{
    // Returns the key the record ends up with, which is a new one when t.indice is 0 or its row
    // has gone.
    return scriviRiga(d, TabellaTecnici, t.indice, campiTecnico(), valoriTecnico(t));
}

bool esisteTecnico(db::Database &d, qint64 indice) { return esiste(d, TabellaTecnici, indice); }
void eliminaTecnico(db::Database &d, qint64 indice) { elimina(d, TabellaTecnici, indice); }

bool codiceUsato(db::Database &d, const QString &codice, qint64 indice)
{
    // The record being edited is excluded: saving record 5 with its code unchanged is no
    // duplicate, while record 8 with that code is. For a new record, key 0 excludes no positive
    // key. salvaLavorazione does not make this check itself, so the caller has to ask first.
    return d.scalare(QStringLiteral("SELECT 1 FROM TabellaLavorazioni WHERE Codice = ? AND Indice <> ?"),
                     {codice, indice}).isValid();
}

qint64 salvaLavorazione(db::Database &d, const Lavorazione &l)
{
    return scriviRiga(d, TabellaLavorazioni, l.indice, campiLavorazione(), valoriLavorazione(l));
}

bool esisteLavorazione(db::Database &d, qint64 indice) { return esiste(d, TabellaLavorazioni, indice); }
void eliminaLavorazione(db::Database &d, qint64 indice) { elimina(d, TabellaLavorazioni, indice); }

} // namespace impostazioni
