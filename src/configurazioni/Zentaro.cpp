/*
 * Copies customers from Zentaro's Jet archive into TabellaContatti. The first path_arc row of the
 * settings file gives the archive's folder and name, the CliFor rows are read into memory, and
 * importa then writes them one by one. Reading failures come back as text in errore, but a locked
 * database is thrown on, so importa has to run inside a retry such as the one in
 * ImportaAnagrafiche. That function is the unattended way in and sends failures to the log.
 */
#include "configurazioni/Zentaro.h"

#include "core/Archivio.h"
#include "record/ControlliValori.h"
#include "core/Errori.h"
#include "core/Variabili.h"
#include "core/Percorsi.h"
#include "database/Database.h"

#include <QDir>
#include <QFileInfo>

namespace zentaro {

namespace {

// CliFor's fields as the customer table names them; all but the first are compared.
const QStringList Campi{
    QStringLiteral("RagSociale"), QStringLiteral("Nome"),     QStringLiteral("Cognome"),   QStringLiteral("Indirizzo"),
    QStringLiteral("Cap"),        QStringLiteral("Citta"),    QStringLiteral("Provincia"), QStringLiteral("Piva"),
    QStringLiteral("CodFis"),     QStringLiteral("InfoTel"),  QStringLiteral("InfoCell"),  QStringLiteral("InfoFax"),
    QStringLiteral("InfoEmail"),  QStringLiteral("InfoWeb"),  QStringLiteral("InfoNote")};

const QString CartellaPredefinita = QStringLiteral("C:\\PROGRAMMI\\ZENTARO");

// Thrown and caught inside importa, for a row that must not be written; its text becomes the run's
// error.
struct Errore {
    QString testo;
};

} // namespace

QString cartellaInstallazione() { return Percorsi::trova(QStringLiteral("c:\\programmi\\zentaro\\")); }

QString fileConfigurazione() { return Percorsi::trova(QStringLiteral("C:\\PROGRAMMI\\ZENTARO\\DBCONF.MDB")); }

bool installato()
{
    const QDir cartella(cartellaInstallazione());
    // Only files are listed, so a folder that holds nothing but subfolders does not count as an
    // installation.
    return cartella.exists() && !cartella.entryList(QDir::Files).isEmpty();
}

bool leggiPathArc(PathArc &riga, QString &errore)
{
    ArchivioJet jet;
    if (!jet.apri(fileConfigurazione())) {
        errore = jet.errore();
        return false;
    }
    // Tells two failures apart: righe() returning false is a read error, while a read that
    // succeeds without calling the lambda leaves this false and gets its own message.
    bool trovata = false;
    if (!jet.righe(QStringLiteral("path_arc"), [&](const RigaJet &r) {
            riga = {r.valore(QStringLiteral("Percorso")), r.valore(QStringLiteral("Nome"))};
            trovata = true;
            // False stops the reading after the first row.
            return false;
        })) {
        errore = jet.errore();
        return false;
    }
    if (!trovata)
        errore = QStringLiteral("la tabella path_arc non ha righe");
    return trovata;
}

QString percorsoArchivioFatturazione()
{
    PathArc riga;
    QString errore;
    if (!leggiPathArc(riga, errore))
        return {};
    return riga.percorso.toString().isEmpty() ? CartellaPredefinita : riga.percorso.toString();
}

QString nomeArchivioFatturazione()
{
    PathArc riga;
    QString errore;
    return leggiPathArc(riga, errore) ? riga.nome.toString() : QString();
}

QString fileArchivioDati(QString &errore)
{
    const QString cartella = percorsoArchivioFatturazione();
    const QString nome = nomeArchivioFatturazione();
    // With an empty Percorso and the name dati.mdb this gives C:\PROGRAMMI\ZENTARO/DATI.MDB, which
    // Percorsi::trova then turns into a real path.
    const QString windows = (cartella + u'/' + nome).toUpper();
    const QString reale = Percorsi::trova(windows);
    // Folder and name are tested by themselves because the joined text is never empty: two empty
    // parts still give "/". The isFile test keeps out a folder of the same name.
    if (cartella.isEmpty() || nome.isEmpty() || reale.isEmpty() || !QFileInfo(reale).isFile()) {
        errore = QStringLiteral("archivio di Zentaro non trovato: %1").arg(windows);
        return {};
    }
    return reale;
}

bool righeCliFor(const QString &archivio, std::vector<RigaJet> &righe, QString &errore)
{
    ArchivioJet jet;
    if (!jet.apri(archivio)) {
        errore = jet.errore();
        return false;
    }
    const bool letta = jet.righe(QStringLiteral("CliFor"), [&](const RigaJet &r) {
        // A text that is not a number converts to 0 and is skipped like a null or negative key.
        const QVariant indice = r.valore(QStringLiteral("indice"));
        if (!indice.isNull() && indice.toDouble() > 0)
            righe.push_back(r);
        return true;
    });
    if (!letta)
        errore = jet.errore();
    return letta;
}

bool esisteContatto(db::Database &d, const QString &nome)
{
    return !d.query(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ? COLLATE FOLD LIMIT 1"), {nome}).vuoto();
}

EsitoImportazione importa(db::Database &d, const std::vector<RigaJet> &righe, const std::function<bool()> &aggiorna)
{
    EsitoImportazione esito;
    // The first row stands for all, since they come from the same table. An empty list passes and
    // ends as a success with both counts at 0.
    if (!righe.empty())
        for (const QString &campo : Campi)
            if (!righe.front().contiene(campo)) {
                esito.errore = QStringLiteral("il campo %1 manca nella tabella CliFor").arg(campo);
                return esito;
            }
    QString assegnazioni;
    // Builds "RagSociale = ?, Nome = ?" and so on. The values are later gathered in the same order
    // of Campi, with the key last for the WHERE.
    for (const QString &campo : Campi)
        assegnazioni += (assegnazioni.isEmpty() ? QString() : QStringLiteral(", ")) + campo + QStringLiteral(" = ?");
    const QString sqlAggiorna = QStringLiteral("UPDATE TabellaContatti SET %1 WHERE Indice = ?").arg(assegnazioni);
    // Indice is selected first, so the stored value of Campi[i] sits at attuale[i + 1]. Among
    // equal names the lowest Indice is taken.
    const QString sqlCerca = QStringLiteral("SELECT Indice, %1 FROM TabellaContatti WHERE RagSociale = ? COLLATE FOLD ORDER BY Indice LIMIT 1")
                                 .arg(Campi.join(QStringLiteral(", ")));

    // The widths once for the run: looking them up costs more than a customer's write.
    QList<int> larghezze;
    for (const QString &campo : Campi)
        larghezze << core::larghezzaCampo(QStringLiteral("TabellaContatti"), campo);

    db::Transazione corsa(d, true);
    try {
        for (const RigaJet &r : righe) {
            QVariantList valori;
            for (const QString &campo : Campi)
                valori << r.valore(campo);
            if (valori.front().isNull())
                throw Errore{QStringLiteral("un cliente di Zentaro non ha la ragione sociale")};
            // A width of 0 or less sets no limit. With a width of 50, a text of 50 characters
            // passes and one of 51 ends the run before this customer's savepoint is opened.
            for (int i = 0; i < Campi.size(); ++i)
                if (larghezze[i] > 0 && valori[i].toString().size() > larghezze[i])
                    throw Errore{core::messaggioTestoTroppoLungo({Campi[i], larghezze[i]})};
            // Opened only after the row's values have passed. A database error below leaves it
            // unconfirmed, which undoes this customer alone.
            db::Transazione cliente(d);
            QVariantList attuale;
            d.scorri(sqlCerca, {valori.front()}, [&](const db::RigaCorrente &riga) {
                for (int i = 0; i <= Campi.size(); ++i)
                    attuale << riga.valore(i);
                return false;
            }, db::Preparazione::Riusata);
            if (attuale.isEmpty()) {
                db::Campi campi;
                for (int i = 0; i < Campi.size(); ++i)
                    campi.push_back({Campi[i], valori[i]});
                d.inserisci(QStringLiteral("TabellaContatti"), campi);
                ++esito.conteggi.importate;
            } else if (aggiorna()) {
                // Decides only the count, as the update below is written either way. A null on one
                // side is no difference: Citta going from null to Roma is written but not counted,
                // while Roma to Milano is counted. RagSociale is left out because the row was
                // found by it.
                bool diverso = false;
                for (int i = 1; i < Campi.size() && !diverso; ++i) {
                    const QVariant &prima = attuale[i + 1];
                    diverso = !prima.isNull() && !valori[i].isNull() && prima.toString() != valori[i].toString();
                }
                d.esegui(sqlAggiorna, valori + QVariantList{attuale.front()});
                esito.conteggi.aggiornate += diverso;
            }
            cliente.conferma();
        }
    } catch (const Errore &e) {
        esito.errore = e.testo;
    } catch (const db::DbError &e) {
        // A lock leaves without confirming the run, so everything written so far is undone and the
        // caller's retry starts again from the first row.
        if (e.numero() == db::Bloccato)
            throw;
        esito.errore = QString::fromUtf8(e.what());
    }
    // Customers done before an error stay saved.
    corsa.conferma();
    esito.riuscito = esito.errore.isEmpty();
    return esito;
}

EsitoImportazione importaDaZentaro(db::Database &d, const std::function<bool()> &aggiorna)
{
    // riuscito starts as false, so both early returns report a failure with the text the step
    // before them put in errore.
    EsitoImportazione esito;
    const QString archivio = fileArchivioDati(esito.errore);
    if (archivio.isEmpty())
        return esito;
    std::vector<RigaJet> righe;
    if (!righeCliFor(archivio, righe, esito.errore))
        return esito;
    return importa(d, righe, aggiorna);
}

void annotaErrore(const QString &errore)
{
    Errori::annota(-1, QStringLiteral("importazione anagrafiche da Zentaro: ") + errore);
}

void ImportaAnagrafiche()
{
    // Nothing is shown; what stopped the run goes to the log. The start-up goes on
    // whatever happened here.
    try {
        EsitoImportazione esito;
        Archivio::riprovaSeBloccato([&] {
            // Each attempt replaces the whole result, so counts from an attempt cut short by a
            // lock are not added to the next.
            esito = importaDaZentaro(Archivio::apri(), [] {
                return LeggiVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuoveEdAggiornaEsistenti"));
            });
        });
        if (!esito.riuscito)
            annotaErrore(esito.errore);
    } catch (const db::DbError &e) {
        annotaErrore(e.descrizione());
    } catch (const std::exception &e) {
        annotaErrore(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace zentaro
