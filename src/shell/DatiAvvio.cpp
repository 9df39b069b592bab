#include "shell/DatiAvvio.h"

#include "schema/Tabelle.h"

namespace datiAvvio {

namespace {

// Dates are stored as ISO text, so every day before today sorts before today's
// text: the range walks the (Stato, Al) index instead of every contract. date()
// then drops what is no date at all (an empty or hand-typed text), as before.
const QString DoveScaduti = QStringLiteral(" WHERE Stato = 'In Corso' AND Al < ? AND date(Al) < date(?)");

} // namespace

bool haTabellaVersione(db::Database &d)
{
    return d.esisteTabella(QStringLiteral("TabellaVersione"));
}

std::optional<RigaVersione> leggiVersione(db::Database &d)
{
    const db::Risultato r = d.query(QStringLiteral("SELECT Indice, Versione FROM TabellaVersione ORDER BY Indice LIMIT 1"));
    if (r.vuoto())
        return std::nullopt;
    return RigaVersione{r.prima().intero(QStringLiteral("Indice")), r.prima().valore(QStringLiteral("Versione"))};
}

void aggiungiVersione(db::Database &d, const QString &versione)
{
    d.inserisci(QStringLiteral("TabellaVersione"), {QStringLiteral("Versione")}, {versione});
}

void concludiAggiornamento(db::Database &d, qint64 indice, const std::optional<QString> &versione, const Passato &passato)
{
    db::Transazione t(d, true);
    riempiCampiConfigurazioni(d, passato);
    if (versione)
        d.aggiorna(QStringLiteral("TabellaVersione"), QStringLiteral("Indice"), indice, {QStringLiteral("Versione")}, {*versione});
    t.conferma();
}

bool haConfigurazioni(db::Database &d)
{
    return d.esisteTabella(QStringLiteral("Configurazioni"));
}

bool configurazioneMancante(db::Database &d)
{
    return d.scalare(QStringLiteral("SELECT count(*) FROM Configurazioni")).toInt() == 0;
}

void riempiCampiConfigurazioni(db::Database &d, const Passato &passato)
{
    const schema::DescrizioneTabella *t = schema::tabella(QStringLiteral("Configurazioni"));
    if (!t)
        return;
    // From Indice up to PasswordEmail: the older fields of the record, those the file has.
    const QStringList presenti = d.campi(QStringLiteral("Configurazioni"));
    QStringList assegnazioni, vuoti;
    for (const auto &campo : t->campi) {
        const bool testo = campo.tipo == db::TipoCampo::Text || campo.tipo == db::TipoCampo::Memo;
        if (campo.tipo != db::TipoCampo::AutoNumber && campo.tipo != db::TipoCampo::LongBinary
            && campo.tipo != db::TipoCampo::Date && presenti.contains(campo.nome, Qt::CaseInsensitive)) {
            assegnazioni << QStringLiteral("\"%1\" = COALESCE(\"%1\", %2)").arg(campo.nome, testo ? QStringLiteral("''") : QStringLiteral("0"));
            vuoti << QStringLiteral("\"%1\" IS NULL").arg(campo.nome);
        }
        if (campo.nome.compare(QLatin1String("PasswordEmail"), Qt::CaseInsensitive) == 0)
            break;
    }
    if (assegnazioni.isEmpty())
        return;
    // Written only when a field is empty: every start asks, and a start writes nothing
    // it need not (an archive it may only read).
    const QString dove = QStringLiteral(" WHERE ") + vuoti.join(QStringLiteral(" OR "));
    try {
        if (d.scalare(QStringLiteral("SELECT count(*) FROM Configurazioni") + dove).toInt() > 0)
            d.esegui(QStringLiteral("UPDATE Configurazioni SET ") + assegnazioni.join(QStringLiteral(", ")) + dove);
    } catch (const db::DbError &e) {
        if (e.numero() == db::Bloccato)
            throw;
        // Passed over, as every failure of the fix-up: the upgrade goes on.
        if (passato)
            passato(e);
    }
}

QString ragioneSociale(db::Database &d)
{
    return d.scalare(QStringLiteral("SELECT RagSociale FROM Configurazioni ORDER BY Indice LIMIT 1")).toString();
}

bool salvataggioAutomatico(db::Database &d)
{
    const QVariant v = d.scalare(QStringLiteral("SELECT SalvataggioAutomatico FROM Configurazioni ORDER BY Indice LIMIT 1"));
    return !v.isNull() && v.toInt() == 1;
}

bool contrattiScaduti(db::Database &d, const QDate &oggi)
{
    // One expired contract is enough to ask: the first found ends the look.
    return d.scalare(QStringLiteral("SELECT EXISTS(SELECT 1 FROM TabellaContrattiAssistenza") + DoveScaduti + QLatin1Char(')'),
                     {oggi, oggi})
               .toInt()
        != 0;
}

void archiviaContrattiScaduti(db::Database &d, const QDate &oggi)
{
    // The range of the (Stato, Al) index alone, with or without statistics.
    d.esegui(QStringLiteral("UPDATE TabellaContrattiAssistenza SET Stato = 'Scaduto'") + DoveScaduti, {oggi, oggi});
}

} // namespace datiAvvio
