#include "allegatog/AllegatoG.h"

#include "database/Database.h"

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
            v.push_back({nome, Genere::Spunta});
        }
        const auto T = Genere::Testo, S = Genere::Spunta, D = Genere::Data, M = Genere::Memo;
        const struct { const char *campo; Genere genere; } resto[] = {
            {"DataInstallazione", D}, {"DataDelControllo", D},
            {"Comune", T}, {"Provincia", T}, {"Via", T}, {"NC", T},
            {"Interno", T}, {"Cap", T}, {"Piano", T}, {"Responsabile", T},
            {"Telefono", T}, {"Indirizzo", T},
            {"Proprietario", S}, {"Occupante", S},
            {"TerzoResponsabile", S}, {"Amministratore", S},
            {"Costruttore", T}, {"Modello", T}, {"Marca", T},
            {"Matricola", T}, {"AnnoCostruzione", T},
            {"Riscaldamento", S}, {"AcquaCaldaSanitaria", S},
            {"Potenza", T}, {"B", S}, {"C", S}, {"Naturale", S},
            {"Forzato", S}, {"GasDiRete", S}, {"Gpl", S}, {"Gasolio", S},
            {"Kerosene", S}, {"Altri", T}, {"LocaleInstallazione", T},
            {"TemperaturaFumi", T}, {"TemperaturaAmbiente", T},
            {"O", T}, {"CO2", T}, {"Bacharach", T}, {"Co", T},
            {"RendToCombustione", T}, {"Tiraggio", T},
            {"Effettuato", S}, {"NonEffettuato", S}, {"Si", S}, {"No", S},
            {"Osservazioni", M}, {"Raccomandazioni", M},
            {"Prescrizioni", M}, {"NomeECognome", T},
            {"RagioneSociale", T}, {"IndirizzoTecnico", T},
            {"TelefonoTecnico", T}, {"EstremiDiQualifica", T},
            {"OrarioDiArrivo", T}, {"OrarioDiPartenza", T},
        };
        for (const auto &r : resto) v.push_back({QLatin1String(r.campo), r.genere});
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
