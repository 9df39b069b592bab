// Where a rendered report goes: the preview, a printer or a PDF file.
#include "platform/Report.h"
#include "platform/ReportInterno.h"
#include "platform/ReportPagine.h"

#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

namespace report {

using namespace interno;

namespace {

Report::Anteprima &anteprimaCorrente()
{
    static Report::Anteprima anteprima;
    return anteprima;
}

} // namespace

void Report::impostaAnteprima(Anteprima anteprima) { anteprimaCorrente() = std::move(anteprima); }

namespace {

// The rendered template, laid out at the templates' resolution (the measure outlives
// the layout that uses it).
struct Documento {
    QImage misura{1, 1, QImage::Format_RGB32};
    QTextDocument testo;

    Documento(const QString &html, const QMap<QString, QImage> &immagini)
    {
        misura.setDotsPerMeterX(qRound(DpiModello / 0.0254));
        misura.setDotsPerMeterY(qRound(DpiModello / 0.0254));
        testo.documentLayout()->setPaintDevice(&misura);
        QFont base(QStringLiteral("DejaVu Sans"));
        base.setPointSizeF(9);
        testo.setDefaultFont(base);
        testo.setDocumentMargin(0);
        testo.setHtml(html);
        for (auto it = immagini.cbegin(); it != immagini.cend(); ++it)
            testo.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    }
};

// A print as the thread that talks to the print service gets it: its own copies, since
// that thread may outlive the print (a service that stops answering).
struct Lavoro {
    QString html;
    QMap<QString, QImage> immagini;
    QString piede;
    QString documento;        // the job's name
    QString nomeStampante;    // empty: the system's default
    Destinazione destinazione = Destinazione::Anteprima;
    QString filePdf;
    QPageLayout impaginazione;
    int copie = 1;
    bool senzaServizio = false;
    std::unique_ptr<QPrinter> stampante;
    std::atomic<bool> inviata{false};   // handed to the service: it may print it yet
    QString nomeInviata;                // set before inviata
};

// The printer as the destination wants it. On the job's thread.
void preparaStampante(Lavoro &l)
{
    std::optional<Stampanti::SenzaServizio> senzaServizio;
    if (l.senzaServizio)
        senzaServizio.emplace();
    {
        Stampanti::Chiamata chiamata;
        l.stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrinter &stampante = *l.stampante;
    stampante.setDocName(l.documento);
    stampante.setCopyCount(l.copie);
    if (!l.nomeStampante.isEmpty() || l.destinazione == Destinazione::Stampante) {
        QPrinterInfo info;
        {
            Stampanti::Chiamata chiamata;
            info = l.nomeStampante.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(l.nomeStampante);
        }
        if (info.isNull()) {
            // Not there, or the service stopped since it was asked.
            if (const Stampanti::Servizio stato = Stampanti::servizioOra(); stato != Stampanti::Servizio::Risponde)
                throw ErroreReport(ErroreStampante, Stampanti::descrizione(stato), true, l.nomeStampante);
            throw ErroreReport(ErroreStampante,
                               l.nomeStampante.isEmpty() ? QStringLiteral("Nessuna stampante predefinita")
                                                         : QStringLiteral("Stampante \"%1\" non trovata").arg(l.nomeStampante),
                               l.nomeStampante.isEmpty(), l.nomeStampante);
        }
        {
            Stampanti::Chiamata chiamata;
            stampante.setPrinterName(info.printerName());
        }
        if (!stampante.isValid())
            throw ErroreReport(ErroreStampante, QStringLiteral("Impossibile usare la stampante \"%1\"").arg(info.printerName()),
                               false, info.printerName());
    }
    if (l.destinazione == Destinazione::FilePdf) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(l.filePdf);
    }
    bool impaginata = false;
    {
        Stampanti::Chiamata chiamata;
        impaginata = stampante.setPageLayout(l.impaginazione);
    }
    if (!impaginata && l.destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, QStringLiteral("La stampante \"%1\" non accetta il formato di pagina richiesto")
                                                .arg(stampante.printerName()),
                           false, stampante.printerName());
}

// The document drawn and sent to the printer, or written to the file, and the service's
// answer. On the job's thread.
void invia(Lavoro &l)
{
    // Said not made already: it must not come out.
    if (Stampanti::abbandonato())
        return;
    Documento documento(l.html, l.immagini);
    QPrinter &stampante = *l.stampante;
    const QString nome = stampante.printerName();
    l.nomeInviata = nome;
    l.inviata = true;
    disegnaDocumento(documento.testo, &stampante, l.piede);
    const QString rifiuto = Stampanti::rifiutoUltimoLavoro(l.destinazione == Destinazione::Stampante);
    if (rifiuto.isEmpty())
        return;
    if (const Stampanti::Servizio stato = Stampanti::servizioOra(); stato != Stampanti::Servizio::Risponde)
        throw ErroreReport(ErroreStampante, Stampanti::descrizione(stato), true, nome);
    throw ErroreReport(ErroreStampante, Stampanti::lavoroRifiutato(nome, rifiuto), false, nome);
}

void provaFile(const QString &filePdf)
{
    QFile prova(filePdf);
    if (!prova.open(QIODevice::WriteOnly))
        throw ErroreReport(0, QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(filePdf, prova.errorString()));
    prova.close();
}

// The whole print on the print service's thread: the printer made, the document drawn and
// sent. Throws ErroreReport.
void stampaInDisparte(const std::shared_ptr<Lavoro> &lavoro)
{
    if (lavoro->destinazione == Destinazione::FilePdf)
        provaFile(lavoro->filePdf);
    if (Stampanti::inDisparte([lavoro] {
            preparaStampante(*lavoro);
            invia(*lavoro);
        }))
        return;
    if (lavoro->inviata && lavoro->destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, Stampanti::invioNonConfermato(lavoro->nomeInviata), false, lavoro->nomeInviata);
    throw ErroreReport(ErroreStampante, Stampanti::descrizione(Stampanti::Servizio::NonRisponde), true, lavoro->nomeStampante);
}

// The preview's "Stampa": where to print, from the printers the service lists (asked on its
// thread) or a PDF file. Empty when cancelled.
std::optional<Dialoghi::SceltaStampa> sceltaDallAnteprima(QWidget *sopra, const QString &attuale, const QString &proposto,
                                                          int &copie)
{
    QList<Stampanti::Stampante> elenco;
    QString avviso;
    try {
        elenco = Stampanti::installate();
        if (elenco.isEmpty())
            avviso = Stampanti::servizio() == Stampanti::Servizio::Risponde
                         ? QStringLiteral("Nessuna stampante installata")
                         : Stampanti::descrizione(Stampanti::Servizio::NonRaggiungibile);
    } catch (const Stampanti::ServizioAssente &e) {
        avviso = e.descrizione();
    } catch (const std::exception &e) {
        avviso = QStringLiteral("Elenco delle stampanti non disponibile (%1)").arg(QString::fromLocal8Bit(e.what()));
    }
    QDialog dialogo(sopra);
    dialogo.setObjectName(QStringLiteral("SceltaStampaAnteprima"));
    dialogo.setWindowTitle(QStringLiteral("Stampa"));
    auto *griglia = new QFormLayout(&dialogo);
    if (!avviso.isEmpty()) {
        auto *nota = new QLabel(avviso + QStringLiteral(": si può stampare su file (PDF)."), &dialogo);
        nota->setObjectName(QStringLiteral("Avviso"));
        nota->setWordWrap(true);
        griglia->addRow(nota);
    }
    auto *stampanti = new QComboBox(&dialogo);
    stampanti->setObjectName(QStringLiteral("Stampante"));
    for (const Stampanti::Stampante &s : std::as_const(elenco))
        stampanti->addItem(s.nome, s.nome);
    stampanti->addItem(QStringLiteral("Stampa su file (PDF)"));
    const int corrente = stampanti->findData(attuale);
    stampanti->setCurrentIndex(corrente >= 0 ? corrente : 0);
    griglia->addRow(QStringLiteral("Stampante"), stampanti);
    auto *numero = new QSpinBox(&dialogo);
    numero->setObjectName(QStringLiteral("Copie"));
    numero->setRange(1, 99);
    griglia->addRow(QStringLiteral("Copie"), numero);
    auto *pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(pulsanti, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    griglia->addRow(pulsanti);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    copie = numero->value();
    Dialoghi::SceltaStampa scelta;
    scelta.stampante = stampanti->currentData().toString();
    if (!scelta.stampante.isEmpty())
        return scelta;
    scelta.destinazione = Dialoghi::Destinazione::Pdf;
    scelta.filePdf = Dialoghi::scegliFile(Dialoghi::ModoFile::Salva, QStringLiteral("Stampa su file (PDF)"), proposto,
                                          QStringLiteral("PDF (*.pdf)"));
    if (scelta.filePdf.isEmpty())
        return std::nullopt;
    return scelta;
}

} // namespace

void Report::stampa()
{
    const QString documentoHtml = html();

    // Where it goes is asked right before printing: tests send every print to a file.
    Dialoghi::RichiestaStampa richiesta;
    richiesta.documento = d->nomeTemplate;
    richiesta.voluta = d->destinazione == Destinazione::Anteprima ? Dialoghi::Destinazione::Anteprima
                       : d->destinazione == Destinazione::Stampante ? Dialoghi::Destinazione::Stampante
                                                                    : Dialoghi::Destinazione::Pdf;
    richiesta.stampante = d->stampante;
    // Each document gets a name of its own, so the next print does not overwrite it.
    const QString proposto = filePdfProposto();
    richiesta.filePdf = d->filePdf.isEmpty() ? proposto : d->filePdf;
    const Dialoghi::SceltaStampa scelta = Dialoghi::stampa(richiesta);
    const Destinazione destinazione = scelta.destinazione == Dialoghi::Destinazione::Anteprima ? Destinazione::Anteprima
                                      : scelta.destinazione == Dialoghi::Destinazione::Stampante ? Destinazione::Stampante
                                                                                                : Destinazione::FilePdf;
    const QString filePdf = scelta.filePdf;
    if (destinazione == Destinazione::FilePdf && filePdf.isEmpty())
        throw ErroreReport(0, QStringLiteral("Nessun file PDF indicato"));

    // Every call to the print service runs on a thread of its own, with a limit. When the
    // service does not answer, a file or a preview is made without it.
    const Stampanti::Servizio servizio = Stampanti::servizio();
    if (servizio != Stampanti::Servizio::Risponde && destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, Stampanti::descrizione(servizio), true, scelta.stampante);
    auto lavoro = std::make_shared<Lavoro>();
    lavoro->html = documentoHtml;
    lavoro->immagini = d->immagini;
    lavoro->piede = d->piede;
    lavoro->documento = QFileInfo(proposto).completeBaseName();
    lavoro->nomeStampante = servizio == Stampanti::Servizio::Risponde ? scelta.stampante : QString();
    lavoro->destinazione = destinazione;
    lavoro->filePdf = filePdf;
    lavoro->impaginazione = QPageLayout(QPageSize(d->intestazione.pagina), d->intestazione.orientamento,
                                        QMarginsF(d->intestazione.margini, d->intestazione.margini,
                                                  d->intestazione.margini, d->intestazione.margini),
                                        QPageLayout::Millimeter);
    lavoro->senzaServizio = servizio == Stampanti::Servizio::NonRisponde;

    if (destinazione == Destinazione::Stampante) {
        stampaInDisparte(lavoro);
        return;
    }
    if (!Stampanti::inDisparte([lavoro] { preparaStampante(*lavoro); })) {
        // It stopped answering since it was asked: the file or the preview without it.
        // The thread still running keeps the first one: its fields are taken one by one.
        auto senza = std::make_shared<Lavoro>();
        senza->documento = lavoro->documento;
        senza->destinazione = destinazione;
        senza->filePdf = filePdf;
        senza->impaginazione = lavoro->impaginazione;
        senza->senzaServizio = true;
        if (!Stampanti::inDisparte([senza] { preparaStampante(*senza); }))
            throw ErroreReport(ErroreStampante, Stampanti::descrizione(Stampanti::Servizio::NonRisponde), true);
        lavoro = senza;
    }
    QPrinter &stampante = *lavoro->stampante;

    Documento documento(documentoHtml, d->immagini);
    const QString piede = d->piede;
    auto disegna = [&documento, piede](QPrinter *p) { disegnaDocumento(documento.testo, p, piede); };

    if (destinazione == Destinazione::Anteprima) {
        if (anteprimaCorrente()) {
            anteprimaCorrente()(stampante, disegna);
            return;
        }
        QPrintPreviewDialog finestra(&stampante);
        finestra.setWindowTitle(stampante.docName());
        // Readable at once: the page at the window's width, the window most of the screen.
        if (QScreen *schermo = QGuiApplication::primaryScreen())
            finestra.resize(schermo->availableGeometry().size() * 0.85);
        if (auto *vista = finestra.findChild<QPrintPreviewWidget *>())
            vista->fitToWidth();
        QObject::connect(&finestra, &QPrintPreviewDialog::paintRequested, &finestra, [&](QPrinter *p) {
            try {
                disegna(p);
            } catch (const ErroreReport &) {
                // The preview shows what it could draw.
            }
        });
        // Qt's own "Print" and "Page setup" ask the print service on this thread and send
        // the job from it: "Stampa" chooses and prints as the other prints do, on the print
        // service's thread; the page is the template's.
        const QString testoStampa = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        const QString testoPagina = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
        for (QAction *azione : finestra.findChildren<QAction *>()) {
            if (azione->text() == testoPagina) {
                azione->setVisible(false);
                azione->setEnabled(false);
            } else if (azione->text() == testoStampa) {
                azione->setObjectName(QStringLiteral("StampaAnteprima"));
                QObject::disconnect(azione, &QAction::triggered, &finestra, nullptr);
                QObject::connect(azione, &QAction::triggered, &finestra, [&, lavoro] {
                    int copie = 1;
                    const auto dove = sceltaDallAnteprima(&finestra, stampante.printerName(), proposto, copie);
                    if (!dove)
                        return;
                    Dialoghi::RichiestaStampa richiestaAnteprima;
                    richiestaAnteprima.documento = d->nomeTemplate;
                    richiestaAnteprima.voluta = dove->destinazione;
                    richiestaAnteprima.stampante = dove->stampante;
                    richiestaAnteprima.filePdf = dove->filePdf;
                    const Dialoghi::SceltaStampa scelta = Dialoghi::stampa(richiestaAnteprima);
                    auto copia = std::make_shared<Lavoro>();
                    copia->html = documentoHtml;
                    copia->immagini = d->immagini;
                    copia->piede = d->piede;
                    copia->documento = lavoro->documento;
                    copia->impaginazione = lavoro->impaginazione;
                    copia->copie = copie;
                    copia->destinazione =
                        scelta.destinazione == Dialoghi::Destinazione::Pdf ? Destinazione::FilePdf : Destinazione::Stampante;
                    copia->nomeStampante = copia->destinazione == Destinazione::Stampante ? scelta.stampante : QString();
                    copia->filePdf = scelta.filePdf;
                    copia->senzaServizio = copia->destinazione == Destinazione::FilePdf;
                    try {
                        if (copia->destinazione == Destinazione::FilePdf && copia->filePdf.isEmpty())
                            throw ErroreReport(0, QStringLiteral("Nessun file PDF indicato"));
                        stampaInDisparte(copia);
                    } catch (const ErroreReport &e) {
                        if (d->avviso)
                            d->avviso(e);
                        else
                            Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico);
                        return;
                    }
                    finestra.accept();
                });
            }
        }
        // The print dialog proposes the document's name in the current folder: make
        // that the documents folder while it is open.
        const QString corrente = QDir::currentPath();
        QDir::setCurrent(QFileInfo(proposto).absolutePath());
        finestra.exec();
        QDir::setCurrent(corrente);
        return;
    }
    provaFile(filePdf);
    disegna(&stampante);
}

} // namespace report
