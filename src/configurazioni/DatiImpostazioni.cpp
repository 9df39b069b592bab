#include "configurazioni/DatiImpostazioni.h"

#include "core/Archivio.h"
#include "core/Password.h"

namespace impostazioni {

namespace {

const QString Configurazioni = QStringLiteral("Configurazioni");
const QString TabellaTecnici = QStringLiteral("TabellaTecnici");
const QString TabellaLavorazioni = QStringLiteral("TabellaLavorazioni");

template <typename Passo>
auto conArchivio(Passo &&passo)
{
    return Archivio::riprovaSeBloccato([&] { return passo(Archivio::apri()); });
}

// Changes the row of the key, or adds one when it is not there.
qint64 scriviRiga(const QString &tabella, qint64 indice, const QStringList &campi, const QVariantList &valori)
{
    return conArchivio([&](db::Database &d) -> qint64 {
        db::Transazione t(d, true);
        qint64 risultato = indice;
        if (indice <= 0 || d.aggiorna(tabella, QStringLiteral("Indice"), indice, campi, valori) == 0)
            risultato = d.inserisci(tabella, campi, valori);
        t.conferma();
        return risultato;
    });
}

bool esiste(const QString &tabella, qint64 indice)
{
    return conArchivio([&](db::Database &d) {
        return d.scalare(QStringLiteral("SELECT 1 FROM %1 WHERE Indice = ?").arg(tabella), {indice}).isValid();
    });
}

void elimina(const QString &tabella, qint64 indice)
{
    conArchivio([&](db::Database &d) { return d.elimina(tabella, QStringLiteral("Indice"), indice); });
}

} // namespace

const std::vector<CampoConfigurazione> &campiConfigurazione()
{
    static const std::vector<CampoConfigurazione> campi = {
        {"RagSociale", Genere::Testo},
        {"Indirizzo", Genere::Testo},
        {"Cap", Genere::Testo},
        {"Comune", Genere::Testo},
        {"Provincia", Genere::Testo},
        {"Piva", Genere::Testo},
        {"Tel", Genere::Testo},
        {"Fax", Genere::Testo},
        {"VisualizzaIntestazione", Genere::Interruttore},
        {"VisualizzaLogo", Genere::Interruttore},
        {"Percorso", Genere::Testo},
        {"PercorsoBackup", Genere::Testo},
        {"prnDocs", Genere::Testo},
        {"SalvataggioAutomatico", Genere::Interruttore},
        {"NascondiVelk", Genere::Interruttore},
        {"AbilitaMagazzino", Genere::Interruttore},
        {"PrezzoAdOra", Genere::Prezzo},
        {"PrezzoAdOraRiparazioni", Genere::Prezzo},
        {"MessaggioFineDoc", Genere::Testo},
        {"MostraMessaggioFineDoc", Genere::Interruttore},
        {"MessaggioSuOfferte", Genere::Testo},
        {"MostraClausoleOfferte", Genere::Interruttore},
        {"Banca", Genere::Testo},
        {"Cab", Genere::Testo},
        {"Abi", Genere::Testo},
        {"Cin", Genere::Testo},
        {"CC", Genere::Testo},
        {"Iban", Genere::Testo},
        {"Agenzia", Genere::Testo},
        {"NomePersonalizzazione", Genere::Testo},
        {"MostraOraIntervento", Genere::Interruttore},
        {"ImportazioneAutomaticaAnagrafiche", Genere::Interruttore},
        {"AbilitaAllegatoG", Genere::Interruttore},
        {"AbilitaGestioneCantieri", Genere::Interruttore},
        {"PrezzoDirittoDiChiamata", Genere::Prezzo},
        {"NascondiTotaleInStampaSchedaIntervento", Genere::Interruttore},
    };
    return campi;
}

std::optional<db::Risultato> leggiConfigurazione()
{
    auto r = conArchivio([](db::Database &d) {
        return d.query(QStringLiteral("SELECT * FROM Configurazioni ORDER BY Indice LIMIT 1"));
    });
    if (r.vuoto())
        return std::nullopt;
    return r;
}

void salvaConfigurazione(const QStringList &campi, const QVariantList &valori)
{
    conArchivio([&](db::Database &d) {
        db::Transazione t(d, true);
        const QVariant indice = d.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
        if (indice.isValid())
            d.aggiorna(Configurazioni, QStringLiteral("Indice"), indice, campi, valori);
        else
            d.inserisci(Configurazioni, campi, valori);
        t.conferma();
        return 0;
    });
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
        if (r.indiceCampo(nome) >= 0)
            valori.push_back({nome, r.prima().valore(nome)});
    }
    return valori;
}

