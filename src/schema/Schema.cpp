#include "schema/Schema.h"

#include "platform/Database.h"
#include "schema/Migrazioni.h"
#include "schema/Riprova.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace schema {

namespace {

QString archivioPredefinito(const QString &cartellaProgramma)
{
    return QDir(cartellaProgramma).filePath(QString::fromLatin1(NomeArchivioPredefinito));
}

// A file named in the program folder is found whatever the case of its name.
QString fileNellaCartella(const QString &cartella, const QString &nome)
{
    const QDir dir(cartella);
    if (dir.exists(nome))
        return dir.filePath(nome);
    const auto trovati = dir.entryList({nome}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &f : trovati)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

QString decodifica(const QByteArray &byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    // Files written on Windows are in code page 1252, close enough to Latin-1 for paths.
    return utf8.hasError() ? QString::fromLatin1(byte) : testo;
}

// The opening step of the run and of each table check. A lock retries; an
// unreachable path falls back on the program folder's archive and retries;
// any other failure is returned as false and the step is skipped.
template <typename Apertura>
bool conPercorso(Ambiente &amb, Apertura &&apertura)
{
    const QString predefinito = archivioPredefinito(amb.cartellaProgramma);
    for (;;) {
        try {
            riprovaSeBloccato([&] { apertura(amb.percorsoArchivio); }, amb.mostraAttesa);
            return true;
        } catch (const db::DbError &e) {
            // Without this guard an unreachable program folder would loop for ever.
            if (e.numero() == db::PercorsoNonValido && amb.percorsoArchivio != predefinito) {
                amb.percorsoArchivio = predefinito;
                continue;
            }
            return false;
        }
    }
}

bool apriArchivio(db::Database &d, Ambiente &amb)
{
    return conPercorso(amb, [&](const QString &percorso) {
        d.apri(percorso);
        // A file that is not a database opens lazily: read it once to know.
        d.scalare(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    });
}

void creaArchivio(db::Database &d, Ambiente &amb)
{
    // An existing file is refused by the engine and used as it is.
    conPercorso(amb, [&](const QString &percorso) { d.crea(percorso); });
}

template <typename Passo>
void ignoraErrori(Passo &&passo)
{
    try {
        passo();
    } catch (const db::DbError &) {
    }
}

// One check holds the write lock from start to end: one write to the file instead
// of one per field, which counts on a network share. Steps that fail are still
// skipped one by one, since SQLite undoes only the failing statement.
void controllaTabellaInBlocco(db::Database &d, const DescrizioneTabella &tabella, const std::function<void()> &attesa)
{
    ignoraErrori([&] { riprovaSeBloccato([&] { d.inizia(true); }, attesa); });
    controllaTabella(d, tabella);
    if (!d.inTransazione())
        return;
    try {
        riprovaSeBloccato([&] { d.conferma(); }, attesa);
    } catch (const db::DbError &) {
        d.annulla();
    }
}

void eseguiControlli(db::Database &d, Ambiente &amb, const Log &log)
{
    creaArchivio(d, amb);
    for (const auto &tabella : tabelle()) {
        if (!apriArchivio(d, amb))
            continue; // no line for a table whose archive cannot be opened
        controllaTabellaInBlocco(d, tabella, amb.mostraAttesa);
        if (log)
            log(tabella.testoLog);
    }
    if (!apriArchivio(d, amb))
        return;
    segnaArchivioNuovo(d, amb.mostraAttesa);
    correggiCampiNulli(d, amb.mostraAttesa);
    controlloImportazioneTecnici(d, amb.mostraAttesa);
    controlloImportazioneTecniciInterventi(d, amb.mostraAttesa);
    allineaPrezziDocumento(d, amb.mostraAttesa);
    ridimensionaCampiDB(d);
}

} // namespace

QString primoElementoPercorso(const QString &cartellaProgramma)
{
    const QString nome = fileNellaCartella(cartellaProgramma, QStringLiteral("Percorso.txt"));
    if (nome.isEmpty())
        return {};
    QFile file(nome);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString riga = decodifica(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    int i = 0;
    while (i < riga.size() && (riga[i] == QLatin1Char(' ') || riga[i] == QLatin1Char('\t')))
        ++i;
    if (i < riga.size() && riga[i] == QLatin1Char('"')) {
        // A quoted item, as a file written by the program itself holds it.
        const int fine = riga.indexOf(QLatin1Char('"'), i + 1);
        return riga.mid(i + 1, fine < 0 ? -1 : fine - i - 1);
    }
    const int virgola = riga.indexOf(QLatin1Char(','), i);
    return riga.mid(i, virgola < 0 ? -1 : virgola - i);
}

QString percorsoArchivioDa(const QString &elemento, const QString &cartellaProgramma)
{
    QString percorso = elemento.trimmed();
    if (percorso.isEmpty())
        return archivioPredefinito(cartellaProgramma);
    percorso.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The Windows drive stands for the user's home folder.
    if (percorso.size() >= 2 && percorso[1] == QLatin1Char(':') && percorso[0].toLower() == QLatin1Char('c'))
        percorso = QDir::homePath() + QLatin1Char('/') + percorso.mid(2);
    if (QFileInfo(percorso).isRelative())
        percorso = QDir(cartellaProgramma).filePath(percorso);
    return QDir::cleanPath(percorso);
}

void controllaTabella(db::Database &d, const DescrizioneTabella &t)
{
    // Whatever exists stays as it is: an existing field keeps its type and width.
    ignoraErrori([&] { d.creaTabella(t.nome, t.chiave()); });
    for (size_t i = 1; i < t.campi.size(); ++i)
        ignoraErrori([&] { d.aggiungiCampo(t.nome, t.campi[i]); });
    for (const auto &indice : t.indici)
        ignoraErrori([&] { d.aggiungiIndice(t.nome, indice); });
}

void eseguiSchema(Ambiente &amb, const Log &log)
{
    auto &d = db::Database::istanza();
    amb.percorsoArchivio = archivioPredefinito(amb.cartellaProgramma);
    if (amb.scaricaAvvio)
        amb.scaricaAvvio();
    amb.percorsoArchivio = percorsoArchivioDa(primoElementoPercorso(amb.cartellaProgramma), amb.cartellaProgramma);
    eseguiControlli(d, amb, log);
    if (log)
        log(QString::fromLatin1(TestoFineComando));
}

void creaDatabase(const QString &percorso)
{
    Ambiente amb;
    amb.percorsoArchivio = QFileInfo(percorso).absoluteFilePath();
    amb.cartellaProgramma = QFileInfo(amb.percorsoArchivio).absolutePath();
    eseguiControlli(db::Database::istanza(), amb, {});
}

} // namespace schema
