#include "allegatog/AllegatoG.h"

#include "platform/Database.h"

namespace allegatog {

namespace {
const QString Tabella = QStringLiteral("TabellaAllegatoG");
} // namespace

const std::vector<Voce> &voci()
{
    static const std::vector<Voce> elenco = [] {
        std::vector<Voce> v;
        for (int i = 0; i <= 91; ++i) {
            const QString nome = QStringLiteral("Parametro%1").arg(i);
            v.push_back({nome, nome, Genere::Spunta});
        }
        const auto T = Genere::Testo, S = Genere::Spunta, D = Genere::Data, M = Genere::Memo;
        const struct { const char *campo; const char *controllo; Genere genere; } resto[] = {
            {"DataInstallazione", "DataInstallazione", D}, {"DataDelControllo", "DataDelControllo", D},
            {"Comune", "Comune", T}, {"Provincia", "Provincia", T}, {"Via", "Via", T}, {"NC", "Nc", T},
            {"Interno", "Interno", T}, {"Cap", "Cap", T}, {"Piano", "Piano", T}, {"Responsabile", "Responsabile", T},
            {"Telefono", "Telefono", T}, {"Indirizzo", "Indirizzo", T},
            {"Proprietario", "Proprietario", S}, {"Occupante", "Occupante", S},
            {"TerzoResponsabile", "TerzoResponsabile", S}, {"Amministratore", "Amministratore", S},
            {"Costruttore", "Costruttore", T}, {"Modello", "Modello", T}, {"Marca", "Marca", T},
            {"Matricola", "Matricola", T}, {"AnnoCostruzione", "AnnoCostruzione", T},
            {"Riscaldamento", "Riscaldamento", S}, {"AcquaCaldaSanitaria", "AcquaCaldaSanitaria", S},
            {"Potenza", "Potenza", T}, {"B", "B", S}, {"C", "C", S}, {"Naturale", "Naturale", S},
            {"Forzato", "Forzato", S}, {"GasDiRete", "GasDiRete", S}, {"Gpl", "Gpl", S}, {"Gasolio", "Gasolio", S},
            {"Kerosene", "Kerosene", S}, {"Altri", "Altri", T}, {"LocaleInstallazione", "LocaleInstallazione", T},
            {"TemperaturaFumi", "TemperaturaFumi", T}, {"TemperaturaAmbiente", "TemperaturaAmbiente", T},
            {"O", "O", T}, {"CO2", "CO2", T}, {"Bacharach", "Bacharach", T}, {"Co", "CO", T},
            {"RendToCombustione", "RendtoCombustione", T}, {"Tiraggio", "Tiraggio", T},
            {"Effettuato", "Effettuato", S}, {"NonEffettuato", "NonEffettuato", S}, {"Si", "Si", S}, {"No", "No", S},
            {"Osservazioni", "Osservazioni", M}, {"Raccomandazioni", "Raccomandazioni", M},
            {"Prescrizioni", "Prescrizioni", M}, {"NomeECognome", "NomeeCognome", T},
            {"RagioneSociale", "RagioneSociale", T}, {"IndirizzoTecnico", "IndirizzoTecnico", T},
            {"TelefonoTecnico", "TelefonoTecnico", T}, {"EstremiDiQualifica", "EstremiDiQualifica", T},
            {"OrarioDiArrivo", "OrarioDiArrivo", T}, {"OrarioDiPartenza", "OrarioDiPartenza", T},
        };
        for (const auto &r : resto) v.push_back({QLatin1String(r.campo), QLatin1String(r.controllo), r.genere});
        return v;
    }();
    return elenco;
}

std::optional<Allegato> caricaPerIntervento(db::Database &db, qint64 indiceIntervento)
{
    const db::Risultato r = db.query(
        QStringLiteral("SELECT * FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ? ORDER BY Indice LIMIT 1"),
        {indiceIntervento});
    if (r.vuoto()) return std::nullopt;
    const db::Riga riga = r.prima();
    Allegato a;
    a.indice = riga.intero(QStringLiteral("Indice"));
    a.indiceIntervento = riga.intero(QStringLiteral("IndiceInterventoAssociato"));
    a.numeroIntervento = riga.intero(QStringLiteral("NumeroInterventoAssociato"));
    for (const Voce &v : voci())
        a.valori.insert(v.campo, v.genere == Genere::Data ? QVariant(riga.data(v.campo)) : QVariant(riga.testo(v.campo)));
    return a;
}

bool esiste(db::Database &db, qint64 indice)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaAllegatoG WHERE Indice = ?"), {indice}).isValid();
}

qint64 salva(db::Database &db, const Allegato &a)
{
    db::Campi campi{{QStringLiteral("IndiceInterventoAssociato"), a.indiceIntervento},
                    {QStringLiteral("NumeroInterventoAssociato"), a.numeroIntervento}};
    for (const Voce &v : voci()) {
        const QVariant valore = a.valori.value(v.campo);
        if (v.genere == Genere::Data) {
            const QDate d = valore.toDate();
            campi.push_back({v.campo, d.isValid() ? QVariant(db::testoData(d)) : QVariant()});
        } else {
            campi.push_back({v.campo, valore.toString()});
        }
    }
    db::Transazione t(db, true);
    if (!db.scalare(QStringLiteral("SELECT 1 FROM TabellaInterventi WHERE Indice = ?"), {a.indiceIntervento}).isValid())
        return 0;
    qint64 indice = a.indice;
    if (indice != 0 && esiste(db, indice))
        db.aggiorna(Tabella, QStringLiteral("Indice"), indice, campi);
    else
        indice = db.inserisci(Tabella, campi);
    t.conferma();
    return indice;
}

bool cancella(db::Database &db, qint64 indice)
{
    return db.esegui(QStringLiteral("DELETE FROM TabellaAllegatoG WHERE Indice = ?"), {indice}) > 0;
}

} // namespace allegatog