core::Salvataggio salvaConfigurazione(db::Database &db, const std::optional<ConfigurazioneCaricata> &caricata,
                                      const db::Campi &campi, const core::Scelte &scelte)
{
    db::Transazione t(db, true);
    const QVariant indice = db.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
    if (!indice.isValid()) {
        const qint64 nuovo = db.inserisci(Configurazioni, campi);
        t.conferma();
        return {core::Esito::Registrata, nuovo};
    }
    const db::Campi ora = valoriConfigurazione(db).value_or(db::Campi{});
    db::Campi scritti;
    std::vector<core::Contrasto> contrasti;
    for (const auto &c : campi) {
        const QVariant *registrato = core::valoreDi(ora, c.nome);
        const QVariant *letto = caricata ? core::valoreDi(caricata->registrata, c.nome) : nullptr;
        // Stored as loaded (or nothing known of the load): the window's value, as always.
        if (!registrato || !letto || core::ugualiValori(*registrato, *letto)) {
            scritti.push_back(c);
            continue;
        }
        // Stored anew by another workstation: kept unless this window changed the field.
        const QVariant *mostrato = core::valoreDi(caricata->mostrata, c.nome);
        if ((mostrato && core::ugualiValori(c.valore, *mostrato)) || core::ugualiValori(c.valore, *registrato))
            continue;
        if (const core::Scelta *s = scelte.trova(-1, 0, c.nome); s && core::ugualiValori(s->registratoVisto, *registrato)) {
            if (s->mia)
                scritti.push_back(c);
            continue;
        }
        core::Contrasto contrasto;
        contrasto.campo = c.nome;
        contrasto.registrato = *registrato;
        contrasto.mio = c.valore;
        contrasti.push_back(contrasto);
    }
    if (!contrasti.empty())
        return {core::Esito::Contrasti, indice.toLongLong(), 0, contrasti};
    if (!scritti.empty())
        db.aggiorna(Configurazioni, QStringLiteral("Indice"), indice, scritti);
    t.conferma();
    return {core::Esito::Registrata, indice.toLongLong()};
}

bool salvaPassword(const QString &password)
{
    const QString memorizzata = Password::formaMemorizzata(password);
    // An empty result for a typed password would silently remove the password.
    if (!password.isEmpty() && memorizzata.isEmpty())
        return false;
    conArchivio([&](db::Database &d) {
        db::Transazione t(d, true);
        const QVariant indice = d.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
        if (indice.isValid())
            d.aggiorna(Configurazioni, QStringLiteral("Indice"), indice, {QStringLiteral("Password")}, {memorizzata});
        else if (!password.isEmpty())
            d.inserisci(Configurazioni, {QStringLiteral("Password")}, {memorizzata});
        t.conferma();
        return 0;
    });
    return true;
}

QByteArray leggiLogo()
{
    return conArchivio([](db::Database &d) {
        return d.scalare(QStringLiteral("SELECT Logo FROM Configurazioni ORDER BY Indice LIMIT 1")).toByteArray();
    });
}

QStringList nomiTecnici()
{
    const auto r = conArchivio([](db::Database &d) {
        return d.query(QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE Tecnico IS NOT NULL "
                                      "GROUP BY Tecnico ORDER BY Tecnico"));
    });
    QStringList nomi;
    for (int i = 0; i < r.conta(); ++i)
        nomi << r.riga(i).testo(QStringLiteral("Tecnico"));
    return nomi;
}

namespace {
QStringList campiTecnico()
{
    return {QStringLiteral("Tecnico"), QStringLiteral("Tipo"), QStringLiteral("PrezzoAdOraTecnico"),
            QStringLiteral("PercentualeTecnico"), QStringLiteral("PrezzoAdOraTecnicoAlCliente"), QStringLiteral("Email"),
            QStringLiteral("AbilitaEmailInterventi"), QStringLiteral("AbilitaEmailRiparazioni")};
}
QVariantList valoriTecnico(const Tecnico &t)
{
    return {t.nome, t.tipo, t.prezzoAdOra, t.percentuale, t.prezzoAlCliente, t.email,
            t.emailInterventi ? 1 : 0, t.emailRiparazioni ? 1 : 0};
}
QStringList campiLavorazione()
{
    return {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("TipoLavorazione")};
}
QVariantList valoriLavorazione(const Lavorazione &l) { return {l.codice, l.descrizione, l.tipo}; }
} // namespace

qint64 salvaTecnico(const Tecnico &t)
{
    return scriviRiga(TabellaTecnici, t.indice, campiTecnico(), valoriTecnico(t));
}

bool esisteTecnico(qint64 indice) { return esiste(TabellaTecnici, indice); }
void eliminaTecnico(qint64 indice) { elimina(TabellaTecnici, indice); }

bool codiceUsato(const QString &codice, qint64 indice)
{
    return conArchivio([&](db::Database &d) {
        return d.scalare(QStringLiteral("SELECT 1 FROM TabellaLavorazioni WHERE Codice = ? AND Indice <> ?"),
                         {codice, indice}).isValid();
    });
}

qint64 salvaLavorazione(const Lavorazione &l)
{
    return scriviRiga(TabellaLavorazioni, l.indice, campiLavorazione(), valoriLavorazione(l));
}

bool esisteLavorazione(qint64 indice) { return esiste(TabellaLavorazioni, indice); }
void eliminaLavorazione(qint64 indice) { elimina(TabellaLavorazioni, indice); }

} // namespace impostazioni
