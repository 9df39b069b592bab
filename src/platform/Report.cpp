/*
 * Collects the settings of a print in Dati and turns a template into finished HTML. The setters
 * only store what they are given; the work starts in html(), which finds the file, takes its
 * header off, chooses a database connection, has contesto() run the queries and renders body and
 * footer from the same data. Its results stay in Dati, where nomeDocumento() reads the title and
 * renders first if nothing has been rendered yet. Database failures leave as ErroreReport, except
 * a lock, which leaves as db::DbError.
 */
#include "platform/Report.h"
#include "platform/ReportDati.h"
#include "platform/ReportInterno.h"

#include "database/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <kainjow/mustache.hpp>

#include <memory>

namespace report {

using namespace interno;

namespace mu = kainjow::mustache;

ErroreReport::ErroreReport(int numero, const QString &descrizione, bool nessunaStampante, const QString &stampante)
    : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione),
      m_nessunaStampante(nessunaStampante), m_stampante(stampante)
{
}

namespace {

bool stessoFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // canonicalFilePath() follows links but is empty for a missing file, so two missing files
    // would look equal; it is used only when both exist.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

Report::Report() : d(new Dati)
{
    d->cartella = QCoreApplication::applicationDirPath();
}

Report::~Report()
{
    delete d;
}

void Report::impostaCartellaProgramma(const QString &cartella) { d->cartella = cartella; }
void Report::impostaTemplate(const QString &nomeFile) { d->nomeTemplate = nomeFile; }
void Report::impostaFileDati(const QString &percorso) { d->fileDati = percorso; }
void Report::impostaSelezione(const QList<Condizione> &condizioni) { d->selezione = condizioni; }
void Report::aggiungiCondizione(const QString &campo, Operatore operatore, const QVariant &valore)
{
    d->selezione.append(Condizione{campo, operatore, valore});
}
void Report::impostaParametro(const QString &nome, const QVariant &valore)
{
    // Clearing first keeps at most one parameter; an empty name leaves none.
    d->parametri.clear();
    if (!nome.isEmpty())
        d->parametri.insert(nome, valore);
}
void Report::impostaStampante(const QString &nome) { d->stampante = nome; }
void Report::impostaDestinazione(Destinazione destinazione, const QString &filePdf)
{
    d->destinazione = destinazione;
    d->filePdf = filePdf;
}
void Report::impostaNumeroDocumento(const QString &numero) { d->numeroDocumento = numero; }
void Report::impostaAvviso(Avviso avviso) { d->avviso = std::move(avviso); }

namespace {

QString cartellaDocumenti()
{
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documenti.isEmpty() && QFileInfo(documenti).isDir() ? documenti : QDir::homePath();
}

// A number or key from the data may hold characters a file name cannot.
QString nomeFileSicuro(QString nome)
{
    static const QRegularExpression vietati(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    nome.replace(vietati, QStringLiteral("-"));
    return nome.trimmed();
}

} // namespace

QString Report::nomeDocumento()
{
    // The title comes from the template's header, which html() reads; this first call therefore
    // runs the queries too and can throw as html() does.
    if (d->html.isEmpty())
        html();
    // Without a title the file name stands in, less its last extension: "scheda.v2.html" gives
    // "scheda.v2".
    const QString tipo = d->intestazione.titolo.isEmpty() ? QFileInfo(d->nomeTemplate).completeBaseName() : d->intestazione.titolo;
    const QString numero = d->numeroDocumento.trimmed();
    return numero.isEmpty() ? tipo : tipo + QLatin1Char(' ') + numero;
}

QString Report::filePdfProposto()
{
    // The name is cleaned before it is joined to the folder: number "12/B" becomes "12-B" instead
    // of adding a subfolder.
    return QDir(cartellaDocumenti()).filePath(nomeFileSicuro(nomeDocumento()) + QStringLiteral(".pdf"));
}

QString Report::percorsoTemplate() const
{
    const QString nome = d->nomeTemplate;
    // A bare file name only: the name may come from the configuration.
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))
        || nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(QChar(0)))
        throw ErroreReport(ErroreTemplate, QStringLiteral("Impossibile aprire il modello di stampa \"%1\"").arg(nome));
    const QDir cartella(d->cartella);
    // An exact match wins; only then are the folder's files compared without case, for file
    // systems that tell cases apart.
    if (QFileInfo(cartella.filePath(nome)).isFile())
        return cartella.filePath(nome);
    const QStringList presenti = cartella.entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : presenti)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return cartella.filePath(f);
    throw ErroreReport(ErroreTemplate, QStringLiteral("Impossibile aprire il modello di stampa \"%1\"").arg(nome));
}

QString Report::html()
{
    const QString percorso = percorsoTemplate();
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreReport(ErroreTemplate, QStringLiteral("Impossibile aprire il modello di stampa \"%1\": %2")
                                               .arg(d->nomeTemplate, file.errorString()));
    QString testo = QString::fromUtf8(file.readAll());
    file.close();

    // This also cuts the header off testo, so it must come before the body is parsed.
    d->intestazione = leggiIntestazione(testo);
    // Image URLs are numbered from the map's size, so an emptied map starts again at "immagine:1".
    d->immagini.clear();

    // The database the template reads: the connection of the process when it is on
    // that file (its TEMP print lines live there), otherwise a connection of our own.
    db::Database &processo = db::Database::istanza();
    std::unique_ptr<db::Database> proprio;
    db::Database *connessione = &processo;
    try {
        if (!d->fileDati.isEmpty()) {
            // A closed process connection is opened on the file and stays open afterwards; one
            // open on another file is left alone.
            if (!processo.aperto())
                processo.apri(d->fileDati);
            else if (!stessoFile(processo.percorso(), d->fileDati)) {
                proprio = std::make_unique<db::Database>();
                proprio->apri(d->fileDati);
                connessione = proprio.get();
            }
        } else if (!processo.aperto()) {
            throw ErroreReport(0, QStringLiteral("Nessun archivio aperto per la stampa"));
        }

        // The queries run here, before the body is parsed: a syntax error in the tags shows only
        // after them.
        const mu::data radice = contesto(*connessione, d->selezione, d->parametri, d->immagini, d->intestazione);

        mu::mustache corpo(s(testo));
        if (!corpo.is_valid())
            erroreTemplate(QStringLiteral("Modello di stampa \"%1\" non valido: %2")
                               .arg(d->nomeTemplate, QString::fromStdString(corpo.error_message())));
        d->html = QString::fromStdString(corpo.render(radice));

        // The footer is drawn as plain text: no HTML escapes in it.
        mu::mustache piede(s(d->intestazione.piede));
        piede.set_custom_escape([](const std::string &t) { return t; });
        // A footer whose tags do not parse is printed as written instead of stopping the print.
        d->piede = piede.is_valid() ? QString::fromStdString(piede.render(radice)) : d->intestazione.piede;
    } catch (const db::DbError &e) {
        if (e.numero() == db::Bloccato)
            throw; // the caller waits for the other workstation and tries again
        throw ErroreReport(e.numero(), e.descrizione());
    }
    return d->html;
}

} // namespace report
